// Element set files: the form told from the text, the file read through the program's file
// reading, and the sets handed to the reader of their form.
#include "orbit/element_set_reader.h"

#include <unistd.h>

#include <cerrno>

#include "common/file_access.h"
#include "common/file_reading.h"
#include "common/translation.h"
#include "orbit/element_values.h"
#include "orbit/omm_forms.h"
#include "orbit/tle_reader.h"

namespace velmora {
namespace {

// Enough for the markup, the first keyword or header line, or the first set of any element set
// file, after a generous run of blank and comment lines.
constexpr std::size_t kRecognitionLength = std::size_t{64} << 10;

std::string NotReadMessage(const std::string& path, const std::string& reason) {
  return FillIn(Tr("Не удалось прочитать файл {file}: {reason}"),
                {{"file", path}, {"reason", reason}});
}

// Up to `limit` bytes from the file's start, or false with the reason.
bool ReadFileStart(const std::string& path, std::uint64_t limit, bool refuseLarger,
                   std::string& text, std::string& reason) {
  std::uint64_t size = 0;
  const int descriptor = OpenRegularFile(path, size, reason);
  if (descriptor < 0) return false;
  if (refuseLarger && size > limit) {
    ::close(descriptor);
    reason = FillIn(Tr("файл больше {size} МБ, это не файл элементов орбиты"),
                    {{"size", std::to_string(limit >> 20)}});
    return false;
  }
  text.resize(static_cast<std::size_t>(size < limit ? size : limit));
  const std::int64_t got = ReadFully(descriptor, text.data(), text.size());
  const int readErrno = errno;
  ::close(descriptor);
  if (got < 0) {
    reason = SystemErrorText(readErrno);
    return false;
  }
  // A file cut short meanwhile gives what it still holds.
  text.resize(static_cast<std::size_t>(got));
  return true;
}

bool IsEmptyText(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

ElementFormat RecognizeElementFormat(std::string_view text) {
  text = WithoutByteOrderMark(text.substr(0, kRecognitionLength));
  // A TLE first: its name line may hold any text, even one that starts as an OMM form does.
  if (StartsWithTle(text)) return ElementFormat::kTle;
  if (StartsWithOmmXml(text)) return ElementFormat::kOmmXml;
  if (StartsWithOmmJson(text)) return ElementFormat::kOmmJson;
  if (StartsWithOmmKvn(text)) return ElementFormat::kOmmKvn;
  if (StartsWithOmmCsv(text)) return ElementFormat::kOmmCsv;
  return ElementFormat::kNone;
}

ElementFormat RecognizeElementFile(const std::string& path) {
  std::string text;
  std::string reason;
  if (!ReadFileStart(path, kRecognitionLength, false, text, reason)) return ElementFormat::kNone;
  return RecognizeElementFormat(text);
}

ElementSetsRead ParseElementSets(std::string_view text, std::string_view fileName,
                                 const ElementReadOptions& options) {
  ElementSetsRead result;
  result.format = RecognizeElementFormat(text);
  if (result.format == ElementFormat::kNone) {
    result.faults.push_back(FillIn(
        IsEmptyText(text)
            ? Tr("Файл {file} пуст")
            : Tr("Файл {file} не содержит наборов элементов орбиты: ни TLE, ни OMM (XML, KVN, "
                 "JSON, CSV)"),
        {{"file", fileName}}));
    return result;
  }
  result.status = ElementFileStatus::kRead;
  text = WithoutByteOrderMark(text);
  switch (result.format) {
    case ElementFormat::kTle:
      ReadTleSets(text, fileName, options, result);
      break;
    case ElementFormat::kOmmXml:
      ReadOmmXml(text, fileName, result);
      break;
    case ElementFormat::kOmmKvn:
      ReadOmmKvn(text, fileName, result);
      break;
    case ElementFormat::kOmmJson:
      ReadOmmJson(text, fileName, result);
      break;
    case ElementFormat::kOmmCsv:
      ReadOmmCsv(text, fileName, result);
      break;
    case ElementFormat::kNone:
      break;
  }
  return result;
}

ElementSetsRead ReadElementSetsFile(const std::string& path, const ElementReadOptions& options) {
  std::string text;
  std::string reason;
  if (!ReadFileStart(path, kLargestElementFile, true, text, reason)) {
    ElementSetsRead result;
    result.status = ElementFileStatus::kNotRead;
    result.faults.push_back(NotReadMessage(path, reason));
    return result;
  }
  return ParseElementSets(text, path, options);
}

}  // namespace velmora

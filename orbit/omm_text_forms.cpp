// The two plain-text forms of OMM files: KVN (keyword = value lines) and CSV (a header row and
// one row a message).
#include <string>
#include <vector>

#include "common/translation.h"
#include "orbit/element_values.h"
#include "orbit/omm_forms.h"
#include "orbit/omm_record.h"

namespace velmora {
namespace {

// Reads the two line-based forms and hands each message to TakeOmmRecord as an OmmRecord with line
// numbers. Each form has a cheap test of its beginning and a reader. KVN is cut into messages at
// the version keyword, while CSV goes through CsvRecords, which keeps its place in the text and
// counts lines across quoted fields. A fault in one message does not stop the next, except for a
// quote left open, which ends the CSV reading.
constexpr std::string_view kVersionKeyword = "CCSDS_OMM_VERS";

// Takes a trimmed line. The word must end there or be followed by a blank, so a keyword that
// merely begins with COMMENT is still a field.
bool IsCommentLine(std::string_view line) {
  return line.substr(0, 7) == "COMMENT" && (line.size() == 7 || line[7] == ' ' || line[7] == '\t');
}

// "10.84869164 [rev/day]" is 10.84869164; a name may hold brackets of its own.
std::string_view WithoutUnit(std::string_view name, std::string_view value) {
  if (name == "OBJECT_NAME" || value.empty() || value.back() != ']') return value;
  const std::size_t open = value.rfind('[');
  // A closing bracket with no opening one is part of the value.
  if (open == std::string_view::npos) return value;
  return TrimBlanks(value.substr(0, open));
}

// One record of a CSV text (RFC 4180: fields in double quotes may hold commas, line ends and
// doubled quotes), blank lines before it skipped.
class CsvRecords {
 public:
  // kEnd means no record was left; kUnclosedQuote means that the text ended inside a quoted field.
  enum class Next { kRecord, kEnd, kUnclosedQuote };

  explicit CsvRecords(std::string_view text) : text_(text) {}

  Next Read(std::vector<std::string>& fields) {
    fields.clear();
    while (at_ < text_.size() && (text_[at_] == '\r' || text_[at_] == '\n')) SkipLineEnd();
    if (at_ >= text_.size()) return Next::kEnd;
    // Taken after the blank lines, so that Line() names the line the record really begins on.
    line_ = nextLine_;
    while (true) {
      std::string field;
      if (!ReadField(field)) return Next::kUnclosedQuote;
      fields.push_back(std::move(field));
      if (at_ < text_.size() && text_[at_] == ',') {
        // A comma promises one more field, even at the end of the text: "a,b," gives three fields,
        // the last one empty.
        ++at_;
        continue;
      }
      // ReadField stops at a comma, a line end or the end of the text, so what stands here can
      // only be a line end.
      if (at_ < text_.size()) SkipLineEnd();
      return Next::kRecord;
    }
  }

  int Line() const { return line_; }  // where the record Read gave last begins

 private:
  void SkipLineEnd() {
    // CR LF counts as one line end; a CR or LF alone counts as one too.
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
    ++nextLine_;
  }

  bool ReadField(std::string& field) {
    // Kept because the blanks are skipped just to look for a quote; a plain field is read again
    // from here and trimmed. Blanks inside quotes are kept.
    const std::size_t begin = at_;
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (at_ < text_.size() && text_[at_] == '"') {
      ++at_;
      while (true) {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        // The doubled quote must be tested before the closing one, or the field would end at its
        // first half: "a ""b""" in quotes reads as a "b".
        if (c == '"' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          field += '"';
          at_ += 2;
          continue;
        }
        ++at_;
        if (c == '"') break;
        // `at_` is already past `c`, so a CR followed by LF is left for the LF to count, and the
        // pair adds one line.
        if (c == '\n' || (c == '\r' && (at_ >= text_.size() || text_[at_] != '\n'))) ++nextLine_;
        field += c;
      }
      // Whatever stands between the closing quote and the next separator is dropped.
      const std::size_t end = text_.find_first_of(",\r\n", at_);
      at_ = end == std::string_view::npos ? text_.size() : end;
      return true;
    }
    const std::size_t end = text_.find_first_of(",\r\n", begin);
    at_ = end == std::string_view::npos ? text_.size() : end;
    field = std::string(TrimBlanks(text_.substr(begin, at_ - begin)));
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int nextLine_ = 1;
  int line_ = 1;
};

std::string_view FirstLine(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_first_of("\r\n", begin);
  return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

}  // namespace

// The first line that is neither blank nor a comment decides. The equals sign must follow the
// keyword directly or after blanks, so a longer name that begins the same way does not pass.
bool StartsWithOmmKvn(std::string_view text) {
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    line = TrimBlanks(line);
    if (line.empty() || IsCommentLine(line)) continue;
    if (line.substr(0, kVersionKeyword.size()) != kVersionKeyword) return false;
    return TrimBlanks(line.substr(kVersionKeyword.size())).substr(0, 1) == "=";
  }
  return false;
}

void ReadOmmKvn(std::string_view text, std::string_view fileName, ElementSetsRead& result) {
  TextLines lines(text);
  std::string_view line;
  // Record number 0 means that no version line has been met yet; fields gathered before one are
  // thrown away when it comes.
  OmmRecord record;
  while (lines.Next(line)) {
    line = TrimBlanks(line);
    if (line.empty() || IsCommentLine(line)) continue;
    const std::size_t equals = line.find('=');
    const std::string_view name = TrimBlanks(line.substr(0, equals));
    if (name == kVersionKeyword) {
      // A version line begins a message and so also closes the one before it.
      if (record.record > 0) TakeOmmRecord(record, fileName, result);
      record = OmmRecord{{}, record.record + 1, lines.Number(), {}};
      continue;
    }
    // The first bad line is the one reported; the rest of that message is skipped up to the next
    // version line.
    if (!record.fault.empty()) continue;
    // This must come before the value is cut out: npos + 1 is 0, and the whole line would be taken
    // as the value.
    if (equals == std::string_view::npos) {
      record.fault =
          AtLine(fileName, lines.Number(),
                 FillIn(Tr("строка «{text}» — не «КЛЮЧ = значение»"), {{"text", ShownText(line)}}));
      continue;
    }
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    record.fields.push_back(
        {std::string(name), std::string(WithoutUnit(name, value)), lines.Number()});
  }
  // No version line follows the last message, so it is handed over here.
  if (record.record > 0) TakeOmmRecord(record, fileName, result);
}

// Looks for two column names in the first line, in any order and with other columns around them.
bool StartsWithOmmCsv(std::string_view text) {
  CsvRecords records(FirstLine(text));
  std::vector<std::string> names;
  if (records.Read(names) != CsvRecords::Next::kRecord) return false;
  bool epoch = false;
  bool meanMotion = false;
  for (const std::string& name : names) {
    epoch = epoch || name == "EPOCH";
    meanMotion = meanMotion || name == "MEAN_MOTION";
  }
  return epoch && meanMotion;
}

void ReadOmmCsv(std::string_view text, std::string_view fileName, ElementSetsRead& result) {
  CsvRecords records(text);
  std::vector<std::string> names;
  if (records.Read(names) != CsvRecords::Next::kRecord) return;
  std::vector<std::string> values;
  int count = 0;
  while (true) {
    const CsvRecords::Next next = records.Read(values);
    if (next == CsvRecords::Next::kEnd) break;
    // The open quote has taken in the rest of the text, so there is no next row to go on from.
    // Sets read before it stay.
    if (next == CsvRecords::Next::kUnclosedQuote) {
      result.faults.push_back(
          AtLine(fileName, records.Line(), Tr("кавычка не закрыта до конца файла")));
      break;
    }
    OmmRecord record{{}, ++count, records.Line(), {}};
    // Without equal counts a value could land under the wrong name, so the row is refused whole.
    // It still takes a number, and later rows keep their true places.
    if (values.size() != names.size()) {
      record.fault = AtLine(fileName, record.line,
                            FillIn(Tr("полей {count}, а в строке заголовка {names}"),
                                   {{"count", std::to_string(values.size())},
                                    {"names", std::to_string(names.size())}}));
    } else {
      for (std::size_t i = 0; i < names.size(); ++i) {
        // The fields carry the line where the row begins, even when a quoted value runs over
        // several lines. The names are copied, as the next row needs them again.
        record.fields.push_back({names[i], std::move(values[i]), record.line});
      }
    }
    TakeOmmRecord(record, fileName, result);
  }
}

}  // namespace velmora

// The normalized track file conv.dat: the line layout the import writes, and the loader, which
// reads the file a chunk at a time through the number reader.
#include "track/track_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/file_access.h"
#include "common/number_text.h"
#include "track/track_text_reader.h"

namespace velmora {

namespace {

constexpr std::ptrdiff_t kZoneWidth = kTrackZoneWidth;

// The patterns: "0" for Day, Month, Year, Hour and Minute, "0.000" for Second and Aux, "0.0000"
// for Lon and Lat.
constexpr int kMillisecondDecimals = 3;
constexpr int kDegreeDecimals = 4;

constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
static_assert(sizeof kBlanks >= kZoneWidth);

// Fills with blanks up to the first zone start that leaves at least one blank after the field
// written so far on the line. The gap is 1 to 14 blanks; 16 are stored in one go, and the next
// field or the line end overwrites the ones beyond the gap.
char* PadToNextZone(char* lineStart, char* out) {
  const std::ptrdiff_t used = out - lineStart;
  std::memcpy(out, kBlanks, sizeof kBlanks);
  return lineStart + (used / kZoneWidth + 1) * kZoneWidth;
}

// The line of a point whose fields are all shorter than a zone: field k then starts at column
// 14k + 1, and each field is written there without waiting for the length of the one before.
// Gives nullptr, with scratch written, when a field fills its zone and pushes the next one on.
char* AppendZonedLine(char* line, const TrackPoint& point) {
  char* zone = line;
  bool fitted = true;
  // Writes one field at the start of its zone and blanks behind it; gives the field's end.
  const auto field = [&](auto write) {
    char* const end = write(zone);
    std::memcpy(end, kBlanks, sizeof kBlanks);
    fitted = fitted && end - zone < kZoneWidth;
    zone += kZoneWidth;
    return end;
  };
  field([&](char* out) { return FormatWholeInto(out, point.Day); });
  field([&](char* out) { return FormatWholeInto(out, point.Month); });
  field([&](char* out) { return FormatWholeInto(out, point.Year); });
  field([&](char* out) { return FormatWholeInto(out, point.Hour); });
  field([&](char* out) { return FormatWholeInto(out, point.Minute); });
  field([&](char* out) { return FormatFixedInto<kMillisecondDecimals>(out, point.Second); });
  field([&](char* out) { return FormatFixedInto<kDegreeDecimals>(out, point.Lon); });
  field([&](char* out) { return FormatFixedInto<kDegreeDecimals>(out, point.Lat); });
  if (!fitted) return nullptr;
  char* out = FormatFixedInto<kMillisecondDecimals>(zone, point.Aux);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

char* AppendTrackLine(char* out, const TrackPoint& point) {
  if (char* end = AppendZonedLine(out, point)) return end;
  char* const line = out;
  out = FormatWholeInto(out, point.Day);
  out = FormatWholeInto(PadToNextZone(line, out), point.Month);
  out = FormatWholeInto(PadToNextZone(line, out), point.Year);
  out = FormatWholeInto(PadToNextZone(line, out), point.Hour);
  out = FormatWholeInto(PadToNextZone(line, out), point.Minute);
  out = FormatFixedInto<kMillisecondDecimals>(PadToNextZone(line, out), point.Second);
  out = FormatFixedInto<kDegreeDecimals>(PadToNextZone(line, out), point.Lon);
  out = FormatFixedInto<kDegreeDecimals>(PadToNextZone(line, out), point.Lat);
  out = FormatFixedInto<kMillisecondDecimals>(PadToNextZone(line, out), point.Aux);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

namespace {

// The shortest line the import writes: the ninth field at column 113, at least "0.000", CR LF.
constexpr std::uintmax_t kShortestWrittenLine = 112 + 5 + 2;

// Makes room for the points a file of this size holds at most, as the import writes it. The
// table's storage serves again when it is large enough; a larger one is taken only after the
// old one is let go, so the two are never held together.
void ReserveFor(const std::string& path, TrackTable& table) {
  std::vector<TrackPoint>& points = table.Points();
  points.clear();
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (sizeError) return;
  const auto expected = static_cast<std::size_t>(size / kShortestWrittenLine + 1);
  if (expected <= points.capacity()) return;
  std::vector<TrackPoint>().swap(points);
  points.reserve(expected);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

LoadOutcome LoadTrack(const ProgramFolder& folder, TrackTable& table, JobHost& host) {
  const std::string path = folder.File(kTrackFileName);
  if (!FileExists(path)) {
    host.ShowStatus("Файл conv.dat не обнаружен", true);
    host.ShowStatus("Сконвертируйте исходный файл", false);
    return LoadOutcome::kMissing;
  }
  host.ShowStatus("Чтение файла conv.dat", true);

  const auto fail = [&host](const std::string& message) {
    host.ShowStatus(message, false);
    return LoadOutcome::kFailed;
  };
  const auto unreadable = [&fail](int errorNumber) {
    return fail("Не удалось прочитать файл conv.dat: " + SystemErrorText(errorNumber));
  };

  ReserveFor(path, table);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return unreadable(errno);

  TrackTextReader reader(table, host);
  // Room for a number carried from the chunk before, the chunk, and the bytes behind it.
  const auto buffer = std::make_unique_for_overwrite<char[]>(
      TrackTextReader::kMaxNumberLength + kTrackReadChunk + TrackTextReader::kSlack);
  std::size_t carried = 0;
  while (true) {
    errno = 0;
    const std::size_t got = std::fread(buffer.get() + carried, 1, kTrackReadChunk, file.get());
    if (std::ferror(file.get())) return unreadable(errno != 0 ? errno : EIO);
    const bool atEnd = std::feof(file.get()) != 0;
    std::size_t carry = 0;
    if (!reader.Read(buffer.get(), carried + got, atEnd, carry)) return fail(reader.Error());
    if (atEnd) break;
    std::memmove(buffer.get(), buffer.get() + carried + got - carry, carry);
    carried = carry;
  }
  if (!reader.Finish()) return fail(reader.Error());
  return LoadOutcome::kLoaded;
}

}  // namespace velmora

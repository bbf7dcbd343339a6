// The source-track text: the header, the record lines and their six-decimal numbers, the fields
// the import takes from them, and the buffered file.
#include "track/source_track_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "common/decimal_digits.h"
#include "time/month_names.h"
#include "track/source_records.h"

namespace velmora {

namespace {

using decimal_digits::DigitCount;
using decimal_digits::kDigitPairs;
using decimal_digits::WriteDigitsBackwards;

constexpr std::uint64_t kMillionth = 1000000;
// The import takes four of the six decimals, cutting the others off.
constexpr std::uint64_t kCutDecimals = 100;
constexpr int kReadDecimals = 4;

// The widths the three numbers are right-aligned in; a longer number gets one blank before it.
constexpr int kLatitudeWidth = 11;
constexpr int kLongitudeWidth = 12;
constexpr int kHeightWidth = 12;

// The name as the header can hold it: no control character (a carriage return would end the
// file for the import), at most `room` bytes, never cut inside a character.
std::string HeaderName(const std::string& name, std::size_t room) {
  std::string shown = name;
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  if (shown.size() <= room) return shown;
  std::size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  shown.resize(cut);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

// The millionths of a magnitude by the exact decimal expansion, for the values the quick
// rounding cannot decide.
std::uint64_t MillionthsByDigits(double magnitude) {
  char text[40];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, 6);
  std::uint64_t millionths = 0;
  for (const char* p = text; p != written.ptr; ++p) {
    if (*p != '.') millionths = millionths * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  return millionths;
}

// Writes the number right-aligned in `width` columns, at least one blank before it.
char* WriteSixDecimals(char* out, int width, const SixDecimals& value) {
  const std::uint64_t whole = value.millionths / kMillionth;
  const int wholeDigits = whole == 0 ? 1 : DigitCount(whole);
  const int length = (value.negative ? 1 : 0) + wholeDigits + 7;
  const int blanks = length < width ? width - length : 1;
  std::memset(out, ' ', static_cast<std::size_t>(blanks));
  out += blanks;
  if (value.negative) *out++ = '-';
  WriteDigitsBackwards(out + wholeDigits, whole, wholeDigits);
  out += wholeDigits;
  *out = '.';
  WriteDigitsBackwards(out + 7, value.millionths % kMillionth, 6);
  return out + 7;
}

// The plain decimal the import reads from the written number: its first four decimals.
PlainDecimal ReadBack(const SixDecimals& value) {
  PlainDecimal number;
  const std::uint64_t whole = value.millionths / kMillionth;
  number.digits = value.millionths / kCutDecimals;
  number.wholeDigits = whole == 0 ? 1 : DigitCount(whole);
  number.decimals = kReadDecimals;
  number.negative = value.negative;
  number.sign = value.negative;
  number.point = true;
  return number;
}

}  // namespace

std::string SourceTrackHeader(const SourceTrackTitle& title) {
  const std::size_t length = SourceRecordScanner::kHeaderLength;
  const std::string number = std::to_string(title.catalogNumber);
  const std::string elements = title.model + " epoch " + title.epochUtc + "\n";
  const std::string span = UtcSecondsText(title.span.startSeconds) + " " +
                           std::to_string(title.span.days) + " d " +
                           std::to_string(title.span.stepSeconds) + " s";
  const std::size_t fixed = number.size() + 1 + elements.size() + span.size() + 1;
  const std::size_t room = fixed + 1 < length ? length - fixed - 1 : 0;
  const std::string name = HeaderName(title.satellite, room);
  std::string header = (name.empty() ? number : name + " " + number) + "\n" + elements + span;
  header.resize(length - 1, ' ');
  header += '\n';
  return header;
}

bool ToSixDecimals(double value, SixDecimals& result) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < kLargestRecordValue)) return false;
  // The product is off the exact one by at most half a unit of its last place; away from a
  // half, that cannot change the rounding.
  const double product = magnitude * 1e6;
  const double whole = std::floor(product);
  const double fraction = product - whole;
  const double doubt = product * 0x1p-52;
  std::uint64_t millionths = 0;
  if (fraction < 0.5 - doubt) {
    millionths = static_cast<std::uint64_t>(whole);
  } else if (fraction > 0.5 + doubt) {
    millionths = static_cast<std::uint64_t>(whole) + 1;
  } else {
    millionths = MillionthsByDigits(magnitude);
  }
  result.millionths = millionths;
  result.negative = value < 0 && millionths != 0;
  return true;
}

char* AppendSourceTrackRecord(char* out, const TrackInstant& instant,
                              const RecordedGroundPoint& point) {
  std::memcpy(out, kDigitPairs + 2 * instant.day, 2);
  out[2] = ' ';
  std::memcpy(out + 3, MonthNames[static_cast<std::size_t>(instant.month - 1)].data(), 3);
  out[6] = ' ';
  WriteDigitsBackwards(out + 11, static_cast<std::uint64_t>(instant.year), 4);
  out[11] = ' ';
  std::memcpy(out + 12, kDigitPairs + 2 * instant.hour, 2);
  out[14] = ':';
  std::memcpy(out + 15, kDigitPairs + 2 * instant.minute, 2);
  out[17] = ':';
  std::memcpy(out + 18, kDigitPairs + 2 * instant.second, 2);
  constexpr char kWholeSecond[] = {'.', '0', '0', '0'};  // the records' seconds are whole
  std::memcpy(out + 20, kWholeSecond, sizeof kWholeSecond);
  out += 24;
  out = WriteSixDecimals(out, kLatitudeWidth, point.latitude);
  out = WriteSixDecimals(out, kLongitudeWidth, point.longitude);
  out = WriteSixDecimals(out, kHeightWidth, point.heightKm);
  *out++ = '\n';
  return out;
}

void SourceTrackFields(const TrackInstant& instant, const RecordedGroundPoint& point,
                       PlainTrackFields& fields, TrackPoint& start) {
  fields.day = static_cast<std::uint32_t>(instant.day);
  fields.month = static_cast<std::uint32_t>(instant.month);
  fields.year = static_cast<std::uint32_t>(instant.year);
  fields.hour = static_cast<std::uint32_t>(instant.hour);
  fields.minute = static_cast<std::uint32_t>(instant.minute);
  fields.milliseconds = static_cast<std::uint32_t>(instant.second) * 1000;
  fields.lat = ReadBack(point.latitude);
  fields.lon = ReadBack(point.longitude);
  fields.aux = ReadBack(point.heightKm);
  start = TrackPoint{};
  start.Day = static_cast<std::int16_t>(instant.day);
  start.Month = static_cast<std::int16_t>(instant.month);
  start.Year = static_cast<std::int16_t>(instant.year);
  start.Hour = static_cast<std::int16_t>(instant.hour);
  start.Minute = static_cast<std::int16_t>(instant.minute);
}

SourceTrackWriter::SourceTrackWriter(std::string targetPath, FileLayer& files)
    : file_(std::make_unique<FileWriter>(std::move(targetPath), files)),
      write_([this](std::string_view block) { return file_->Write(block); }) {}

SourceTrackWriter::SourceTrackWriter(TextBlockWriter write) : write_(std::move(write)) {}

bool SourceTrackWriter::Open(const SourceTrackTitle& title) {
  if (file_ && !file_->Open()) return false;
  buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  out_ = buffer_.get();
  flushFrom_ = buffer_.get() + kBlockSize - kMaxSourceRecordLength;
  const std::string header = SourceTrackHeader(title);
  std::memcpy(out_, header.data(), header.size());
  out_ += header.size();
  return true;
}

bool SourceTrackWriter::Flush() {
  char* const begin = buffer_.get();
  const bool written = write_(std::string_view(begin, static_cast<std::size_t>(out_ - begin)));
  out_ = begin;
  return written;
}

bool SourceTrackWriter::Commit() { return Flush() && (!file_ || file_->Commit()); }

const std::string& SourceTrackWriter::Error() const {
  static const std::string kNone;
  return file_ ? file_->Error() : kNone;
}

}  // namespace velmora

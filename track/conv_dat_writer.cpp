// The writer of conv.dat: the line layout, fields written at their zone starts where they fit,
// and the buffered file.
#include "track/conv_dat_writer.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "track/conv_dat_fields.h"

namespace velmora {

namespace {

constexpr std::ptrdiff_t kZoneWidth = kTrackZoneWidth;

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

ConvDatWriter::ConvDatWriter(const ProgramFolder& folder)
    : writer_(folder.File(kTrackFileName), folder.Files()) {}

bool ConvDatWriter::Open() {
  if (!writer_.Open()) return false;
  buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  out_ = buffer_.get();
  flushFrom_ = buffer_.get() + kBlockSize - kMaxTrackLineLength;
  return true;
}

bool ConvDatWriter::Flush() {
  char* const begin = buffer_.get();
  const bool written =
      writer_.Write(std::string_view(begin, static_cast<std::size_t>(out_ - begin)));
  out_ = begin;
  return written;
}

bool ConvDatWriter::Commit() { return Flush() && writer_.Commit(); }

}  // namespace velmora

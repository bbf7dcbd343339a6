// The writer of conv.dat: the line of a track point in the layout of conv_dat_layout.h, and the
// file written a block of lines at a time through FileWriter, which replaces conv.dat only when
// the whole new file is on disk.
#pragma once

#include <memory>
#include <string>

#include "common/file_access.h"
#include "common/program_folder.h"
#include "track/conv_dat_layout.h"
#include "track/track_point.h"

namespace velmora {

// Appends the conv.dat line of the point, with its CR LF, to `out`; gives the end of the line.
// `out` needs room for kMaxTrackLineLength characters, and what stands behind the end of the
// line within them may be overwritten.
char* AppendTrackLine(char* out, const TrackPoint& point);

// The fields of a line written straight from the whole numbers and plain decimals of a usual
// record: the same bytes as AppendTrackLine of the point they make, for fields of at most 9999
// (the five whole ones), a second below 100 and numbers of at most 4 decimals and at most 7
// whole digits. Gives nullptr, with scratch written, for any other record.
char* AppendPlainTrackLine(char* out, const PlainTrackFields& fields);

// The line of a usual record straight from its fields; where they do not take that way, the line
// of the point they make (`point` with the values its fields give).
inline char* AppendTrackLine(char* out, const PlainTrackFields& fields, const TrackPoint& point) {
  char* const end = AppendPlainTrackLine(out, fields);
  return end != nullptr ? end : AppendTrackLine(out, WithPlainValues(fields, point));
}

class ConvDatWriter {
 public:
  // Small enough for the lines to stay in the processor's cache until write() copies them.
  static constexpr std::size_t kBlockSize = std::size_t{512} << 10;

  explicit ConvDatWriter(const ProgramFolder& folder);

  // Each false, with Error() set, when the file cannot be made or written.
  bool Open();
  bool Append(const TrackPoint& point) {
    out_ = AppendTrackLine(out_, point);
    return out_ <= flushFrom_ || Flush();
  }
  // The line of a usual record, straight from its fields; where they do not take that way, the
  // line of the point they make (`point` with the values its fields give).
  bool Append(const PlainTrackFields& fields, const TrackPoint& point) {
    out_ = AppendTrackLine(out_, fields, point);
    return out_ <= flushFrom_ || Flush();
  }
  // Writes the lines still held, syncs the new file and renames it over conv.dat.
  bool Commit();

  // Why the last call failed, in Russian.
  const std::string& Error() const { return writer_.Error(); }

 private:
  bool Flush();

  FileWriter writer_;
  std::unique_ptr<char[]> buffer_;
  char* out_ = nullptr;
  const char* flushFrom_ = nullptr;
};

}  // namespace velmora

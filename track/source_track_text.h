// The source-track text of a computed ground track: a 100-character header naming the
// satellite, its elements and the span, then one record per step, "15 Jun 2012 08:20:10.000"
// and the latitude, longitude and height in km with six decimals each, line feeds alone. The
// import reads it as it reads any ground-track file; the unit also gives the fields the import
// takes from each record, so that conv.dat can be written from the points directly, byte for
// byte as from the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_access.h"
#include "track/conv_dat_layout.h"
#include "track/track_point.h"
#include "track/track_span.h"

namespace velmora {

// What the header says of the track.
struct SourceTrackTitle {
  std::string satellite;  // the name; may be empty
  int catalogNumber = 0;
  std::string epochUtc;  // the elements' epoch, such as "2012-06-15T08:20:10.123Z"
  std::string model;     // "SGP4" or "SDP4"
  TrackSpan span;
};

// The header: exactly 100 bytes in three lines, the last byte a line feed. A name too long for
// it is cut at a character boundary; control characters in it become "?".
std::string SourceTrackHeader(const SourceTrackTitle& title);

// A value with six decimals, as the record holds it: its magnitude in millionths, correctly
// rounded (an exact half to the even millionth), and whether a "-" stands before it.
struct SixDecimals {
  std::uint64_t millionths = 0;
  bool negative = false;  // never for a value that rounds to zero
};

// The largest magnitude a record holds (beyond it the import would no longer read the value
// back exactly).
inline constexpr double kLargestRecordValue = 1e11;

// False for a value that is not finite or whose magnitude reaches kLargestRecordValue.
bool ToSixDecimals(double value, SixDecimals& result);

// A ground point as the record holds it.
struct RecordedGroundPoint {
  SixDecimals latitude;   // degrees, north positive
  SixDecimals longitude;  // degrees, east positive
  SixDecimals heightKm;
};

// The longest record line: the time stamp and three numbers of at most 20 characters each.
inline constexpr std::size_t kMaxSourceRecordLength = 24 + 3 * 22 + 1;

// Appends the record of the instant and point, with its line feed, to `out`; gives its end.
// The year must have four digits.
char* AppendSourceTrackRecord(char* out, const TrackInstant& instant,
                              const RecordedGroundPoint& point);

// The fields the import takes from that record, with the point they start (its second and
// numbers left to the fields, as for any record the import reads on its quick way).
void SourceTrackFields(const TrackInstant& instant, const RecordedGroundPoint& point,
                       PlainTrackFields& fields, TrackPoint& start);

// Where the text goes, a block at a time: a file the caller writes whole or not at all. Gives
// false when the block could not be written (the caller then knows why).
using TextBlockWriter = std::function<bool(std::string_view)>;

// The text of a track, made a block at a time, for a file the writer keeps itself (whole or not
// at all, through FileWriter) or for the caller's own.
class SourceTrackWriter {
 public:
  SourceTrackWriter(std::string targetPath, FileLayer& files = SystemFileLayer());
  explicit SourceTrackWriter(TextBlockWriter write);
  SourceTrackWriter(const SourceTrackWriter&) = delete;
  SourceTrackWriter& operator=(const SourceTrackWriter&) = delete;

  // Each false, with Error() set for a file of the writer's own, when the text cannot be
  // written. Open writes the header; nothing is handed on before the first block is full.
  bool Open(const SourceTrackTitle& title);
  bool Append(const TrackInstant& instant, const RecordedGroundPoint& point) {
    out_ = AppendSourceTrackRecord(out_, instant, point);
    return out_ <= flushFrom_ || Flush();
  }
  // Hands on what is still held; a file of the writer's own is then synced and put in place.
  bool Commit();
  const std::string& Error() const;

 private:
  static constexpr std::size_t kBlockSize = std::size_t{256} << 10;
  bool Flush();

  std::unique_ptr<FileWriter> file_;  // only for a file of the writer's own
  TextBlockWriter write_;
  std::unique_ptr<char[]> buffer_;
  char* out_ = nullptr;
  const char* flushFrom_ = nullptr;
};

}  // namespace velmora

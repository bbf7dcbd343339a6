// The loaded track point: the record's conv.dat line, made by the conv.dat writer from the fields
// the import takes from the record, read back by the loader's own readers.
#include "track/loaded_track_point.h"

#include <cstddef>

#include "common/job_host.h"
#include "track/conv_dat_layout.h"
#include "track/conv_dat_reader.h"
#include "track/conv_dat_writer.h"
#include "track/written_line.h"

namespace velmora {
namespace {

// The quick reader looks at some bytes before the line and behind it.
constexpr std::size_t kBefore = 16;
constexpr std::size_t kBehind = 256;

// A host for the one-line reading, which has no events to let run and nothing to show.
class SilentHost final : public JobHost {
 public:
  void ShowStatus(std::string_view /*message*/, bool /*replace*/) override {}
  void ProcessPendingEvents() override {}
  void ShowProgress(JobStage /*stage*/, double /*fraction*/) override {}
  void ShowMaxDistanceText(std::string_view /*text*/) override {}
  void ShowPassLines(const std::vector<std::string>& /*lines*/) override {}
};

// The general reading of the loader, for a line the quick reader leaves to it.
TrackPoint ReadGenerally(char* line, std::size_t length) {
  TrackTable table;
  SilentHost host;
  ConvDatReader reader(table, host);
  std::size_t carried = 0;
  if (!reader.Read(line, length, true, carried) || !reader.Finish() || table.TrackCount() != 1) {
    return {};
  }
  return table.Point(1);
}

}  // namespace

TrackPoint LoadedTrackPoint(const TrackInstant& instant, const RecordedGroundPoint& point) {
  PlainTrackFields fields;
  TrackPoint start;
  SourceTrackFields(instant, point, fields, start);
  // Made once for each thread: clearing a buffer of the longest line for every point would cost
  // more than the point itself.
  thread_local char buffer[kBefore + kMaxTrackLineLength + kBehind] = {};
  char* const line = buffer + kBefore;
  char* const end = AppendTrackLine(line, fields, start);
  TrackPoint loaded;
  if (ReadWrittenLine(line, loaded) == end) return loaded;
  return ReadGenerally(line, static_cast<std::size_t>(end - line));
}

}  // namespace velmora

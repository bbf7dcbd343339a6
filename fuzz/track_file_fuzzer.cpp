// Fuzz target of the conv.dat loader: the input is conv.dat. A file the loader refuses is
// reported in Russian; a file it accepts, written back line by line, loads again into the same
// points and writes back into the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "tests/support/recording_job_host.h"
#include "track/track_file.h"

namespace {

constexpr int kPointsPerEventRun = 500;

std::string RewrittenLines(const TrackTable& table) {
  std::string text;
  char line[kMaxTrackLineLength];
  for (const TrackPoint& point : table.Points()) {
    char* end = AppendTrackLine(line, point);
    FUZZ_CHECK(
        end > line && end - line <= kMaxTrackLineLength && end[-2] == '\r' && end[-1] == '\n',
        "a track line of " + std::to_string(end - line) + " characters");
    text.append(line, end);
  }
  return text;
}

// The written fields carry a given number of decimals, so a value read back lies within half a
// unit of the last decimal of the value it came from (plus the 15 or 7 digits the writer keeps).
bool WithinHalfUnit(double loaded, double original, int decimals, double relativeDigits) {
  if (!std::isfinite(original)) return loaded == original;
  const double halfUnit = 0.5 * std::pow(10.0, -decimals);
  return std::fabs(loaded - original) <=
         halfUnit * (1 + 1e-9) + std::fabs(original) * relativeDigits;
}

std::string PointText(const TrackPoint& p) {
  char text[400];
  std::snprintf(text, sizeof text, "%d %d %d %d %d %.9g %.17g %.17g %.17g", p.Day, p.Month, p.Year,
                p.Hour, p.Minute, static_cast<double>(p.Second), p.Lon, p.Lat, p.Aux);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ProgramFolder folder("load");
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::string trackPath = folder.File(kTrackFileName);
  fuzz::WriteBytes(trackPath, file);

  TrackTable table;
  RecordingJobHost host;
  const LoadOutcome outcome = LoadTrack(folder.Path(), table, host);
  const std::string report =
      "conv.dat " + fuzz::Quoted(file) + "\nstatus " + fuzz::Quoted(host.statusText);
  FUZZ_CHECK(outcome != LoadOutcome::kMissing, report);
  FUZZ_CHECK(!host.messages.empty() && host.messages.front().text == "Чтение файла conv.dat" &&
                 host.messages.front().replace,
             report);
  FUZZ_CHECK(host.eventRuns == table.TrackCount() / kPointsPerEventRun, report);
  if (outcome == LoadOutcome::kFailed) {
    FUZZ_CHECK(host.messages.size() >= 2 && fuzz::HasCyrillic(host.messages.back().text),
               "a refused file without a message\n" + report);
    return 0;
  }

  const std::string rewritten = RewrittenLines(table);
  fuzz::WriteBytes(trackPath, rewritten);
  TrackTable again;
  RecordingJobHost againHost;
  const LoadOutcome againOutcome = LoadTrack(folder.Path(), again, againHost);
  const std::string againReport = report + "\nrewritten " + fuzz::Quoted(rewritten) + "\nstatus " +
                                  fuzz::Quoted(againHost.statusText);
  FUZZ_CHECK(againOutcome == LoadOutcome::kLoaded,
             "the loader refuses written lines\n" + againReport);
  FUZZ_CHECK(again.TrackCount() == table.TrackCount(), againReport);
  for (std::int32_t i = 1; i <= table.TrackCount(); ++i) {
    const TrackPoint& a = table.Point(i);
    const TrackPoint& b = again.Point(i);
    const std::string pointReport = "point " + std::to_string(i) + ": " + PointText(a) +
                                    " came back as " + PointText(b) + "\n" + againReport;
    FUZZ_CHECK(a.Day == b.Day && a.Month == b.Month && a.Year == b.Year && a.Hour == b.Hour &&
                   a.Minute == b.Minute,
               pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Second, a.Second, 3, 1e-6), pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Lon, a.Lon, 4, 1e-14), pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Lat, a.Lat, 4, 1e-14), pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Aux, a.Aux, 3, 1e-14), pointReport);
  }
  FUZZ_CHECK(RewrittenLines(again) == rewritten, "written lines do not load back identically\n" +
                                                     fuzz::Quoted(RewrittenLines(again)) + "\n" +
                                                     againReport);
  return 0;
}

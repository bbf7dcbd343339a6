// Fuzz target of the source track import: the input is the source file. Whatever it holds, the
// import either writes a conv.dat that the loader reads back into exactly the lines written and
// reports the count it wrote, or leaves the previous conv.dat byte for byte and says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/number_text.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/recording_job_host.h"
#include "time/month_names.h"
#include "track/conv_dat_writer.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

using namespace velmora;  // NOLINT(google-build-using-namespace): a leaf of the project

namespace {

// Not a track file at all, so a conv.dat that still holds it was certainly not rewritten.
constexpr std::string_view kPreviousTrack = "previous conv.dat, kept unless a conversion ends\r\n";
constexpr std::size_t kHeaderLength = 100;  // characters of the source never examined

std::string RewrittenLines(const TrackTable& table) {
  std::string text;
  char line[kMaxTrackLineLength];
  for (const TrackPoint& point : table.Points()) {
    text.append(line, AppendTrackLine(line, point));
  }
  return text;
}

// What the import scans: the bytes up to the first carriage return.
std::string_view ScannedText(std::string_view source) {
  return source.substr(0, std::min(source.find('\r'), source.size()));
}

std::size_t ColonsAfterHeader(std::string_view scanned) {
  if (scanned.size() <= kHeaderLength) return 0;
  return static_cast<std::size_t>(std::count(scanned.begin() + kHeaderLength, scanned.end(), ':'));
}

bool HasLine(const RecordingJobHost& host, std::string_view line) {
  const auto lines = host.StatusLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempFolder folder("import");
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const std::string sourcePath = folder.File("source.txt");
  const std::string trackPath = folder.File(kTrackFileName);
  WriteWholeFile(sourcePath, source);
  WriteWholeFile(trackPath, kPreviousTrack);

  RecordingJobHost host;
  ConvertTrajectory(sourcePath, folder.Path(), host);
  const std::string report =
      "source " + fuzz::Quoted(source) + "\nstatus " + fuzz::Quoted(host.statusText);

  FUZZ_CHECK(!fuzz::TemporaryFileLeft(trackPath), "temporary file left behind\n" + report);
  FUZZ_CHECK(!host.messages.empty() && host.messages.front().replace &&
                 host.messages.front().text == "Чтение файла " + sourcePath,
             "the import opens with its reading message\n" + report);
  FUZZ_CHECK(fuzz::HasCyrillic(host.messages.back().text), report);

  const std::string written = ReadWholeFile(trackPath);
  const std::string_view scanned = ScannedText(source);
  const std::size_t colons = ColonsAfterHeader(scanned);
  if (written == kPreviousTrack) {
    FUZZ_CHECK(!HasLine(host, "Файл conv.dat записан"),
               "success reported, nothing written\n" + report);
    if (colons == 0) {
      FUZZ_CHECK(host.statusText == "Проблемы с файлом", "no record, wrong message\n" + report);
    }
    return 0;
  }

  FUZZ_CHECK(colons > 0, "conv.dat written from a source without time stamps\n" + report);
  const auto lines = host.StatusLines();
  // The three closing lines, and a fourth when the scan stopped at a record it could not take
  // apart.
  FUZZ_CHECK((lines.size() == 3 || (lines.size() == 4 && fuzz::HasCyrillic(lines[3]))) &&
                 lines[0] == "Запись файла в нормальный вид" && lines[2] == "Файл conv.dat записан",
             "conv.dat rewritten without the three closing lines\n" + report);

  TrackTable table;
  RecordingJobHost loadHost;
  const LoadOutcome outcome = LoadTrack(folder.Path(), table, loadHost);
  const std::string loadReport = report + "\nconv.dat " + fuzz::Quoted(written) + "\nload status " +
                                 fuzz::Quoted(loadHost.statusText);
  FUZZ_CHECK(outcome == LoadOutcome::kLoaded,
             "the loader refuses what the import wrote\n" + loadReport);
  FUZZ_CHECK(table.TrackCount() >= 1 && static_cast<std::size_t>(table.TrackCount()) <= colons,
             "more points than time stamps\n" + loadReport);
  FUZZ_CHECK(lines[1] == "Количество записей=" + NumberText(table.TrackCount()),
             "reported count differs from the points written\n" + loadReport);
  for (const TrackPoint& point : table.Points()) {
    FUZZ_CHECK(point.Month >= 0 && point.Month <= 12,
               "a month no abbreviation gives\n" + loadReport);
  }
  FUZZ_CHECK(RewrittenLines(table) == written,
             "conv.dat does not load back into its own lines\nrewritten " +
                 fuzz::Quoted(RewrittenLines(table)) + "\n" + loadReport);
  return 0;
}

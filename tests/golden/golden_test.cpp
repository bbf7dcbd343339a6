// The golden comparison: a small generated track run through the window's jobs and through
// velmora-cli, and every file written, every line printed and every message shown (with the
// moments the window's events run) compared byte for byte with the files kept in expected/.
// A change that alters one of them is a change of what users and their scripts see.
//
// To write the expected files anew after a deliberate change of output, run the test with
// VELMORA_GOLDEN_UPDATE=1 in the environment, and review the difference before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_test_support.h"
#include "common/app_settings.h"
#include "common/log_file.h"
#include "export/kml_export.h"
#include "passes/pass_search.h"
#include "tests/support/recording_job_host.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

constexpr const char* kSourceName = "track.txt";
// A little over three hours of track: two passes over each station, and enough records for the
// long loops to let events run twice.
constexpr int kRecords = 1100;
// The station, near records 300 and 887 of the track; another on the point of record 1000.
constexpr const char* kLatitude = "81.02";
constexpr const char* kLongitude = "137.51";
constexpr double kOnTrackLatitude = 21.507721;
constexpr double kOnTrackLongitude = 42.504089;
constexpr const char* kStationsFile =
    "name,latitude,longitude,max_dist_km\r\n"
    "Первая,81.02,137.51,\r\n"
    "\"Вторая, южная\",21.3,42.8,250\r\n"
    "Без прохождений,0,0,5\r\n";

std::string ExpectedFolder() { return VELMORA_GOLDEN_DIR "/"; }

bool Updating() {
  const char* update = std::getenv("VELMORA_GOLDEN_UPDATE");
  return update != nullptr && std::string_view(update) == "1";
}

// The text with every occurrence of `from` replaced by `to`: the folders of a run differ from
// run to run, and the files name them.
std::string Replaced(std::string text, const std::string& from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Compares `actual` with the expected file `name`, or writes it there when updating.
void Compare(const std::string& name, const std::string& actual) {
  const std::string path = ExpectedFolder() + name;
  if (Updating()) {
    WriteWholeFile(path, actual);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << "no expected file " << name;
  const std::string expected = ReadWholeFile(path);
  if (expected == actual) return;
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  ADD_FAILURE() << name << " differs from its expected file at byte " << at << " (expected "
                << expected.size() << " bytes, got " << actual.size()
                << "):\n  expected: " << expected.substr(at, 80)
                << "\n  actual:   " << actual.substr(at, 80);
}

// The recording job host that also keeps, in order, everything the job did to the window: each
// message ("=" replaces the status text, "+" appends a line), each event run ("~"), the
// distance box and the pass list.
class TranscriptJobHost : public RecordingJobHost {
 public:
  void ShowStatus(std::string_view message, bool replace) override {
    RecordingJobHost::ShowStatus(message, replace);
    transcript.append(replace ? "= " : "+ ").append(message).append("\n");
  }
  void ProcessPendingEvents() override {
    RecordingJobHost::ProcessPendingEvents();
    transcript.append("~\n");
  }
  void ShowMaxDistanceText(std::string_view text) override {
    RecordingJobHost::ShowMaxDistanceText(text);
    transcript.append("distance box: ").append(text).append("\n");
  }
  void ShowPassLines(const std::vector<std::string>& lines) override {
    RecordingJobHost::ShowPassLines(lines);
    transcript.append("pass list of ").append(std::to_string(lines.size())).append(" lines\n");
    for (const std::string& line : lines) transcript.append("  ").append(line).append("\n");
  }

  std::string transcript;
};

// The source text: the generator's header and its first `records` records, each changed by
// `change` (given the record's number from 1) before it is written; a record it empties is left
// out.
template <typename Change>
std::string SourceText(int records, Change change) {
  trackgen::TrackPlan plan;
  plan.startYear = 2012;
  plan.startMonth = 6;
  plan.startDay = 15;
  plan.seed = 7;
  trackgen::TrackGenerator generator(plan);
  std::string text = generator.Header();
  trackgen::GeneratedRecord record;
  for (int number = 1; number <= records && generator.Next(record); ++number) {
    change(number, record);
    if (!record.time.empty()) generator.AppendLine(record, text);
  }
  return text;
}

std::string SourceText(int records) {
  return SourceText(records, [](int, trackgen::GeneratedRecord&) {});
}

// A source whose first two records lie 20 seconds apart.
std::string TwentySecondSource() {
  return SourceText(4, [](int number, trackgen::GeneratedRecord& record) {
    if (number == 2) record.time.clear();
  });
}

// A source whose third record is faulty.
std::string CutShortSource() {
  return SourceText(10, [](int number, trackgen::GeneratedRecord& record) {
    if (number == 3) record.lat = "1" + std::string(400, '0') + ".5";
  });
}

AppSettings Settings(double maxDist, double step) {
  AppSettings settings;
  settings.MaxDist = maxDist;
  settings.StepInt = step;
  settings.Latitude = std::stod(kLatitude);
  settings.Longitude = std::stod(kLongitude);
  return settings;
}

// The window's jobs on the track, one after the other as a user would run them, and the
// conversions it refuses.
TEST(GoldenTest, WindowJobs) {
  TempFolder folder("golden-window");
  const ProgramFolder programFolder(folder.Path());
  std::string transcript;
  const auto job = [&](const std::string& title, auto&& run) {
    TranscriptJobHost host;
    run(host);
    transcript.append("# ").append(title).append("\n").append(host.transcript);
  };
  const auto convert = [&](const std::string& title, const std::string& name) {
    job(title, [&](JobHost& host) { ConvertTrajectory(folder.File(name), programFolder, host); });
  };

  TrackTable track;
  PassTable passes;
  AppSettings settings = Settings(300, 1);
  job("search before any conversion",
      [&](JobHost& host) { FindPasses(programFolder, settings, track, passes, host); });
  convert("conversion of a missing source", "missing.txt");
  folder.Write("header-only.txt", SourceText(0));
  convert("conversion of a source without records", "header-only.txt");
  folder.Write("twenty-seconds.txt", TwentySecondSource());
  convert("conversion of a source with a 20-second step", "twenty-seconds.txt");
  folder.Write("cut-short.txt", CutShortSource());
  convert("conversion of a source cut short at a record", "cut-short.txt");
  Compare("cut-short-conv.dat", folder.Read("conv.dat"));

  folder.Write(kSourceName, SourceText(kRecords));
  convert("conversion", kSourceName);
  Compare("conv.dat", folder.Read("conv.dat"));

  LogFile log;
  ASSERT_TRUE(log.Open(folder.File("log.dat")));
  job("search", [&](JobHost& host) { FindPasses(programFolder, settings, track, passes, host); });
  ASSERT_GE(passes.PassCount(), 2) << "the track needs two passes over the station";
  const auto exportPass = [&](const std::string& title, std::int32_t number) {
    job(title, [&](JobHost& host) {
      ExportPassKml(number, programFolder, settings, track, passes, log, host);
    });
  };
  settings.StepInt = 1e-7;
  exportPass("export with a step too small", 1);
  settings.StepInt = -1;
  exportPass("export with a negative step", 2);
  settings.StepInt = 1;
  exportPass("export of the first pass", 1);
  exportPass("export of the last pass", passes.PassCount());
  exportPass("export of no pass", 0);
  AppSettings zero = Settings(0, 0);
  zero.Latitude = kOnTrackLatitude;
  zero.Longitude = kOnTrackLongitude;
  job("search with a distance of 0",
      [&](JobHost& host) { FindPasses(programFolder, zero, track, passes, host); });
  exportPass("export with a step of 0", 1);
  Compare("window-messages.txt", Replaced(transcript, folder.Path(), "<folder>/"));

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".kml") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  Compare("window-kml-names.txt", LinesText(names));
  for (const std::string& name : names) Compare(name, folder.Read(name));
  log.Close();
  Compare("window-log.dat", folder.Read("log.dat"));
}

// velmora-cli's commands in a folder, with what each printed and its exit code, and every file
// they wrote.
TEST(GoldenTest, CommandLine) {
  TempFolder folder("golden-cli");
  TempFolder scratch("golden-cli-scratch");
  folder.Write(kSourceName, SourceText(kRecords));
  folder.Write("stations.csv", kStationsFile);
  std::string transcript;
  const auto run = [&](const std::vector<std::string>& words) {
    const ProgramRun result = RunVelmoraCli(words, folder.Path(), scratch);
    transcript.append("$ velmora-cli");
    for (const std::string& word : words) transcript.append(" ").append(word);
    std::string out = result.out;
    // The stamp of an iCalendar event is the moment the file was made.
    for (std::size_t at = out.find("DTSTAMP:"); at != std::string::npos;
         at = out.find("DTSTAMP:", at + 1)) {
      out.replace(at + 8, out.find('\r', at) - at - 8, "<now>");
    }
    transcript.append("\nexit ").append(std::to_string(result.exitCode)).append("\n");
    transcript.append("stdout:\n").append(out).append("stderr:\n").append(result.err);
    transcript.append("\n");
  };
  const std::vector<std::string> station = {"--lat", kLatitude, "--lon", kLongitude};
  const auto with = [&](std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };

  run(with({"passes"}, station));
  run({"convert", "missing.txt"});
  folder.Write("twenty-seconds.txt", TwentySecondSource());
  run({"convert", "twenty-seconds.txt"});
  folder.Write("cut-short.txt", CutShortSource());
  run({"convert", "cut-short.txt"});
  run({"convert", kSourceName});
  Compare("conv.dat", folder.Read("conv.dat"));
  run(with({"passes", "--max-dist", "300"}, station));
  for (const char* format : {"csv", "json", "ics"}) {
    run(with({"passes", "--max-dist", "300", "--format", format}, station));
  }
  run({"passes", "--lat", "21.507721", "--lon", "42.504089", "--max-dist", "0", "--format", "csv"});
  run({"passes", "--stations", "stations.csv", "--max-dist", "300"});
  run({"passes", "--stations", "stations.csv", "--max-dist", "300", "--format", "csv"});
  run(with({"passes", "--max-dist", "300", "--format", "csv", "--out", "passes.csv"}, station));
  Compare("cli-passes.csv", folder.Read("passes.csv"));
  run(with({"sketch", "2", "--max-dist", "300", "--out", "pass.svg"}, station));
  Compare("cli-pass.svg", folder.Read("pass.svg"));
  run(with({"kml", "9", "--max-dist", "300"}, station));
  run(with({"kml", "--step", "1e-7", "1", "--max-dist", "300"}, station));
  run(with({"kml", "2", "--step", "1", "--max-dist", "300"}, station));
  folder.Write("tervane.ini",
               "[Par]\r\nMaxDist= 300\r\nStepInt=2,5\r\nLatitude=81,02\r\n"
               "Longitude=137,51\r\n");
  run({"passes", "--format", "json"});
  run({"kml", "--all"});
  Compare("cli-messages.txt", Replaced(transcript, folder.Path(), "<folder>/"));
  Compare("cli-log.dat", folder.Read("log.dat"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().extension() == ".kml") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) Compare("cli-" + name, folder.Read(name));
}

}  // namespace
}  // namespace velmora

// velmora-cli against the window's jobs: the same source and settings given to the program and
// to the jobs as the window runs them must give the same conv.dat, KML files and log.dat, and the
// program's pass list must be the window's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "common/app_settings.h"
#include "common/log_file.h"
#include "export/kml_export.h"
#include "export/pass_sketch_svg.h"
#include "passes/pass_search.h"
#include "tests/support/recording_job_host.h"
#include "track/track_point.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

constexpr const char* kSourceName = "track.txt";

std::string Text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string WithComma(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

struct TypedStation {
  double lat;
  double lon;
};

// A station near the point `record` of the generated track, moved by the offsets (degrees) and
// rounded to two decimals, as a user would type it.
TypedStation StationNear(const std::vector<trackgen::GeneratedRecord>& records, int record,
                         double dLat, double dLon) {
  const double lat = std::stod(records.at(record).lat) + dLat;
  const double lon = std::stod(records.at(record).lon) + dLon;
  return {std::stod(Text(lat)), std::stod(Text(lon))};
}

// What the window's jobs give: the conversion's status lines, the pass list, the KML names and
// the sketch of each pass as its tooltip draws it.
struct WindowRun {
  std::string convertStatus;
  std::vector<std::string> passLines;
  std::vector<std::string> kmlNames;
  std::vector<std::string> sketches;
};

std::string StatusLinesText(const RecordingJobHost& host) { return LinesText(host.StatusLines()); }

// The window's session in `folder`: load (log.dat emptied), conversion, search, then the export
// of each pass of `exports` (0 for all of them).
WindowRun RunWindowJobs(const TempFolder& folder, AppSettings settings,
                        std::vector<std::int32_t> exports) {
  const ProgramFolder programFolder(folder.Path());
  WindowRun run;
  LogFile log;
  EXPECT_TRUE(log.Open(folder.File("log.dat")));
  RecordingJobHost convert;
  ConvertTrajectory(folder.File(kSourceName), programFolder, convert);
  run.convertStatus = StatusLinesText(convert);
  TrackTable track;
  PassTable passes;
  RecordingJobHost search;
  FindPasses(programFolder, settings, track, passes, search);
  run.passLines = search.passLines;
  // The tooltip takes the station and distance the search used (a distance of 0 made 10).
  const Station conditions = MakeStation(settings.Latitude, settings.Longitude, settings.MaxDist);
  for (std::int32_t n = 1; n <= passes.PassCount(); ++n) {
    run.sketches.push_back(PassSketchSvg(track, passes.Entry(n), conditions));
  }
  if (exports.empty()) {
    for (std::int32_t n = 1; n <= passes.PassCount(); ++n) exports.push_back(n);
  }
  for (const std::int32_t number : exports) {
    RecordingJobHost exportHost;
    const ExportOutcome outcome =
        ExportPassKml(number, programFolder, settings, track, passes, log, exportHost);
    EXPECT_EQ(ExportOutcome::Result::kWritten, outcome.result) << number;
    run.kmlNames.push_back(outcome.fileName);
  }
  return run;
}

struct EndToEndCase {
  const char* name;
  trackgen::TrackPlan plan;
  int stationRecord;  // the station lies near this record of the track
  double maxDist;
  double step;
  bool settingsInIni;  // the station and the settings from tervane.ini, or from the options
  std::vector<std::string> kmlPasses;  // the PASS words of the kml command
};

trackgen::TrackPlan Plan(int days, int year, int month, int day, trackgen::TrackFormat format) {
  trackgen::TrackPlan plan;
  plan.days = days;
  plan.startYear = year;
  plan.startMonth = month;
  plan.startDay = day;
  plan.format = format;
  return plan;
}

const trackgen::TrackFormat kPlainFormat{};
const trackgen::TrackFormat kTerseFormat{trackgen::DayStyle::kUnpadded, 3, 4, 1};

const EndToEndCase kCases[] = {
    {"SettingsFromTheIniWithDecimalComma",
     Plan(3, 2012, 6, 15, kPlainFormat),
     20000,
     300,
     1,
     true,
     {"--all"}},
    {"SettingsFromTheOptions", Plan(3, 2012, 6, 15, kPlainFormat), 9000, 250, 0.5, false, {"1"}},
    {"ZeroDistanceAndStepTakenAsTheWindowTakesThem",
     Plan(2, 2013, 12, 31, kPlainFormat),
     5000,
     0,
     0,
     false,
     {"--all"}},
    {"TerseSourceLayoutOverTheYearEnd",
     Plan(3, 2013, 12, 30, kTerseFormat),
     15000,
     330,
     2,
     true,
     {"--all"}},
};

void PrintTo(const EndToEndCase& c, std::ostream* out) { *out << c.name; }

class CliEndToEndTest : public testing::TestWithParam<EndToEndCase> {};

TEST_P(CliEndToEndTest, WritesTheWindowsFilesAndListsItsPasses) {
  const EndToEndCase& c = GetParam();
  TempFolder window("cli-window");
  TempFolder cli("cli-program");
  TempFolder scratch("cli-scratch");
  const auto records = WriteGeneratedSource(window, kSourceName, c.plan);
  WriteGeneratedSource(cli, kSourceName, c.plan);
  // A station on the record itself when the distance is 0, so that the 10 km taken for it holds a
  // pass.
  const TypedStation station = c.maxDist == 0 ? StationNear(records, c.stationRecord, 0, 0)
                                              : StationNear(records, c.stationRecord, 0.4, 0.3);

  AppSettings settings;
  settings.Latitude = station.lat;
  settings.Longitude = station.lon;
  settings.MaxDist = c.maxDist;
  settings.StepInt = c.step;
  std::vector<std::string> options;
  std::string ini;
  if (c.settingsInIni) {
    ini = "[Par]\r\nMaxDist= " + WithComma(Text(c.maxDist)) +
          "\r\nStepInt=" + WithComma(Text(c.step)) +
          "\r\nLatitude=" + WithComma(Text(station.lat)) +
          "\r\nLongitude=" + WithComma(Text(station.lon)) + "\r\n";
    cli.Write("tervane.ini", ini);
  } else {
    options = {"--lat", Text(station.lat), "--lon=" + Text(station.lon), "--max-dist",
               Text(c.maxDist)};
  }
  std::vector<std::int32_t> exports;
  for (const std::string& word : c.kmlPasses) {
    if (word != "--all") exports.push_back(std::stoi(word));
  }
  const WindowRun expected = RunWindowJobs(window, settings, exports);
  ASSERT_FALSE(expected.passLines.empty()) << "the case needs a pass to compare";

  const ProgramRun convert = RunVelmoraCli({"convert", kSourceName}, cli.Path(), scratch);
  EXPECT_EQ(0, convert.exitCode) << convert.err;
  EXPECT_EQ(expected.convertStatus, convert.out);
  EXPECT_EQ("", convert.err);
  EXPECT_EQ(window.Read("conv.dat"), cli.Read("conv.dat"));

  std::vector<std::string> passesWords = {"passes"};
  passesWords.insert(passesWords.end(), options.begin(), options.end());
  const ProgramRun passes = RunVelmoraCli(passesWords, cli.Path(), scratch);
  EXPECT_EQ(0, passes.exitCode) << passes.err;
  EXPECT_EQ(LinesText(expected.passLines), passes.out);
  EXPECT_EQ("", passes.err);

  std::vector<std::string> kmlWords = {"kml"};
  kmlWords.insert(kmlWords.end(), c.kmlPasses.begin(), c.kmlPasses.end());
  kmlWords.insert(kmlWords.end(), options.begin(), options.end());
  if (!c.settingsInIni) kmlWords.insert(kmlWords.end(), {"--step", Text(c.step)});
  const ProgramRun kml = RunVelmoraCli(kmlWords, cli.Path(), scratch);
  EXPECT_EQ(0, kml.exitCode) << kml.err;
  EXPECT_EQ(LinesText(expected.kmlNames), kml.out);
  EXPECT_EQ("", kml.err);
  for (const std::string& name : expected.kmlNames) {
    EXPECT_EQ(window.Read(name), cli.Read(name)) << name;
  }
  EXPECT_EQ(window.Read("log.dat"), cli.Read("log.dat"));

  // The sketch of the first and of the last pass is the tooltip's picture.
  for (const std::size_t number : {std::size_t{1}, expected.sketches.size()}) {
    std::vector<std::string> sketchWords = {"sketch", std::to_string(number), "--out", "pass.svg"};
    sketchWords.insert(sketchWords.end(), options.begin(), options.end());
    const ProgramRun sketch = RunVelmoraCli(sketchWords, cli.Path(), scratch);
    EXPECT_EQ(0, sketch.exitCode) << sketch.err;
    EXPECT_EQ("", sketch.out + sketch.err);
    EXPECT_EQ(expected.sketches[number - 1], cli.Read("pass.svg")) << "pass " << number;
  }

  // The settings file is the window's alone.
  if (c.settingsInIni) {
    EXPECT_EQ(ini, cli.Read("tervane.ini"));
  } else {
    EXPECT_FALSE(cli.Exists("tervane.ini"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliEndToEndTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EndToEndCase>& param) {
                           return std::string(param.param.name);
                         });

// A second export appends to log.dat, as the window's second export does.
TEST(CliEndToEndTest, KmlRunsAppendToTheLog) {
  TempFolder window("cli-window");
  TempFolder cli("cli-program");
  TempFolder scratch("cli-scratch");
  const trackgen::TrackPlan plan = Plan(3, 2012, 6, 15, kPlainFormat);
  const auto records = WriteGeneratedSource(window, kSourceName, plan);
  WriteGeneratedSource(cli, kSourceName, plan);
  const TypedStation station = StationNear(records, 20000, 0.4, 0.3);
  AppSettings settings;
  settings.Latitude = station.lat;
  settings.Longitude = station.lon;
  settings.MaxDist = 300;
  settings.StepInt = 1;
  const WindowRun expected = RunWindowJobs(window, settings, {1, 1});

  const std::vector<std::string> where = {"--lat",           Text(station.lat), "--lon",
                                          Text(station.lon), "--max-dist",      "300"};
  ASSERT_EQ(0, RunVelmoraCli({"convert", kSourceName}, cli.Path(), scratch).exitCode);
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> words = {"kml", "1"};
    words.insert(words.end(), where.begin(), where.end());
    const ProgramRun kml = RunVelmoraCli(words, cli.Path(), scratch);
    ASSERT_EQ(0, kml.exitCode) << kml.err;
  }
  EXPECT_EQ(window.Read("log.dat"), cli.Read("log.dat"));
  EXPECT_EQ(window.Read(expected.kmlNames[0]), cli.Read(expected.kmlNames[0]));
}

// The sketch file opens in a real SVG reader: rsvg-convert of librsvg turns it into a PNG of
// 400 by 400 pixels without an error.
TEST(CliEndToEndTest, SketchIsReadByAnSvgReader) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed";
  }
  TempFolder cli("cli-program");
  TempFolder scratch("cli-scratch");
  const auto records = WriteGeneratedSource(cli, kSourceName, Plan(3, 2012, 6, 15, kPlainFormat));
  const TypedStation station = StationNear(records, 9000, -0.3, 0.6);
  ASSERT_EQ(0, RunVelmoraCli({"convert", kSourceName}, cli.Path(), scratch).exitCode);
  const ProgramRun sketch =
      RunVelmoraCli({"sketch", "1", "--lat", Text(station.lat), "--lon", Text(station.lon),
                     "--max-dist", "250", "--out", scratch.File("pass.svg")},
                    cli.Path(), scratch);
  ASSERT_EQ(0, sketch.exitCode) << sketch.err;
  const std::string pngPath = scratch.File("pass.png");
  const std::string command = "rsvg-convert --format=png --output='" + pngPath + "' '" +
                              scratch.File("pass.svg") + "' 2>&1";
  ASSERT_EQ(0, std::system(command.c_str()));
  const std::string png = ReadWholeFile(pngPath);
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
  // The width and height of the PNG header, big-endian.
  EXPECT_EQ(std::string("\0\0\x01\x90\0\0\x01\x90", 8), png.substr(16, 8));
}

}  // namespace
}  // namespace velmora

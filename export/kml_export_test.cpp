// Tests of the KML export job: the file, the log lines and the report for a small track built
// in memory, the silent ends, the failures that must leave the file and the log untouched, and
// the file read back by GDAL's ogrinfo.
#include "export/kml_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_access.h"
#include "tests/support/full_disk.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_lines.h"
#include "time/month_names.h"

namespace velmora {

namespace {

constexpr char kFileName[] = "22_06_14_35_20.kml";

struct Sample {
  int day, month, year, hour, minute;
  float second;
  double lon, lat;
};

TrackTable MakeTrack(const std::vector<Sample>& samples) {
  TrackTable track;
  for (const Sample& s : samples) {
    TrackPoint point;
    point.Day = static_cast<std::int16_t>(s.day);
    point.Month = static_cast<std::int16_t>(s.month);
    point.Year = static_cast<std::int16_t>(s.year);
    point.Hour = static_cast<std::int16_t>(s.hour);
    point.Minute = static_cast<std::int16_t>(s.minute);
    point.Second = s.second;
    point.Lon = s.lon;
    point.Lat = s.lat;
    track.Append(point);
  }
  return track;
}

// A pass on 22 June 2012 whose closest point, number 3, is at 14:35:20; the fits use points 2
// to 5, and point 5 lies off the parabola of the first three, so the check fit differs.
const std::vector<Sample> kPassSamples = {{22, 6, 2012, 14, 35, 0, 29.6, 54.6},
                                          {22, 6, 2012, 14, 35, 10, 30.0, 55.0},
                                          {22, 6, 2012, 14, 35, 20, 30.5, 55.3},
                                          {22, 6, 2012, 14, 35, 30, 31.1, 55.5},
                                          {22, 6, 2012, 14, 35, 40, 31.9, 55.6}};

// The parabola through (0, y0), (10, y1), (20, y2), by Lagrange's formula.
double ThreePointParabola(double y0, double y1, double y2, double t) {
  return y0 * (t - 10) * (t - 20) / 200 - y1 * t * (t - 20) / 100 + y2 * t * (t - 10) / 200;
}

// The least-squares parabola of values at t = 0, 10, 20, 30, from the orthogonal polynomials
// of four equally spaced points: u = t / 10 - 1.5 and u^2 - 1.25.
double FourPointParabola(const double (&y)[4], double t) {
  const double u = t / 10 - 1.5;
  const double mean = (y[0] + y[1] + y[2] + y[3]) / 4;
  const double slope = (-1.5 * y[0] - 0.5 * y[1] + 0.5 * y[2] + 1.5 * y[3]) / 5;
  const double bend = (y[0] - y[1] - y[2] + y[3]) / 4;
  return mean + slope * u + bend * (u * u - 1.25);
}

// Great-circle distance in metres on the sphere of 6378.155 km, by the haversine formula.
double HaversineMetres(double lon1, double lat1, double lon2, double lat2) {
  const double toRadians = std::acos(-1.0) / 180;
  const double dLat = (lat2 - lat1) * toRadians;
  const double dLon = (lon2 - lon1) * toRadians;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::sin(dLon / 2) *
                       std::sin(dLon / 2);
  return 2 * std::asin(std::sqrt(h)) * 6378155;
}

// The text between two markers of a line, such as the coordinates of a placemark.
std::string Between(const std::string& line, const std::string& open, const std::string& close) {
  const std::size_t start = line.find(open);
  const std::size_t end = line.find(close);
  if (start != 0 || end == std::string::npos) return "<" + line + ">";
  return line.substr(open.size(), end - open.size());
}

class KmlExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    track = MakeTrack(kPassSamples);
    passes.Append(3);
    settings.StepInt = 1;
    settings.Longitude = 30.5;  // the station under the closest point
    settings.Latitude = 55.3;
    ASSERT_TRUE(log.Open(folder.File("log.dat")));
  }
  void Export(std::int32_t passNumber = 1) {
    outcome = ExportPassKml(passNumber, folder.Path(), settings, track, passes, log, host);
  }
  std::vector<std::string> KmlLines() const { return SplitLines(folder.Read(kFileName)); }
  std::vector<std::string> LogLines() const { return SplitLines(folder.Read("log.dat")); }
  // The names of the placemarks, in file order.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (const std::string& line : KmlLines()) {
      if (line.rfind("<name>", 0) == 0 && line.find(':') != std::string::npos) {
        labels.push_back(Between(line, "<name>", "</name>"));
      }
    }
    return labels;
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
  TrackTable track;
  PassTable passes;
  AppSettings settings;
  LogFile log;
  RecordingJobHost host;
  ExportOutcome outcome;
};

TEST_F(KmlExportTest, WritesThePassFileTheLogLinesAndTheReport) {
  Export();
  EXPECT_EQ(ExportOutcome::Result::kWritten, outcome.result);
  EXPECT_EQ(kFileName, outcome.fileName);
  EXPECT_TRUE(outcome.hasNearest);
  EXPECT_EQ("22 Jun 14:35:20.000", outcome.nearestLabel);
  EXPECT_TRUE(outcome.logged);

  EXPECT_EQ((std::vector<std::string>{kFileName, "log.dat"}), FolderEntries());
  const std::vector<std::string> lines = KmlLines();
  ASSERT_EQ(5u + 21 * 11 + 2, lines.size());
  const std::vector<std::string> head = {
      R"(<?xml version="1.0" encoding="UTF-8"?>)",
      R"(<kml xmlns="http://earth.google.com/kml/2.1">)",
      "<Document>",
      "<name>Lidar 22 Jun</name>",
      "<description>Lidar time</description>",
  };
  EXPECT_EQ(head, std::vector<std::string>(lines.begin(), lines.begin() + 5));
  EXPECT_EQ("</Document>", lines[lines.size() - 2]);
  EXPECT_EQ("</kml>", lines.back());
  for (const std::string& line : lines) {
    for (unsigned char c : line) EXPECT_LT(c, 128) << line;
  }

  // The placemark of the closest point itself, at offset 10.
  const std::vector<std::string> closest = {
      "<Placemark>",
      "<name>22 Jun 14:35:20.000</name>",
      "<Style>",
      "<LabelStyle>",
      "<scale>0.7</scale>",
      "</LabelStyle>",
      "</Style>",
      "<Point>",
      "<coordinates>30.5000,55.3000, 0</coordinates>",
      "</Point>",
      "</Placemark>",
  };
  EXPECT_EQ(closest,
            std::vector<std::string>(lines.begin() + 5 + 10 * 11, lines.begin() + 5 + 11 * 11));

  const std::vector<std::string> labels = Labels();
  ASSERT_EQ(21u, labels.size());
  const std::vector<std::string> logLines = LogLines();
  ASSERT_EQ(21u, logLines.size());
  const double lons[4] = {30.0, 30.5, 31.1, 31.9};
  const double lats[4] = {55.0, 55.3, 55.5, 55.6};
  double largestCheckMetres = 0;
  for (int k = 0; k <= 20; ++k) {
    const int second = 10 + k;
    const std::string label = "22 Jun 14:35:" + std::to_string(second) + ".000";
    EXPECT_EQ(label, labels[k]);

    const double lon = ThreePointParabola(lons[0], lons[1], lons[2], k);
    const double lat = ThreePointParabola(lats[0], lats[1], lats[2], k);
    double writtenLon = 0, writtenLat = 0;
    const std::string coordinates =
        Between(lines[5 + 11 * k + 8], "<coordinates>", "</coordinates>");
    ASSERT_EQ(2, std::sscanf(coordinates.c_str(), "%lf,%lf", &writtenLon, &writtenLat))
        << coordinates;
    EXPECT_EQ(", 0", coordinates.substr(coordinates.size() - 3)) << coordinates;
    EXPECT_NEAR(lon, writtenLon, 0.00005 + 1e-6) << label;
    EXPECT_NEAR(lat, writtenLat, 0.00005 + 1e-6) << label;

    // Label in columns 1 to 19, the fields from columns 29, 43 and 57.
    const std::string& line = logLines[k];
    ASSERT_GT(line.size(), 57u) << line;
    EXPECT_EQ(label + std::string(9, ' '), line.substr(0, 28));
    double loggedLon = 0, loggedLat = 0, loggedMetres = 0;
    EXPECT_NE(' ', line[28]) << line;
    EXPECT_EQ(' ', line[41]) << line;
    EXPECT_NE(' ', line[42]) << line;
    EXPECT_EQ(' ', line[55]) << line;
    EXPECT_NE(' ', line[56]) << line;
    ASSERT_EQ(1, std::sscanf(line.substr(28, 14).c_str(), "%lf", &loggedLon)) << line;
    ASSERT_EQ(1, std::sscanf(line.substr(42, 14).c_str(), "%lf", &loggedLat)) << line;
    ASSERT_EQ(1, std::sscanf(line.substr(56).c_str(), "%lf", &loggedMetres)) << line;
    EXPECT_NEAR(lon, loggedLon, 0.0005 + 1e-6) << line;
    EXPECT_NEAR(lat, loggedLat, 0.0005 + 1e-6) << line;
    const double checkMetres =
        HaversineMetres(lon, lat, FourPointParabola(lons, k), FourPointParabola(lats, k));
    largestCheckMetres = std::max(largestCheckMetres, checkMetres);
    EXPECT_NEAR(checkMetres, loggedMetres, 0.05 + 0.01) << line;
  }
  EXPECT_GT(largestCheckMetres, 100);  // the fourth point is off the parabola of the first three
  EXPECT_EQ("22 Jun 14:35:10.000         30.000        55.000        ", logLines[0].substr(0, 56));

  EXPECT_EQ((std::vector<std::string>{"Файл 22_06_14_35_20.kml cоздан",
                                      "Ближайшая точка 22 Jun 14:35:20.000", "Расст= 0.000 км"}),
            host.StatusLines());
  EXPECT_TRUE(host.messages[0].replace);
  EXPECT_EQ(1, settings.StepInt);
}

TEST_F(KmlExportTest, StepsGiveTheirInstants) {
  const struct {
    double step;
    std::size_t count;
    const char* second;  // label of the second instant
    const char* last;
  } cases[] = {
      {0.1, 201, "22 Jun 14:35:10.100", "22 Jun 14:35:30.000"},
      {3, 7, "22 Jun 14:35:13.000", "22 Jun 14:35:28.000"},
      {0, 21, "22 Jun 14:35:11.000", "22 Jun 14:35:30.000"},  // a zero step means 1
      {25, 1, "", "22 Jun 14:35:10.000"},
  };
  for (const auto& c : cases) {
    settings.StepInt = c.step;
    Export();
    const std::vector<std::string> labels = Labels();
    ASSERT_EQ(c.count, labels.size()) << "step " << c.step;
    EXPECT_EQ("22 Jun 14:35:10.000", labels.front()) << "step " << c.step;
    if (c.count > 1) {
      EXPECT_EQ(c.second, labels[1]) << "step " << c.step;
    }
    EXPECT_EQ(c.last, labels.back()) << "step " << c.step;
    EXPECT_EQ(c.step == 0 ? 1 : c.step, settings.StepInt);
  }
}

TEST_F(KmlExportTest, PassAcrossMidnightOf31December) {
  track = MakeTrack({{31, 12, 2011, 23, 59, 25, 100.0, -10.0},
                     {31, 12, 2011, 23, 59, 35, 100.4, -10.5},
                     {31, 12, 2011, 23, 59, 45, 100.8, -11.0},
                     {31, 12, 2011, 23, 59, 55, 101.2, -11.5},
                     {1, 1, 2012, 0, 0, 5, 101.6, -12.0},
                     {1, 1, 2012, 0, 0, 15, 102.0, -12.5}});
  passes.Clear();
  passes.Append(4);
  Export();

  const std::string name = "31_12_23_59_55.kml";
  ASSERT_TRUE(folder.Exists(name));
  EXPECT_EQ("<name>Lidar 31 Dec</name>", SplitLines(folder.Read(name))[3]);
  std::vector<std::string> labels;
  for (const std::string& line : SplitLines(folder.Read(name))) {
    if (line.rfind("<name>", 0) == 0 && line.find(':') != std::string::npos) {
      labels.push_back(Between(line, "<name>", "</name>"));
    }
  }
  ASSERT_EQ(21u, labels.size());
  EXPECT_EQ("31 Dec 23:59:45.000", labels[0]);
  EXPECT_EQ("31 Dec 23:59:59.000", labels[14]);
  EXPECT_EQ("01 Jan 00:00:00.000", labels[15]);
  EXPECT_EQ("01 Jan 00:00:05.000", labels[20]);
  EXPECT_EQ("Файл 31_12_23_59_55.kml cоздан", host.StatusLines()[0]);
}

TEST_F(KmlExportTest, LongitudesWestOf170AreWrittenWithinPlusMinus180) {
  for (std::int32_t i = 1; i <= track.TrackCount(); ++i) {
    track.Point(i).Lon = -174.0 - i;  // -175 to -179, all counted past 180 by the fits
  }
  Export();
  const std::vector<std::string> lines = KmlLines();
  ASSERT_EQ(5u + 21 * 11 + 2, lines.size());
  EXPECT_EQ("<coordinates>-176.0000,55.0000, 0</coordinates>", lines[5 + 8]);
  EXPECT_EQ("<coordinates>-178.0000,55.5000, 0</coordinates>", lines[5 + 20 * 11 + 8]);
  const std::vector<std::string> logLines = LogLines();
  ASSERT_EQ(21u, logLines.size());
  EXPECT_EQ("184.000", logLines[0].substr(28, 7));
  EXPECT_EQ("182.000", logLines[20].substr(28, 7));
}

TEST_F(KmlExportTest, OfEquallyNearInstantsTheFirstIsNamed) {
  // A satellite standing at 0, 0: the fits are exactly zero and every instant is equally far.
  for (std::int32_t i = 1; i <= track.TrackCount(); ++i) {
    track.Point(i).Lon = 0;
    track.Point(i).Lat = 0;
  }
  Export();
  ASSERT_EQ(3u, host.StatusLines().size());
  EXPECT_EQ("Ближайшая точка 22 Jun 14:35:10.000", host.StatusLines()[1]);
}

TEST_F(KmlExportTest, ExportingTwiceRewritesTheFileAndLogsTwoBlocks) {
  Export();
  const std::string first = folder.Read(kFileName);
  Export();
  EXPECT_EQ(first, folder.Read(kFileName));
  EXPECT_EQ((std::vector<std::string>{kFileName, "log.dat"}), FolderEntries());
  const std::vector<std::string> logLines = LogLines();
  ASSERT_EQ(42u, logLines.size());
  EXPECT_EQ(std::vector<std::string>(logLines.begin(), logLines.begin() + 21),
            std::vector<std::string>(logLines.begin() + 21, logLines.end()));
}

TEST_F(KmlExportTest, PassesTooNearTheEndsOfTheTrackEndSilently) {
  // Pass 0 stands before any click in the pass list; 1, 4 and 5 name the first point and the
  // last two, which lack a neighbour for the fits; 9 is beyond the pass table.
  passes.Clear();
  for (std::int32_t entry : {1, 4, 5}) passes.Append(entry);
  for (std::int32_t passNumber : {0, 1, 2, 3, 9}) {
    settings.StepInt = 0;
    host.statusText = "before";
    Export(passNumber);
    EXPECT_EQ(ExportOutcome::Result::kNoPass, outcome.result) << "pass " << passNumber;
    EXPECT_EQ("", outcome.fileName) << "pass " << passNumber;
    EXPECT_TRUE(host.messages.empty()) << "pass " << passNumber;
    EXPECT_EQ("before", host.statusText);
    EXPECT_EQ((std::vector<std::string>{"log.dat"}), FolderEntries()) << "pass " << passNumber;
    EXPECT_EQ(1, settings.StepInt) << "pass " << passNumber;  // replaced even so
  }
  EXPECT_EQ("", folder.Read("log.dat"));
}

TEST_F(KmlExportTest, AFailedWriteLeavesTheFileAndTheLog) {
  folder.Write(kFileName, "the earlier file");
  ASSERT_TRUE(log.WriteWholeLines("an earlier line\r\n"));
  // At the first byte, inside a placemark, and at the commit (the content is shorter).
  for (std::int64_t failAt : {std::int64_t{0}, std::int64_t{1000}, std::int64_t{1} << 40}) {
    FullDiskFileLayer fullDisk(".kml", failAt);
    host = RecordingJobHost();
    outcome = ExportPassKml(1, ProgramFolder(folder.Path(), fullDisk), settings, track, passes, log,
                            host);
    EXPECT_EQ(ExportOutcome::Result::kNotWritten, outcome.result) << failAt;
    EXPECT_EQ("нет места на диске", outcome.reason) << failAt;
    EXPECT_EQ((std::vector<std::string>{
                  "Не удалось записать файл 22_06_14_35_20.kml: нет места на диске"}),
              host.StatusLines())
        << failAt;
    EXPECT_EQ("the earlier file", folder.Read(kFileName)) << failAt;
    EXPECT_EQ((std::vector<std::string>{kFileName, "log.dat"}), FolderEntries()) << failAt;
    log.Flush();
    EXPECT_EQ("an earlier line\r\n", folder.Read("log.dat")) << failAt;
  }
}

TEST_F(KmlExportTest, AFileThatCannotBeCreatedIsReported) {
  outcome = ExportPassKml(1, folder.File("missing/"), settings, track, passes, log, host);
  EXPECT_EQ(ExportOutcome::Result::kNotCreated, outcome.result);
  EXPECT_EQ((std::vector<std::string>{
                "Не удалось создать файл 22_06_14_35_20.kml: файл или папка не найдены"}),
            host.StatusLines());
  EXPECT_EQ("", folder.Read("log.dat"));
}

TEST_F(KmlExportTest, ALogThatCannotBeWrittenDoesNotStopTheExport) {
  FullDiskFileLayer fullDisk("log.dat", 100);
  ASSERT_TRUE(log.Open(folder.File("log.dat"), LogFile::Start::kEmpty, fullDisk));
  Export();
  EXPECT_EQ(ExportOutcome::Result::kWritten, outcome.result);
  EXPECT_FALSE(outcome.logged);
  EXPECT_EQ("нет места на диске", outcome.reason);
  EXPECT_EQ(5u + 21 * 11 + 2, KmlLines().size());
  EXPECT_EQ((std::vector<std::string>{
                "Файл 22_06_14_35_20.kml cоздан", "Ближайшая точка 22 Jun 14:35:20.000",
                "Расст= 0.000 км", "Строки прохождения не записаны в log.dat: нет места на диске"}),
            host.StatusLines());
}

TEST_F(KmlExportTest, StepsThatGiveNoUsableInstant) {
  // A negative step: the document without points, and a report in place of the nearest point.
  settings.StepInt = -1;
  Export();
  EXPECT_EQ(ExportOutcome::Result::kWritten, outcome.result);
  EXPECT_FALSE(outcome.hasNearest);
  EXPECT_EQ(
      (std::vector<std::string>{R"(<?xml version="1.0" encoding="UTF-8"?>)",
                                R"(<kml xmlns="http://earth.google.com/kml/2.1">)", "<Document>",
                                "<name>Lidar 22 Jun</name>",
                                "<description>Lidar time</description>", "</Document>", "</kml>"}),
      KmlLines());
  EXPECT_EQ((std::vector<std::string>{"Файл 22_06_14_35_20.kml cоздан",
                                      "Шаг интерполяции отрицательный: точек нет"}),
            host.StatusLines());
  EXPECT_EQ("", folder.Read("log.dat"));

  // A step whose instants cannot be counted in 32 bits: nothing is written.
  std::filesystem::remove(folder.File(kFileName));
  settings.StepInt = 1e-9;
  host = RecordingJobHost();
  Export();
  EXPECT_EQ(ExportOutcome::Result::kStepTooSmall, outcome.result);
  EXPECT_EQ(kFileName, outcome.fileName);
  EXPECT_EQ((std::vector<std::string>{
                "Шаг интерполяции слишком мал: файл 22_06_14_35_20.kml не записан"}),
            host.StatusLines());
  EXPECT_EQ((std::vector<std::string>{"log.dat"}), FolderEntries());
}

TEST_F(KmlExportTest, APassThatCannotBeFittedWritesNothing) {
  track.Point(3).Lon = 1.7e308;  // the sums of the fit overflow
  Export();
  EXPECT_EQ(ExportOutcome::Result::kNotFitted, outcome.result);
  EXPECT_EQ((std::vector<std::string>{
                "Прохождение не удаётся аппроксимировать: файл 22_06_14_35_20.kml не записан"}),
            host.StatusLines());
  EXPECT_EQ((std::vector<std::string>{"log.dat"}), FolderEntries());
  EXPECT_EQ("", folder.Read("log.dat"));
}

TEST(PointLabelTest, Pieces) {
  const struct {
    CalendarTime time;
    const char* label;
  } cases[] = {
      {{2012, 6, 22, 14, 35, 20.0f}, "22 Jun 14:35:20.000"},
      {{2012, 1, 1, 0, 0, 0.125f}, "01 Jan 00:00:00.125"},
      {{2011, 12, 31, 23, 59, 59.5f}, "31 Dec 23:59:59.500"},
      {{2012, 0, 5, 9, 7, 3.25f}, "05 ??? 09:07:03.250"},  // a month the source did not name
  };
  for (const auto& c : cases) EXPECT_EQ(c.label, PointLabel(c.time)) << c.label;
}

// GDAL reads the file back as 21 points; skipped where GDAL's tools are not installed.
TEST_F(KmlExportTest, OgrinfoReadsThePoints) {
  if (std::system("command -v ogrinfo > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ogrinfo is not installed";
  }
  Export();
  const std::string command = "ogrinfo -ro -al '" + folder.File(kFileName) + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string output;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  EXPECT_EQ(0, ::pclose(pipe)) << output;

  EXPECT_NE(std::string::npos, output.find("Feature Count: 21")) << output;
  int points = 0;
  for (std::size_t at = output.find("POINT"); at != std::string::npos;
       at = output.find("POINT", at + 1)) {
    ++points;
  }
  EXPECT_EQ(21, points) << output;
  EXPECT_NE(std::string::npos, output.find("Name (String) = 22 Jun 14:35:10.000")) << output;
  EXPECT_NE(std::string::npos, output.find("POINT Z (30.5 55.3 0)")) << output;
}

}  // namespace

}  // namespace velmora

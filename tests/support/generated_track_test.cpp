// The three jobs on a generated ground track of a few days: the import takes every record in
// each layout the generator writes, conv.dat loads back into the generated values, and a pass
// over the station is found and exported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "common/log_file.h"
#include "export/kml_export.h"
#include "passes/pass_search.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/track_generator.h"
#include "time/month_names.h"
#include "track/track_file.h"
#include "track/track_point.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

using trackgen::DayStyle;
using trackgen::GeneratedRecord;
using trackgen::TrackFormat;
using trackgen::TrackPlan;

constexpr const char* kSourceName = "track.txt";

std::vector<GeneratedRecord> WriteSource(const TempFolder& folder, const TrackPlan& plan) {
  std::vector<GeneratedRecord> records;
  std::ofstream out(folder.File(kSourceName), std::ios::binary);
  trackgen::WriteTrack(plan, out, &records);
  return records;
}

// A decimal text as a whole number of units of its `decimals`-th decimal, the further decimals
// cut off, as the import cuts them.
std::int64_t CutUnits(const std::string& text, int decimals) {
  const bool negative = text[0] == '-';
  std::int64_t units = 0;
  int decimalsSeen = -1;
  for (char c : text.substr(negative ? 1 : 0)) {
    if (c == '.') {
      decimalsSeen = 0;
      continue;
    }
    if (decimalsSeen == decimals) break;
    units = units * 10 + (c - '0');
    if (decimalsSeen >= 0) ++decimalsSeen;
  }
  for (; decimalsSeen < decimals; ++decimalsSeen) units *= 10;
  return negative ? -units : units;
}

// The point that conv.dat should give back for a record: the date and time as written,
// latitude and longitude cut to four decimals, the altitude cut to four and then rounded to
// three, a half away from zero. Dividing the exact whole number of units by the exact power of
// ten gives the double nearest to the decimal, as reading its text does.
TrackPoint ExpectedPoint(const GeneratedRecord& record) {
  static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::istringstream time(record.time);
  int day = 0, year = 0;
  std::string month, clock;
  time >> day >> month >> year >> clock;
  TrackPoint point;
  point.Day = static_cast<std::int16_t>(day);
  point.Month = static_cast<std::int16_t>(kMonths.find(month) / 3 + 1);
  point.Year = static_cast<std::int16_t>(year);
  point.Hour = static_cast<std::int16_t>(std::stoi(clock.substr(0, 2)));
  point.Minute = static_cast<std::int16_t>(std::stoi(clock.substr(3, 2)));
  point.Second = static_cast<float>(static_cast<double>(CutUnits(clock.substr(6), 3)) / 1000);
  point.Lat = static_cast<double>(CutUnits(record.lat, 4)) / 10000;
  point.Lon = static_cast<double>(CutUnits(record.lon, 4)) / 10000;
  const std::int64_t aux4 = CutUnits(record.aux, 4);
  const std::int64_t aux3 = aux4 < 0 ? -((-aux4 + 5) / 10) : (aux4 + 5) / 10;
  point.Aux = static_cast<double>(aux3) / 1000;
  return point;
}

// "" when the loaded point holds the expected values, else what differs.
std::string Difference(const TrackPoint& want, const TrackPoint& got) {
  std::ostringstream out;
  out.precision(17);
  const auto field = [&out](const char* name, auto a, auto b) {
    if (a != b) out << name << " " << b << " instead of " << a << "; ";
  };
  field("Day", want.Day, got.Day);
  field("Month", want.Month, got.Month);
  field("Year", want.Year, got.Year);
  field("Hour", want.Hour, got.Hour);
  field("Minute", want.Minute, got.Minute);
  field("Second", want.Second, got.Second);
  field("Lon", want.Lon, got.Lon);
  field("Lat", want.Lat, got.Lat);
  field("Aux", want.Aux, got.Aux);
  return out.str();
}

TEST(GeneratedTrackTest, ImportTakesEveryRecordAndConvDatLoadsBackInEachLayout) {
  struct Case {
    const char* layout;
    TrackFormat format;
  };
  const Case cases[] = {
      {"blank-padded day, six decimals", {DayStyle::kBlankPadded, 6, 3, 12}},
      {"zero-padded day, three decimals", {DayStyle::kZeroPadded, 3, 6, 10}},
      {"one-digit day after the line feed, single blanks", {DayStyle::kUnpadded, 5, 4, 1}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    TrackPlan plan;
    plan.days = 2;  // 30 June and 1 July: a month turns and a day has one digit
    plan.startYear = 2012;
    plan.startMonth = 6;
    plan.startDay = 30;
    plan.seed = 11;
    plan.format = c.format;
    const std::vector<GeneratedRecord> records = WriteSource(folder, plan);

    RecordingJobHost importHost;
    ConvertTrajectory(folder.File(kSourceName), folder.Path(), importHost);
    const std::vector<std::string> converted = {
        "Запись файла в нормальный вид",
        "Количество записей= " + std::to_string(records.size()),
        "Файл conv.dat записан",
    };
    EXPECT_EQ(converted, importHost.StatusLines()) << c.layout;

    TrackTable track;
    RecordingJobHost loadHost;
    ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(folder.Path(), track, loadHost)) << c.layout;
    ASSERT_EQ(static_cast<std::int32_t>(records.size()), track.TrackCount()) << c.layout;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::int32_t index = static_cast<std::int32_t>(i) + 1;
      const std::string difference = Difference(ExpectedPoint(records[i]), track.Point(index));
      ASSERT_EQ("", difference) << c.layout << ", point " << index << ": " << records[i].time << " "
                                << records[i].lat << " " << records[i].lon << " " << records[i].aux;
    }
  }
}

// Counts the non-overlapping occurrences of a piece of text.
std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

TEST(GeneratedTrackTest, PassOverTheStationIsFoundAndExported) {
  TempFolder folder;
  TrackPlan plan;
  plan.days = 3;
  plan.seed = 5;
  const std::vector<GeneratedRecord> records = WriteSource(folder, plan);
  RecordingJobHost host;
  ConvertTrajectory(folder.File(kSourceName), folder.Path(), host);

  // The station stands right under a point in the middle of the track (as conv.dat holds it),
  // so that point is the closest approach of its pass.
  TrackTable track;
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(folder.Path(), track, host));
  const std::int32_t overhead = track.TrackCount() / 2;
  AppSettings settings;
  settings.MaxDist = 100;
  settings.StepInt = 0.1;
  settings.Latitude = track.Point(overhead).Lat;
  settings.Longitude = track.Point(overhead).Lon;

  PassTable passes;
  FindPasses(folder.Path(), settings, track, passes, host);
  ASSERT_EQ(static_cast<std::int32_t>(records.size()), track.TrackCount());
  std::int32_t passNumber = 0;
  for (std::int32_t n = 1; n <= passes.PassCount(); ++n) {
    if (passes.Entry(n) == overhead) passNumber = n;
  }
  ASSERT_NE(0, passNumber) << "no pass at point " << overhead << " among " << passes.PassCount();
  EXPECT_EQ("Выберите прохождение", host.StatusLines().back());
  EXPECT_EQ(static_cast<std::size_t>(passes.PassCount()), host.passLines.size());

  // The closest point's time names the file and labels the nearest instant, which is the
  // resampled point at that time, right over the station.
  const GeneratedRecord& closest = records[static_cast<std::size_t>(overhead) - 1];
  const TrackPoint expected = ExpectedPoint(closest);
  char fileName[64];
  std::snprintf(fileName, sizeof fileName, "%02d_%02d_%02d_%02d_%02d.kml", expected.Day,
                expected.Month, expected.Hour, expected.Minute, static_cast<int>(expected.Second));
  char label[64];
  std::snprintf(label, sizeof label, "%02d %s %s", expected.Day,
                closest.time.substr(closest.time.size() - 21, 3).c_str(),
                closest.time.substr(closest.time.size() - 12).c_str());

  LogFile log;
  ASSERT_TRUE(log.Open(folder.File("log.dat")));
  RecordingJobHost exportHost;
  ExportPassKml(passNumber, folder.Path(), settings, track, passes, log, exportHost);
  log.Close();
  const std::vector<std::string> reported = {
      std::string("Файл ") + fileName + " cоздан",
      std::string("Ближайшая точка ") + label,
      "Расст= 0.000 км",
  };
  EXPECT_EQ(reported, exportHost.StatusLines());
  ASSERT_TRUE(folder.Exists(fileName));
  const std::string kml = folder.Read(fileName);
  EXPECT_EQ(201u, Occurrences(kml, "<Placemark>"));
  EXPECT_EQ(201u, Occurrences(kml, "</Placemark>\r\n"));
  EXPECT_EQ(201u, Occurrences(folder.Read("log.dat"), "\r\n"));
}

}  // namespace

}  // namespace velmora

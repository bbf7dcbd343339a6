// Many stations on one track: each station's passes are those the window's search lists for it
// alone, station after station in the file's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "cli/pass_columns.h"
#include "common/app_settings.h"
#include "passes/pass_search.h"
#include "passes/station_search.h"
#include "tests/support/recording_job_host.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

struct StationCase {
  std::string csvName;  // as the file writes it
  std::string name;     // as read
  int record;           // near which track point
  std::string maxDistCell;
  double maxDist;  // the distance the search works with
};

class CliStationsTest : public testing::Test {
 protected:
  void SetUp() override {
    trackgen::TrackPlan plan;
    plan.days = 3;
    records_ = WriteGeneratedSource(folder_, "track.txt", plan);
    RecordingJobHost host;
    ConvertTrajectory(folder_.File("track.txt"), ProgramFolder(folder_.Path()), host);
    ASSERT_TRUE(folder_.Exists("conv.dat"));
  }

  // The window's pass list for one station.
  std::vector<std::string> WindowLines(double lat, double lon, double maxDist) const {
    AppSettings settings;
    settings.Latitude = lat;
    settings.Longitude = lon;
    settings.MaxDist = maxDist;
    TrackTable track;
    PassTable passes;
    RecordingJobHost host;
    FindPasses(ProgramFolder(folder_.Path()), settings, track, passes, host);
    return host.passLines;
  }

  double Lat(int record) const { return std::stod(records_.at(record).lat) + 0.25; }
  double Lon(int record) const { return std::stod(records_.at(record).lon) - 0.5; }

  TempFolder folder_{"cli-stations"};
  TempFolder scratch_{"cli-scratch"};
  std::vector<trackgen::GeneratedRecord> records_;
};

TEST_F(CliStationsTest, EachStationListsTheWindowsPassesForItAlone) {
  const std::vector<StationCase> stations = {
      {"\"Обнинск, ИЭМ\"", "Обнинск, ИЭМ", 20000, "300", 300},
      {"south", "south", 9000, "", 200},  // the distance of --max-dist
      {"\"far \"\"pole\"\"\"", "far \"pole\"", 0, "0", 10},
  };
  // Byte order mark, CR LF and LF, a blank line, blanks around numbers.
  std::string csv = "\xEF\xBB\xBFname,latitude,longitude,max_dist_km\r\n";
  for (const StationCase& station : stations) {
    const bool pole = station.record == 0;
    csv += station.csvName + "," +
           (pole ? std::string("-89.5") : std::to_string(Lat(station.record))) + ", " +
           (pole ? std::string("0") : std::to_string(Lon(station.record))) + "," +
           station.maxDistCell + "\n\r\n";
  }
  folder_.Write("stations.csv", csv);

  const ProgramRun run = RunVelmoraCli(
      {"passes", "--stations", "stations.csv", "--max-dist", "200"}, folder_.Path(), scratch_);
  ASSERT_EQ(0, run.exitCode) << run.err;
  std::string expected;
  std::size_t lineCount = 0;
  for (const StationCase& station : stations) {
    const bool pole = station.record == 0;
    const double lat = pole ? -89.5 : std::stod(std::to_string(Lat(station.record)));
    const double lon = pole ? 0 : std::stod(std::to_string(Lon(station.record)));
    const std::vector<std::string> lines = WindowLines(lat, lon, station.maxDist);
    if (!pole) {
      EXPECT_FALSE(lines.empty()) << station.name;
    }
    lineCount += lines.size();
    expected += "# " + station.name + "\n" + LinesText(lines);
  }
  EXPECT_GT(lineCount, 1u);
  EXPECT_EQ(expected, run.out);
  EXPECT_EQ("", run.err);
}

// The rows of many stations carry each pass's details as its station's search gives them.
TEST_F(CliStationsTest, RowsOfManyStationsCarryTheDetailsOfTheirPasses) {
  TrackTable track;
  RecordingJobHost host;
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(ProgramFolder(folder_.Path()), track, host));
  const LatitudeLongitudeCells cells(track);
  std::vector<StationPasses> stations;
  for (int record = 1000; record < 25000; record += 400) {
    const Station station{Lat(record), Lon(record), 350};
    stations.push_back(
        {"s" + std::to_string(record), station, FindStationPasses(track, cells, station)});
  }
  const std::vector<PassRow> rows = PassRows(stations, track);
  ASSERT_GT(rows.size(), 200u);
  std::size_t i = 0;
  for (const StationPasses& station : stations) {
    const Station conditions{station.station.latitude, station.station.longitude, 350};
    for (const FoundPass& pass : station.passes) {
      const PassRow& row = rows.at(i++);
      ASSERT_EQ(&pass, row.pass);
      const PassDetails expected = DescribePass(track, pass.trackIndex, conditions);
      EXPECT_EQ(expected.trackIndex, row.details.trackIndex);
      EXPECT_EQ(expected.signedDistanceKm, row.details.signedDistanceKm);
      EXPECT_EQ(expected.direction, row.details.direction);
      EXPECT_EQ(expected.range.start.mjd, row.details.range.start.mjd);
      EXPECT_EQ(expected.range.end.mjd, row.details.range.end.mjd);
      EXPECT_EQ(expected.sunElevation, row.details.sunElevation);
      EXPECT_EQ(expected.aux, row.details.aux);
    }
  }
  EXPECT_EQ(rows.size(), i);
}

}  // namespace
}  // namespace velmora

// The station search of many stations: its cells of latitude and longitude give the candidates
// of the pass search, and each station's passes are those the window's search lists for it.
#include "passes/station_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "passes/latitude_longitude_cells.h"
#include "passes/pass_search.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/track_generator.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

// A converted three-day track and stations near its points.
class StationSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    trackgen::TrackPlan plan;
    plan.days = 3;
    std::uint64_t bytes = 0;
    std::string error;
    ASSERT_TRUE(trackgen::WriteTrackFile(plan, folder_.File("track.txt"), bytes, error)) << error;
    trackgen::TrackGenerator generator(plan);
    trackgen::GeneratedRecord record;
    while (generator.Next(record)) records_.push_back(record);
    RecordingJobHost host;
    ConvertTrajectory(folder_.File("track.txt"), ProgramFolder(folder_.Path()), host);
    ASSERT_TRUE(folder_.Exists("conv.dat"));
  }

  double Lat(int record) const { return std::stod(records_.at(record).lat) + 0.25; }
  double Lon(int record) const { return std::stod(records_.at(record).lon) - 0.5; }

  TempFolder folder_{"station-search"};
  std::vector<trackgen::GeneratedRecord> records_;
};

// The station search the many-station run uses finds what FindPasses finds, in a loaded track.
TEST_F(StationSearchTest, StationSearchFindsWhatTheWindowsSearchFinds) {
  for (const int record : {3000, 9000, 20000}) {
    AppSettings settings;
    settings.Latitude = Lat(record);
    settings.Longitude = Lon(record);
    settings.MaxDist = 350;
    TrackTable track;
    PassTable passes;
    RecordingJobHost host;
    FindPasses(ProgramFolder(folder_.Path()), settings, track, passes, host);
    const Station station{settings.Latitude, settings.Longitude, settings.MaxDist};
    const LatitudeLongitudeCells cells(track);
    for (const std::vector<FoundPass>& found :
         {FindStationPasses(track, station), FindStationPasses(track, cells, station)}) {
      ASSERT_EQ(static_cast<std::size_t>(passes.PassCount()), found.size());
      ASSERT_FALSE(found.empty());
      for (std::size_t i = 0; i < found.size(); ++i) {
        const auto number = static_cast<std::int32_t>(i + 1);
        EXPECT_EQ(number, found[i].number);
        EXPECT_EQ(passes.Entry(number), found[i].trackIndex);
        EXPECT_EQ(host.passLines[i], found[i].line);
        EXPECT_LE(found[i].stretch.first, found[i].trackIndex);
        EXPECT_GE(found[i].stretch.last, found[i].trackIndex);
      }
    }
  }
}

// The cells give the search's own candidates, near the poles and for points off the sphere too.
TEST_F(StationSearchTest, LatitudeLongitudeCellsGiveTheSearchsCandidates) {
  TrackTable track;
  RecordingJobHost host;
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(ProgramFolder(folder_.Path()), track, host));
  track.Point(100).Lat = 95;  // no latitude of the sphere: the search measures it all the same
  track.Point(101).Lat = std::nan("");
  track.Point(102).Lon = 361.5;  // beyond a turn of longitude, still measured
  track.Point(103).Lon = -200;
  const LatitudeLongitudeCells cells(track);
  const struct {
    double lon, lat;
  } stations[] = {{Lon(9000), Lat(9000)},
                  {0, 89.9},
                  {120, -88.5},
                  {-179.9, 2.99},
                  {10, 0},
                  {track.Point(100).Lon, 89.5},
                  {Lon(20000), Lat(20000)},
                  {track.Point(102).Lon - 360, track.Point(102).Lat},
                  {track.Point(103).Lon + 360, track.Point(103).Lat},
                  {179.95, Lat(3000)}};
  for (const auto& s : stations) {
    const std::vector<PassCandidate> expected = FindCandidates(track, {s.lat, s.lon});
    const std::vector<PassCandidate> got = cells.Candidates({s.lat, s.lon});
    ASSERT_EQ(expected.size(), got.size()) << s.lat;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(expected[i].trackIndex, got[i].trackIndex);
      EXPECT_EQ(expected[i].time, got[i].time);
      EXPECT_EQ(expected[i].angle, got[i].angle);
    }
  }
}

}  // namespace
}  // namespace velmora

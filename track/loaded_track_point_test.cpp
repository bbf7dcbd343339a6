// The loaded track point is, bit for bit, the point LoadTrack gives after the track's text has
// been written and converted: for random ground points, and for values whose rounding to six and
// then to four (or three) decimals falls on a half.
#include "track/loaded_track_point.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/recorded_points.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

struct Record {
  TrackInstant instant;
  RecordedGroundPoint point;
};

TEST(LoadedTrackPointTest, ThePointLoadTrackGivesAfterTheTextAndConvDat) {
  SourceTrackTitle title;
  title.satellite = "TEST SAT";
  title.catalogNumber = 99999;
  title.epochUtc = "2026-12-31T12:00:00.000Z";
  title.model = "SGP4";
  title.span.startSeconds = 1798761600;  // 2027-01-01T00:00:00Z
  title.span.days = 1;
  title.span.stepSeconds = 10;

  std::vector<Record> records;
  TrackInstant instant = TrackInstant::At(title.span.startSeconds);
  const double edges[][3] = {
      {0.00005, -0.00005, 0.0005},
      {-0.0000004, 0.0000004, -0.0000005},
      {12.34565, -12.34565, 400.1235},
      {89.99995, -179.99995, 35786.0005},
      {-90, 180, 0},
      {45.123449999, 100.000050001, 1e5 + 0.0015},
      {0.1 + 0.2, -(0.1 + 0.2), 7.0E-7},
      {-33.33335, 33.33335, -0.0015},
  };
  for (const auto& edge : edges) {
    records.push_back({instant, Recorded(edge[0], edge[1], edge[2])});
    instant.Advance(title.span.stepSeconds);
  }
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> lat(-90, 90);
  std::uniform_real_distribution<double> lon(-180, 180);
  std::uniform_real_distribution<double> height(-50, 45000);
  while (records.size() < 8000) {
    records.push_back({instant, Recorded(lat(random), lon(random), height(random))});
    instant.Advance(title.span.stepSeconds);
  }

  TempFolder folder("loaded-point");
  SourceTrackWriter writer(folder.File("track.txt"));
  ASSERT_TRUE(writer.Open(title)) << writer.Error();
  for (const Record& record : records) ASSERT_TRUE(writer.Append(record.instant, record.point));
  ASSERT_TRUE(writer.Commit()) << writer.Error();
  RecordingJobHost host;
  const ProgramFolder programFolder(folder.Path());
  ConvertTrajectory(folder.File("track.txt"), programFolder, host);
  TrackTable track;
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(programFolder, track, host));
  ASSERT_EQ(static_cast<std::int32_t>(records.size()), track.TrackCount());

  for (std::size_t i = 0; i < records.size(); ++i) {
    const TrackPoint expected = track.Point(static_cast<std::int32_t>(i + 1));
    const TrackPoint got = LoadedTrackPoint(records[i].instant, records[i].point);
    SCOPED_TRACE("record " + std::to_string(i + 1));
    EXPECT_EQ(expected.Day, got.Day);
    EXPECT_EQ(expected.Month, got.Month);
    EXPECT_EQ(expected.Year, got.Year);
    EXPECT_EQ(expected.Hour, got.Hour);
    EXPECT_EQ(expected.Minute, got.Minute);
    EXPECT_EQ(expected.Second, got.Second);
    EXPECT_EQ(expected.Lon, got.Lon);
    EXPECT_EQ(expected.Lat, got.Lat);
    EXPECT_EQ(expected.Aux, got.Aux);
  }
}

}  // namespace
}  // namespace velmora

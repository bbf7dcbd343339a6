// Checks of a search's passes against the search of the loaded track, for the tests of the
// searches that never hold a track whole.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "passes/pass_details.h"
#include "passes/station_search.h"
#include "passes/streamed_pass_search.h"
#include "passes/sun_elevation.h"
#include "track/track_point.h"

namespace velmora {

inline void ExpectSameRangeEnd(const RangeEnd& expected, const RangeEnd& got) {
  EXPECT_EQ(expected.mjd, got.mjd);
  EXPECT_EQ(expected.crossing, got.crossing);
}

struct PassCounts {
  std::size_t passes = 0;
  std::size_t endsWithoutCrossing = 0;
};

// Every station's passes (`passes`, by station) against those the loaded track's search and
// DescribePass give, field by field and bit for bit. Gives the number of passes and of passes
// that end at the edge of the track or a gap rather than by crossing the range.
inline PassCounts ExpectPassesOfLoadedSearch(const TrackTable& track,
                                             const std::vector<Station>& stations,
                                             const std::vector<std::vector<StreamedPass>>& passes) {
  SunEphemeris sun;  // the sun's elevations as the streamed search takes them
  PassCounts counts;
  EXPECT_EQ(stations.size(), passes.size());
  for (std::size_t s = 0; s < std::min(stations.size(), passes.size()); ++s) {
    SCOPED_TRACE("station " + std::to_string(s));
    const std::vector<FoundPass> expected = FindStationPasses(track, stations[s]);
    const std::vector<StreamedPass>& got = passes[s];
    EXPECT_EQ(expected.size(), got.size());
    for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
      const FoundPass& want = expected[i];
      const StreamedPass& have = got[i];
      EXPECT_EQ(want.number, have.found.number);
      EXPECT_EQ(want.trackIndex, have.found.trackIndex);
      EXPECT_EQ(want.angle, have.found.angle);
      EXPECT_EQ(want.line, have.found.line);
      EXPECT_EQ(want.stretch.first, have.found.stretch.first);
      EXPECT_EQ(want.stretch.last, have.found.stretch.last);
      const PassDetails details = DescribePass(track, want.trackIndex, stations[s], &sun);
      EXPECT_EQ(details.trackIndex, have.details.trackIndex);
      EXPECT_EQ(details.closestMjd, have.details.closestMjd);
      EXPECT_EQ(details.angle, have.details.angle);
      EXPECT_EQ(details.distanceKm, have.details.distanceKm);
      EXPECT_EQ(details.side, have.details.side);
      EXPECT_EQ(details.signedDistanceKm, have.details.signedDistanceKm);
      EXPECT_EQ(details.direction, have.details.direction);
      ExpectSameRangeEnd(details.range.start, have.details.range.start);
      ExpectSameRangeEnd(details.range.end, have.details.range.end);
      EXPECT_EQ(details.range.seconds, have.details.range.seconds);
      EXPECT_EQ(details.sunElevation, have.details.sunElevation);
      EXPECT_EQ(details.sunClass, have.details.sunClass);
      EXPECT_EQ(details.aux, have.details.aux);
      const TrackPoint& closest = track.Point(want.trackIndex);
      EXPECT_EQ(closest.Lat, have.closest.Lat);
      EXPECT_EQ(closest.Lon, have.closest.Lon);
      EXPECT_EQ(closest.Second, have.closest.Second);
      ++counts.passes;
      if (!details.range.start.crossing || !details.range.end.crossing)
        ++counts.endsWithoutCrossing;
    }
  }
  return counts;
}

}  // namespace velmora

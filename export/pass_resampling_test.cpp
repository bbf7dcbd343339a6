// Tests of the pass resampling: the count of instants per step, the fits through the track
// points, the unwrapping of longitudes near the 180 degree meridian and the check fit.
#include "export/pass_resampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velmora {

namespace {

// A track on 22 June 2012 with one point every 10 seconds from 14:35:00, points 1, 2, ...
TrackTable TenSecondTrack(const std::vector<double>& lons, const std::vector<double>& lats) {
  TrackTable track;
  for (std::size_t i = 0; i < lons.size(); ++i) {
    const int secondOfHour = 35 * 60 + 10 * static_cast<int>(i);
    TrackPoint point;
    point.Day = 22;
    point.Month = 6;
    point.Year = 2012;
    point.Hour = 14;
    point.Minute = static_cast<std::int16_t>(secondOfHour / 60);
    point.Second = static_cast<float>(secondOfHour % 60);
    point.Lon = lons[i];
    point.Lat = lats[i];
    track.Append(point);
  }
  return track;
}

// The instants of the pass whose closest point is `closestIndex`, as the export takes them.
std::vector<ResampledPoint> ResamplePass(const TrackTable& track, std::int32_t closestIndex,
                                         double stepSeconds) {
  std::int32_t intervals = 0;  // a negative step has none, whatever its size
  if (stepSeconds >= 0) {
    EXPECT_TRUE(ResampleIntervalCount(stepSeconds, intervals)) << stepSeconds;
  }
  std::vector<ResampledPoint> points;
  ResampleInstants(FitPass(track, closestIndex), intervals, stepSeconds,
                   [&points](const ResampledPoint& point) {
                     points.push_back(point);
                     return true;
                   });
  return points;
}

const TrackTable kTrack =
    TenSecondTrack({30.0, 30.8, 31.9, 33.4, 35.0}, {55.0, 55.9, 56.5, 56.8, 56.9});

TEST(ResamplePassTest, InstantsPerStep) {
  const struct {
    double step;
    std::size_t count;
    double lastOffset;
  } cases[] = {{1, 21, 20}, {0.1, 201, 200 * 0.1}, {3, 7, 18},
               {25, 1, 0},  {20, 2, 20},           {std::numeric_limits<double>::infinity(), 1, 0},
               {-1, 0, 0},  {-1e-30, 0, 0}};
  for (const auto& c : cases) {
    const std::vector<ResampledPoint> points = ResamplePass(kTrack, 3, c.step);
    ASSERT_EQ(c.count, points.size()) << "step " << c.step;
    if (points.empty()) continue;
    const double start = points[0].time;
    EXPECT_EQ(0, points[0].offset) << "step " << c.step;
    EXPECT_EQ(c.lastOffset, points.back().offset) << "step " << c.step;
    for (std::size_t k = 1; k < points.size(); ++k) {
      EXPECT_EQ(static_cast<double>(k) * c.step, points[k].offset) << "step " << c.step;
      EXPECT_EQ(start + points[k].offset / 86400, points[k].time) << "step " << c.step;
    }
  }
}

TEST(ResamplePassTest, IntervalCountMustFitA32BitInteger) {
  const struct {
    double step;
    bool fits;
    std::int32_t count;
  } cases[] = {{1, true, 20},
               {0.1, true, 200},
               {7, true, 2},
               {-3, true, -7},  // rounded down
               {1e-8, true, 2000000000},
               {20.0 / 2147483647.0, true, 2147483647},
               {1e-9, false, 0},
               {-1e-9, false, 0},
               {0, false, 0},
               {std::numeric_limits<double>::quiet_NaN(), false, 0}};
  for (const auto& c : cases) {
    std::int32_t count = -99;
    EXPECT_EQ(c.fits, ResampleIntervalCount(c.step, count)) << "step " << c.step;
    EXPECT_EQ(c.fits ? c.count : -99, count) << "step " << c.step;
  }
}

// The offsets of the samples come from differences of MJDs near 56100, whose last bit is about
// 6e-7 s; at the 0.1 degree per second of the fixture that moves a fitted position by about 1e-7
// degree, far below the 0.0001 degree that the KML file prints.
constexpr double kSampleTimeTolerance = 1e-6;  // degrees

TEST(ResamplePassTest, FitOfThreePassesThroughTheTrackPoints) {
  const std::vector<ResampledPoint> points = ResamplePass(kTrack, 3, 10);
  ASSERT_EQ(3u, points.size());
  for (int k = 0; k < 3; ++k) {
    const TrackPoint& point = kTrack.Point(2 + k);
    EXPECT_NEAR(point.Lon, points[k].lon, kSampleTimeTolerance) << "offset " << points[k].offset;
    EXPECT_NEAR(point.Lat, points[k].lat, kSampleTimeTolerance) << "offset " << points[k].offset;
  }
  // MJD 51544 is 1 January 2000, so 22 June 2012 is 51544 + 4383 + 152 + 21 = 56100; 14:35:10
  // is 52510 s into the day.
  EXPECT_NEAR(56100 + 52510.0 / 86400, points[0].time, 1e-9);
}

// The least-squares parabola of values at t = 0, 10, 20, 30, from the orthogonal polynomials
// of four equally spaced points: u = t / 10 - 1.5 and u^2 - 1.25.
double FourPointParabola(const double (&y)[4], double t) {
  const double u[4] = {-1.5, -0.5, 0.5, 1.5};
  const double p2[4] = {1, -1, -1, 1};
  double mean = 0, alongU = 0, alongP2 = 0;
  for (int i = 0; i < 4; ++i) {
    mean += y[i] / 4;
    alongU += y[i] * u[i] / 5;
    alongP2 += y[i] * p2[i] / 4;
  }
  const double ut = t / 10 - 1.5;
  return mean + alongU * ut + alongP2 * (ut * ut - 1.25);
}

TEST(ResamplePassTest, CheckFitIsTheLeastSquaresParabolaOfFourPoints) {
  const double lons[4] = {30.8, 31.9, 33.4, 35.0};
  const double lats[4] = {55.9, 56.5, 56.8, 56.9};
  for (const ResampledPoint& point : ResamplePass(kTrack, 3, 2.5)) {
    EXPECT_NEAR(FourPointParabola(lons, point.offset), point.checkLon, kSampleTimeTolerance)
        << point.offset;
    EXPECT_NEAR(FourPointParabola(lats, point.offset), point.checkLat, kSampleTimeTolerance)
        << point.offset;
  }
}

TEST(ResamplePassTest, FourPointsOnOneParabolaGiveTheSameCheckPosition) {
  // lon = 100 + 0.2 t - 0.003 t^2 and lat = -20 + 0.05 t + 0.001 t^2 at t = 0, 10, 20, 30.
  const TrackTable track =
      TenSecondTrack({0, 100, 101.7, 102.8, 103.3, 0}, {0, -20, -19.4, -18.6, -17.6, 0});
  for (const ResampledPoint& point : ResamplePass(track, 3, 0.5)) {
    EXPECT_NEAR(point.lon, point.checkLon, kSampleTimeTolerance) << point.offset;
    EXPECT_NEAR(point.lat, point.checkLat, kSampleTimeTolerance) << point.offset;
  }
}

TEST(ResamplePassTest, LongitudesNearThe180DegreeMeridian) {
  const struct {
    double lons[4];       // points h - 1 to h + 2
    double positions[3];  // fitted longitude at offsets 0, 10 and 20
    double checkShift;    // check longitude minus position
  } cases[] = {
      // The third is west of -170: the western ones are counted past 180.
      {{179, -179, -178, -177}, {179, 181, 182}, 0},
      {{-175, -176, -177, -178}, {185, 184, 183}, 0},
      // Only the last of the three is west of -170; that is enough.
      {{-169, -170, -171, -172}, {191, 190, 189}, 0},
      {{-150, -155, -160, -165}, {-150, -155, -160}, 0},
      // Each fit tests its own first and last point: only the fit of four is unwrapped.
      {{-168, -169, -169.9, -170.5}, {-168, -169, -169.9}, 360},
  };
  for (const auto& c : cases) {
    const TrackTable track = TenSecondTrack({0, c.lons[0], c.lons[1], c.lons[2], c.lons[3], 0},
                                            {0, 10, 10.1, 10.2, 10.3, 0});
    const std::vector<ResampledPoint> points = ResamplePass(track, 3, 1);
    ASSERT_EQ(21u, points.size());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(c.positions[k], points[10 * k].lon, kSampleTimeTolerance)
          << c.lons[0] << " offset " << 10 * k;
    }
    for (const ResampledPoint& point : points) {
      EXPECT_NEAR(c.checkShift, point.checkLon - point.lon, 0.2)
          << c.lons[0] << " " << point.offset;
    }
    // The fitted longitude moves one way across the span, without a jump of 360.
    const double direction = c.positions[2] - c.positions[0];
    for (std::size_t k = 1; k < points.size(); ++k) {
      EXPECT_GT((points[k].lon - points[k - 1].lon) * direction, 0) << c.lons[0] << " " << k;
    }
  }
}

TEST(FitTrackParabolasTest, PointsOutsideTheTrackAreRejected) {
  EXPECT_THROW(FitTrackParabolas(kTrack, 0, 3), std::out_of_range);
  EXPECT_THROW(FitTrackParabolas(kTrack, 3, 4), std::out_of_range);
  EXPECT_THROW(FitTrackParabolas(kTrack, 1, 0), std::out_of_range);
  EXPECT_NO_THROW(FitTrackParabolas(kTrack, 2, 4));
}

}  // namespace

}  // namespace velmora

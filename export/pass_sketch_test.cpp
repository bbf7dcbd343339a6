// Tests of the pass sketch: its geometry on a track known by construction, its round numbers, and
// its SVG file, read back by a real SVG reader (rsvg-convert of librsvg).
#include "export/pass_sketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/number_text.h"
#include "export/pass_sketch_svg.h"
#include "tests/support/english_texts.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

constexpr double kStationLon = 30;
constexpr double kStationLat = 50;
constexpr double kMaxDistKm = 300;

// A point `seconds` after 15 Jun 2012 08:20:00 UT.
TrackPoint PointAt(int seconds, double lon, double lat) {
  TrackPoint point;
  point.Day = 15;
  point.Month = 6;
  point.Year = 2012;
  point.Hour = 8;
  point.Minute = static_cast<std::int16_t>(20 + seconds / 60);
  point.Second = static_cast<float>(seconds % 60);
  point.Lon = lon;
  point.Lat = lat;
  return point;
}

// A northbound (or, with a negative step, southbound) meridian 1.4 degrees east of the station,
// one point every 10 s, 0.6 degrees (67 km) apart, its point 8 (70 s in) at the station's
// latitude.
TrackTable MeridianTrack(double latStep) {
  TrackTable track;
  for (int k = 0; k < 15; ++k) {
    track.Append(PointAt(10 * k, kStationLon + 1.4, kStationLat + (k - 7) * latStep));
  }
  return track;
}

const Station kConditions{kStationLat, kStationLon, kMaxDistKm};

TEST(ProjectFromStationTest, TrueDistanceInTheTrueDirection) {
  const AngleFromPoint fromEquator(10, 0);
  const double km = DegreesToKm(2);
  const struct {
    double lon, lat, east, north;
  } cases[] = {
      {10, 2, 0, km}, {10, -2, 0, -km}, {12, 0, km, 0}, {8, 0, -km, 0}, {10, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const SketchPoint p = ProjectFromStation(fromEquator, 10, 0, c.lon, c.lat);
    // Arc cosines near 1 are good to about 1e-8 degrees, 1e-6 km.
    EXPECT_NEAR(c.east, p.eastKm, 1e-5) << c.lon << " " << c.lat;
    EXPECT_NEAR(c.north, p.northKm, 1e-5) << c.lon << " " << c.lat;
  }
}

TEST(SketchPassTest, MeridianTrackEastOfTheStationCrossesTheSquareNorthward) {
  for (const double latStep : {0.6, -0.6}) {
    const TrackTable track = MeridianTrack(latStep);
    const PassSketch sketch = SketchPass(track, 8, kConditions);
    const double half = 1.25 * kMaxDistKm;
    EXPECT_EQ(half, sketch.halfSideKm);
    EXPECT_EQ(kMaxDistKm, sketch.maxDistKm);
    EXPECT_EQ(100, sketch.scaleKm);
    EXPECT_EQ(DescribePass(track, 8, kConditions).distanceKm, sketch.distanceKm);
    EXPECT_EQ("15.06.2012 08:21:10.000 UT  r=" + FormatNumber(sketch.distanceKm, "0.00") + " км",
              sketch.caption);

    // East of the station, on its latitude (the meridian's nearest point lies a little north of
    // it, so the closest point is east, not exactly on the station's parallel).
    EXPECT_GT(sketch.closest.eastKm, 90);
    EXPECT_NEAR(0, sketch.closest.northKm, 2);

    // One piece, from the square's southern edge to its northern one (northbound), or back.
    ASSERT_EQ(1u, sketch.trackPieces.size());
    const std::vector<SketchPoint>& piece = sketch.trackPieces.front();
    const double enters = latStep > 0 ? -half : half;
    EXPECT_NEAR(enters, piece.front().northKm, 1e-9);
    EXPECT_NEAR(-enters, piece.back().northKm, 1e-9);
    for (const SketchPoint& p : piece) {
      EXPECT_LE(std::abs(p.eastKm), half);
      EXPECT_LE(std::abs(p.northKm), half);
    }

    // 750 km at 6.7 km/s, about 112 s: a tick every 20 s, at the whole 20 seconds, in time
    // order along the flight.
    ASSERT_GE(sketch.ticks.size(), 5u);
    ASSERT_LE(sketch.ticks.size(), 7u);
    for (std::size_t i = 0; i < sketch.ticks.size(); ++i) {
      const SketchTick& tick = sketch.ticks[i];
      EXPECT_TRUE(tick.label.ends_with("0") && tick.label.starts_with("08:2")) << tick.label;
      EXPECT_NEAR(latStep > 0 ? 1 : -1, tick.along.northKm, 1e-3);
      if (i > 0) {
        EXPECT_LT(sketch.ticks[i - 1].label, tick.label);
        EXPECT_EQ(latStep > 0, tick.at.northKm > sketch.ticks[i - 1].at.northKm);
      }
    }
    // 08:21:20 is the instant of point 9: the tick lies on it, to the last bits of Modified
    // Julian Dates near 56000 days (about 1e-6 s, 1e-5 km at 6.7 km/s).
    const AngleFromPoint fromStation(kStationLon, kStationLat);
    const SketchPoint point9 = ProjectFromStation(fromStation, kStationLon, kStationLat,
                                                  track.Point(9).Lon, track.Point(9).Lat);
    bool onPoint9 = false;
    for (const SketchTick& tick : sketch.ticks) {
      if (tick.label == "08:21:20") {
        onPoint9 = true;
        EXPECT_NEAR(point9.eastKm, tick.at.eastKm, 1e-5);
        EXPECT_NEAR(point9.northKm, tick.at.northKm, 1e-5);
      }
    }
    EXPECT_TRUE(onPoint9);
  }
}

// A track that breaks off (a point missing) is drawn only as far as it goes on unbroken.
TEST(SketchPassTest, StopsAtAGapInTheTrack) {
  TrackTable track;
  for (int k = 0; k < 15; ++k) {
    if (k == 10) continue;
    track.Append(PointAt(10 * k, kStationLon + 1.4, kStationLat + (k - 7) * 0.6));
  }
  const PassSketch sketch = SketchPass(track, 8, kConditions);
  ASSERT_EQ(1u, sketch.trackPieces.size());
  // The last point before the gap, 90 s in, is 1.2 degrees north of the station.
  EXPECT_NEAR(DegreesToKm(1.2), sketch.trackPieces.front().back().northKm, 5);
}

TEST(SketchRoundNumbersTest, TickIntervalsAndScaleBars) {
  const struct {
    double span, interval;
  } ticks[] = {{5, 1}, {6, 1}, {7, 2}, {60, 10}, {112, 20}, {200, 60}, {1e6, 3600}};
  for (const auto& c : ticks) EXPECT_EQ(c.interval, TickIntervalSeconds(c.span)) << c.span;
  const struct {
    double half, bar;
  } bars[] = {{375, 100}, {125, 50}, {12.5, 5}, {1.25, 0.5}, {400, 200}, {1000, 500}};
  for (const auto& c : bars) EXPECT_EQ(c.bar, ScaleBarKm(c.half)) << c.half;
}

TEST(PassSketchSvgTest, DocumentHoldsTheSketch) {
  const std::string svg = PassSketchSvg(MeridianTrack(0.6), 8, kConditions);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(std::string::npos, svg.find("width=\"400\" height=\"400\""));
  EXPECT_NE(std::string::npos, svg.find("15.06.2012 08:21:10.000 UT"));
  EXPECT_NE(std::string::npos, svg.find(">300 км<"));  // the range circle
  EXPECT_NE(std::string::npos, svg.find(">100 км<"));  // the scale bar
  EXPECT_NE(std::string::npos, svg.find(">08:21:20<"));
  EXPECT_NE(std::string::npos, svg.find("<polyline"));
}

TEST(PassSketchSvgTest, EnglishSketchHasEnglishWords) {
  const EnglishTexts english;
  const std::string svg = PassSketchSvg(MeridianTrack(0.6), 8, kConditions);
  EXPECT_NE(std::string::npos, svg.find(">15.06.2012 08:21:10.000 UT  r="));
  EXPECT_NE(std::string::npos, svg.find(" km<"));
  EXPECT_NE(std::string::npos, svg.find(">100 km<"));
  EXPECT_NE(std::string::npos, svg.find(">N<"));
  EXPECT_NE(std::string::npos, svg.find(">▲ station   ● closest point<"));
  EXPECT_EQ(std::string::npos, svg.find("км"));
}

TEST(PassSketchSvgTest, FileIsReadByAnSvgReader) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed";
  }
  TempFolder folder("sketch");
  const std::string svgPath = folder.File("pass.svg");
  std::string error;
  ASSERT_TRUE(
      WritePassSketchSvg(svgPath, PassSketchSvg(MeridianTrack(-0.6), 8, kConditions), error))
      << error;
  const std::string pngPath = folder.File("pass.png");
  const std::string command =
      "rsvg-convert --format=png --output='" + pngPath + "' '" + svgPath + "' 2>&1";
  ASSERT_EQ(0, std::system(command.c_str()));
  const std::string png = ReadWholeFile(pngPath);
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
  // The picture is 400 by 400: the width and height of the PNG header, big-endian.
  EXPECT_EQ(std::string("\0\0\x01\x90\0\0\x01\x90", 8), png.substr(16, 8));
}

TEST(PassSketchSvgTest, FailedWriteLeavesTheOldFile) {
  TempFolder folder("sketch");
  const std::string path = folder.File("pass.svg");
  WriteWholeFile(path, "old");
  FullDiskFileLayer fullDisk("pass.svg", 100);
  std::string error;
  EXPECT_FALSE(
      WritePassSketchSvg(path, PassSketchSvg(MeridianTrack(0.6), 8, kConditions), error, fullDisk));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ("old", ReadWholeFile(path));
}

}  // namespace
}  // namespace velmora

// The station: the window's distance of 0, the ranges velmora-cli holds the values to, and the
// search's reach.
#include "passes/station.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

TEST(StationTest, DistanceOfZeroIsTenKilometresAndOthersStay) {
  EXPECT_EQ(10, MakeStation(55.7, 37.6, 0).maxDistKm);
  EXPECT_EQ(10, MakeStation(55.7, 37.6, -0.0).maxDistKm);
  for (const double km : {0.001, 10.0, 300.0, -25.0, 20000.0}) {
    const Station station = MakeStation(55.7, 37.6, km);
    EXPECT_EQ(55.7, station.latitude);
    EXPECT_EQ(37.6, station.longitude);
    EXPECT_EQ(km, station.maxDistKm);
  }
}

TEST(StationTest, RangesIncludeTheirEndsAndRefuseWhatIsNoNumber) {
  EXPECT_TRUE(LatitudeInRange(-90) && LatitudeInRange(90) && LatitudeInRange(0));
  EXPECT_FALSE(LatitudeInRange(90.000001) || LatitudeInRange(-555.7) ||
               LatitudeInRange(std::nan("")) || LatitudeInRange(INFINITY));
  EXPECT_TRUE(LongitudeInRange(-180) && LongitudeInRange(180));
  EXPECT_FALSE(LongitudeInRange(180.5) || LongitudeInRange(std::nan("")));
}

// The reach is the 3 degrees of the candidates in km; the message gives it rounded down, so that
// the distance it names is accepted.
TEST(StationTest, ReachIsThreeDegreesOfArc) {
  EXPECT_DOUBLE_EQ(3 * 40075.12978291397 / 360, kSearchReachKm);
  EXPECT_TRUE(DistanceWithinReach(kSearchReachKm));
  EXPECT_TRUE(DistanceWithinReach(333.95));
  EXPECT_FALSE(DistanceWithinReach(333.96));
  EXPECT_FALSE(DistanceWithinReach(INFINITY));
  EXPECT_EQ("поиск находит прохождения не дальше 333.95 км от станции", BeyondReachText());
}

}  // namespace
}  // namespace velmora

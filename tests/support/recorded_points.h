// A ground point as a computed track file records it: latitude, longitude and height, each
// rounded to its six decimals, for the tests of the track text and of the points read back.
#pragma once

#include <gtest/gtest.h>

#include "track/source_track_text.h"

namespace velmora {

inline RecordedGroundPoint Recorded(double latitude, double longitude, double heightKm) {
  RecordedGroundPoint point;
  EXPECT_TRUE(ToSixDecimals(latitude, point.latitude));
  EXPECT_TRUE(ToSixDecimals(longitude, point.longitude));
  EXPECT_TRUE(ToSixDecimals(heightKm, point.heightKm));
  return point;
}

}  // namespace velmora

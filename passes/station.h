// A ground station as the searches take it: where it stands and how far from it a pass may lie.
// Made where its values are read (the window's boxes, the options and tervane.ini of velmora-cli,
// a stations file), with the window's rule for a distance of 0 and the range checks of the values
// that velmora-cli refuses.
#pragma once

#include <string>

#include "common/translation.h"
#include "passes/angular_distance.h"

namespace velmora {

// Points at least this far from the station (degrees) are never candidates: the reach of every
// search.
inline constexpr double kCandidateLimitDegrees = 3;

// The farthest from the station a search finds passes (km), about 334 km.
inline constexpr double kSearchReachKm = kCandidateLimitDegrees * kKmPerDegree;

// A maximum distance of 0 (or a box that holds no number) means this many kilometres.
inline constexpr double kDistanceInPlaceOfZeroKm = 10;
inline constexpr const char* kDistanceInPlaceOfZeroText = "10";

struct Station {
  double latitude = 0;                          // degrees, north positive
  double longitude = 0;                         // degrees, east positive
  double maxDistKm = kDistanceInPlaceOfZeroKm;  // the distance the search works with, never 0
};

// The station of values as typed or stored: a maximum distance of 0 is taken as 10 km.
Station MakeStation(double latitude, double longitude, double maxDistKm);

// The ranges velmora-cli holds the values to (the window takes any number, as it always has).
bool LatitudeInRange(double latitude);       // -90 to 90
bool LongitudeInRange(double longitude);     // -180 to 180
bool DistanceWithinReach(double maxDistKm);  // no farther than kSearchReachKm

// What is wrong with a value out of its range, in Russian, for a message that names the value's
// source before it.
// Each is marked for translation; Tr gives it in the run's language.
inline constexpr const char* kLatitudeRangeText =
    TrMark("широта должна быть от -90 до 90 градусов");
inline constexpr const char* kLongitudeRangeText =
    TrMark("долгота должна быть от -180 до 180 градусов");
inline constexpr const char* kNegativeDistanceText =
    TrMark("расстояние не может быть отрицательным");
// "поиск находит прохождения не дальше 333.95 км от станции": the reach, rounded down, in the
// run's language.
std::string BeyondReachText();

// The reach of the search in kilometres as the messages give it, "333.95": rounded down to the
// hundredth, so that the distance shown is itself accepted.
std::string SearchReachText();

}  // namespace velmora

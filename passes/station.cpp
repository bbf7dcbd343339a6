// The station: the window's rule for a distance of 0, and the ranges of its values.
#include "passes/station.h"

#include <cmath>

#include "common/number_text.h"

namespace velmora {

Station MakeStation(double latitude, double longitude, double maxDistKm) {
  return {latitude, longitude, maxDistKm == 0 ? kDistanceInPlaceOfZeroKm : maxDistKm};
}

bool LatitudeInRange(double latitude) { return latitude >= -90 && latitude <= 90; }

bool LongitudeInRange(double longitude) { return longitude >= -180 && longitude <= 180; }

bool DistanceWithinReach(double maxDistKm) { return maxDistKm <= kSearchReachKm; }

std::string SearchReachText() {
  // Rounded down, so that the distance given is itself accepted.
  return FormatNumber(std::floor(kSearchReachKm * 100) / 100, "0.00");
}

std::string BeyondReachText() {
  return FillIn(Tr("поиск находит прохождения не дальше {km} км от станции"),
                {{"km", SearchReachText()}});
}

}  // namespace velmora

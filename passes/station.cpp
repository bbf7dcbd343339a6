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

std::string BeyondReachText() {
  // Rounded down, so that the distance the message gives is itself accepted.
  const double shown = std::floor(kSearchReachKm * 100) / 100;
  return FillIn(Tr("поиск находит прохождения не дальше {km} км от станции"),
                {{"km", FormatNumber(shown, "0.00")}});
}

}  // namespace velmora

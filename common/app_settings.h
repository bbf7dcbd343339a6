// The four numeric settings the user types into the window and the settings file keeps.
#pragma once

namespace velmora {

struct AppSettings {
  double MaxDist = 0;    // maximum distance of a pass from the station (km)
  double StepInt = 0;    // resampling step of the KML export (seconds)
  double Longitude = 0;  // station longitude (degrees, east positive)
  double Latitude = 0;   // station latitude (degrees, north positive)
};

}  // namespace velmora

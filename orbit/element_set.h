// One set of mean orbital elements of a satellite, as a two-line element set (TLE) or an orbit
// mean-elements message (OMM) gives it: the input of the SGP4/SDP4 model. Angles in degrees,
// mean motion in revolutions per day, as the published sets hold them; the model converts them.
#pragma once

#include <string>

namespace velmora {

struct ElementSet {
  std::string name;             // OBJECT_NAME or the name line; may be empty
  std::string object_id;        // international designator, as written ("1998-067A" or "98067A")
  int catalog_number = 0;       // NORAD catalogue number (Alpha-5 decoded: A0000 = 100000)
  char classification = 'U';    // U, C or S
  int epoch_year = 0;           // four digits
  double epoch_day = 0;         // day of the year with its fraction, 1.0 = 1 January 00:00 UTC
  double mean_motion_dot = 0;   // first derivative of the mean motion over two (rev/day^2)
  double mean_motion_ddot = 0;  // second derivative of the mean motion over six (rev/day^3)
  double bstar = 0;             // drag term (1/Earth radii)
  int ephemeris_type = 0;
  int element_set_number = 0;
  double inclination = 0;     // degrees
  double raan = 0;            // right ascension of the ascending node (degrees)
  double eccentricity = 0;    // 0 to below 1
  double arg_of_perigee = 0;  // argument of perigee (degrees)
  double mean_anomaly = 0;    // degrees
  double mean_motion = 0;     // revolutions per day
  long rev_at_epoch = 0;      // revolution number at epoch
};

}  // namespace velmora

// The instant of a track point as a Modified Julian Date (days, UT). The files the program writes
// depend on the last bit of these sums, and two orders of summation are in use: keep each where
// it is, and never merge them into one.
#pragma once

#include "time/calendar.h"
#include "track/track_point.h"

namespace velmora {

// The import's step check and the pass search: hours summed as hour + minute / 60 + second / 3600.
inline double TrackPointMjd(const TrackPoint& point) {
  const double hours =
      point.Hour + point.Minute / 60.0 + static_cast<double>(point.Second) / 3600.0;
  return ModifiedJulianDate(point.Year, point.Month, point.Day, hours);
}

// The parabola fits of the export: minute / 60 + hour + second / 3600, the order the resampled
// positions (and so the KML coordinates and the log) have always been computed in.
inline double TrackPointFitMjd(const TrackPoint& point) {
  const double hours = static_cast<double>(point.Minute) / 60 + point.Hour +
                       static_cast<double>(point.Second) / 3600;
  return ModifiedJulianDate(point.Year, point.Month, point.Day, hours);
}

}  // namespace velmora

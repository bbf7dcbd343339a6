// One point of a satellite ground track, all times UT, and the table of the loaded track.
#pragma once

#include <cstdint>
#include <vector>

#include "common/mapped_memory.h"

namespace velmora {

struct TrackPoint {
  std::int16_t Day = 0;
  std::int16_t Month = 0;  // 1 to 12; 0 when the source month was not recognised
  std::int16_t Year = 0;
  std::int16_t Hour = 0;
  std::int16_t Minute = 0;
  float Second = 0;  // second of the minute with its milliseconds
  double Lon = 0;    // degrees, east positive
  double Lat = 0;    // degrees, north positive
  double Aux = 0;    // the source's third number, carried along unchanged
};

// The points of a track. A table reserved for a whole conv.dat holds only the pages it has filled.
using TrackPoints = std::vector<TrackPoint, MappedAllocator<TrackPoint>>;

// The track in time order, numbered from 1 to TrackCount() as the rest of the program counts.
class TrackTable {
 public:
  std::int32_t TrackCount() const { return static_cast<std::int32_t>(points_.size()); }
  const TrackPoint& Point(std::int32_t index) const { return points_[index - 1]; }
  TrackPoint& Point(std::int32_t index) { return points_[index - 1]; }

  void Clear() { points_.clear(); }
  void Append(const TrackPoint& point) { points_.push_back(point); }
  TrackPoints& Points() { return points_; }
  const TrackPoints& Points() const { return points_; }

 private:
  TrackPoints points_;
};

}  // namespace velmora

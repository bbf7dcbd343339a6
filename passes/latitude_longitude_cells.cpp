// The cells of latitude and longitude: the track's points in cells, filled by a counting sort so
// that every cell keeps its points in track order. A point is a candidate only within 3 degrees of
// the station. Such a point lies less than kReach degrees of latitude from it (a great-circle angle
// is never less than the difference of latitudes), and, away from the poles, less than asin(sin
// kReach / cos lat) degrees of longitude (the widest longitude of a cap of that radius). The margin
// of kReach above 3 is many orders above the rounding of the angle, so the cells left out hold no
// candidate. Points whose coordinates place them in no cell (off the sphere, not finite, far beyond
// one turn of longitude) are measured for every station, as the search measures them.
#include "passes/latitude_longitude_cells.h"

#include <algorithm>
#include <cmath>

#include "passes/angular_distance.h"
#include "track/track_time.h"

namespace velmora {
namespace {

constexpr double kReach = kCandidateLimitDegrees + 0.01;
constexpr int kBandCount = 181;  // latitudes -90 to 89 by their floor, and 90 itself
constexpr int kSectorCount = 360;
constexpr double kLongestLongitude = 360;  // beyond it a point is measured, not placed

bool OnSphere(double lat) { return lat >= -90 && lat <= 90; }

int BandOf(double lat) { return std::min(kBandCount - 1, static_cast<int>(std::floor(lat)) + 90); }

// The sector of a longitude brought into -180 to 180: 0 to 359.
int SectorOf(double lon) {
  const double turned = lon - 360 * std::floor((lon + 180) / 360);
  return std::clamp(static_cast<int>(std::floor(turned)) + 180, 0, kSectorCount - 1);
}

bool Placed(const TrackPoint& point) {
  return OnSphere(point.Lat) && std::abs(point.Lon) <= kLongestLongitude;
}

std::size_t CellOf(const TrackPoint& point) {
  return static_cast<std::size_t>(BandOf(point.Lat)) * kSectorCount +
         static_cast<std::size_t>(SectorOf(point.Lon));
}

// Half the width in longitude (degrees) of the cells to look at, or 180 for all of them.
double LongitudeReach(double stationLat) {
  const double kDegrees = kPi / 180;
  if (std::abs(stationLat) + kReach >= 89) return 180;
  const double ratio = std::sin(kReach * kDegrees) / std::cos(stationLat * kDegrees);
  return ratio >= 1 ? 180 : std::asin(ratio) / kDegrees + 0.01;
}

}  // namespace

LatitudeLongitudeCells::LatitudeLongitudeCells(const TrackTable& track) : track_(track) {
  const std::int32_t lastExamined = track.TrackCount() - 1;
  constexpr std::size_t kCellCount = std::size_t{kBandCount} * kSectorCount;
  cellStarts_.assign(kCellCount + 1, 0);
  for (std::int32_t index = 1; index <= lastExamined; ++index) {
    const TrackPoint& point = track.Point(index);
    if (Placed(point)) ++cellStarts_[CellOf(point) + 1];
  }
  for (std::size_t cell = 0; cell < kCellCount; ++cell) cellStarts_[cell + 1] += cellStarts_[cell];
  indices_.resize(cellStarts_[kCellCount]);
  std::vector<std::size_t> next(cellStarts_.begin(), cellStarts_.end() - 1);
  for (std::int32_t index = 1; index <= lastExamined; ++index) {
    const TrackPoint& point = track.Point(index);
    if (Placed(point)) {
      indices_[next[CellOf(point)]++] = index;
    } else {
      elsewhere_.push_back(index);
    }
  }
}

std::vector<PassCandidate> LatitudeLongitudeCells::Candidates(const Station& station) const {
  const double stationLon = station.longitude;
  const double stationLat = station.latitude;
  if (!OnSphere(stationLat) || !(std::abs(stationLon) <= kLongestLongitude)) {
    return FindCandidates(track_, station);
  }
  const AngleFromPoint fromStation(stationLon, stationLat);
  std::vector<PassCandidate> candidates;
  const auto examine = [&](std::int32_t index) {
    const TrackPoint& point = track_.Point(index);
    const double angle = fromStation.Angle(point.Lon, point.Lat);
    if (angle < kCandidateLimitDegrees) candidates.push_back({index, TrackPointMjd(point), angle});
  };
  const int lowest = BandOf(std::max(-90.0, stationLat - kReach));
  const int highest = BandOf(std::min(90.0, stationLat + kReach));
  const double reach = LongitudeReach(stationLat);
  const bool allSectors = reach >= 179;
  const int first = allSectors ? 0 : SectorOf(stationLon - reach);
  const int count = allSectors
                        ? kSectorCount
                        : (SectorOf(stationLon + reach) - first + kSectorCount) % kSectorCount + 1;
  for (int band = lowest; band <= highest; ++band) {
    for (int k = 0; k < count; ++k) {
      const std::size_t cell = static_cast<std::size_t>(band) * kSectorCount +
                               static_cast<std::size_t>((first + k) % kSectorCount);
      for (std::size_t i = cellStarts_[cell]; i < cellStarts_[cell + 1]; ++i) examine(indices_[i]);
    }
  }
  for (const std::int32_t index : elsewhere_) examine(index);
  std::sort(
      candidates.begin(), candidates.end(),
      [](const PassCandidate& a, const PassCandidate& b) { return a.trackIndex < b.trackIndex; });
  return candidates;
}

}  // namespace velmora

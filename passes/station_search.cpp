// One station's passes: the pass search's own candidate scan (or the same candidates from the
// cells of latitude and longitude) and choice, then the line and the stretch of each pass.
#include "passes/station_search.h"

#include "passes/angular_distance.h"
#include "passes/pass_search.h"

namespace velmora {
namespace {

// The passes among the candidates of the station, with their lines and stretches.
std::vector<FoundPass> PassesAmong(const TrackTable& track, const Station& station,
                                   const std::vector<PassCandidate>& candidates,
                                   PassStretches stretches) {
  const double maxAngle = station.maxDistKm / kKmPerDegree;
  const AngleFromPoint fromStation(station.longitude, station.latitude);
  std::vector<FoundPass> passes;
  for (const std::size_t j : SelectPasses(candidates, maxAngle)) {
    const PassCandidate& candidate = candidates[j];
    FoundPass pass;
    pass.number = static_cast<std::int32_t>(passes.size()) + 1;
    pass.trackIndex = candidate.trackIndex;
    pass.angle = candidate.angle;
    pass.line = PassLine(track.Point(candidate.trackIndex), candidate.angle);
    if (stretches == PassStretches::kFound) {
      pass.stretch = FindPassStretch(track, candidate.trackIndex, fromStation, maxAngle);
    }
    passes.push_back(std::move(pass));
  }
  return passes;
}

}  // namespace

std::vector<FoundPass> FindStationPasses(const TrackTable& track, const Station& station,
                                         PassStretches stretches) {
  return PassesAmong(track, station, FindCandidates(track, station), stretches);
}

std::vector<FoundPass> FindStationPasses(const TrackTable& track,
                                         const LatitudeLongitudeCells& cells,
                                         const Station& station) {
  return PassesAmong(track, station, cells.Candidates(station), PassStretches::kFound);
}

}  // namespace velmora

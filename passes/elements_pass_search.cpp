// The search of many satellites: one ordered job per satellite, the worker's own streamed search
// fed with the satellite's track as the model computes it.
#include "passes/elements_pass_search.h"

#include <memory>

#include "common/ordered_jobs.h"
#include "track/loaded_track_point.h"

namespace velmora {

SatellitePasses SearchSatellite(Sgp4Model& model, const TrackSpan& span,
                                StreamedPassSearch& search) {
  search.Restart();
  SatellitePasses result;
  result.run = RunElementsTrack(
      model, span,
      [&search](const TrackInstant& instant, const RecordedGroundPoint& point) {
        search.Add(LoadedTrackPoint(instant, point));
        return true;
      },
      [](std::int64_t /*done*/, std::int64_t /*count*/) {});
  search.Finish();
  result.stations.reserve(search.StationCount());
  for (std::size_t station = 0; station < search.StationCount(); ++station) {
    result.stations.push_back(search.TakePasses(station));
  }
  return result;
}

bool SearchSatellites(const std::vector<SatelliteToSearch>& satellites,
                      const std::vector<Station>& stations, int jobs,
                      const std::function<bool(std::size_t satellite, SatellitePasses&&)>& take) {
  const int workers = jobs < 1 ? 1 : jobs;
  // Each worker makes its search when it takes its first satellite, and only it touches it.
  std::vector<std::unique_ptr<StreamedPassSearch>> searches(static_cast<std::size_t>(workers));
  return OrderedJobs<SatellitePasses>::Run(
      satellites.size(), workers,
      [&](std::size_t satellite, int worker) {
        std::unique_ptr<StreamedPassSearch>& search = searches[static_cast<std::size_t>(worker)];
        if (!search) search = std::make_unique<StreamedPassSearch>(stations);
        Sgp4Model model = *satellites[satellite].model;
        return SearchSatellite(model, satellites[satellite].span, *search);
      },
      take);
}

}  // namespace velmora

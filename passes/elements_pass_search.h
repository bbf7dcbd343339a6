// The passes of many satellites over one or many stations, straight from their orbital elements:
// each satellite's ground track is computed in memory over its span and searched point by point
// as it comes, never held whole and never written. The points are those a conversion of the
// track's text would load (LoadedTrackPoint), so each satellite's passes are exactly those that
// converting its track and searching it give. The satellites are independent: worker threads
// take them one at a time, each worker with a search of its own and each satellite with its own
// copy of its model, and their passes come back in the satellites' order whatever the number of
// workers.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "orbit/sgp4_model.h"
#include "passes/station_search.h"
#include "passes/streamed_pass_search.h"
#include "track/elements_track.h"
#include "track/track_span.h"

namespace velmora {

struct SatelliteToSearch {
  const Sgp4Model* model = nullptr;  // copied by the worker that takes the satellite
  TrackSpan span;
};

struct SatellitePasses {
  std::vector<std::vector<StreamedPass>> stations;  // each station's passes, in track order
  ElementsTrackRun run;  // how the track ended: whole, or where the model stopped it
};

// The passes of one satellite: its track over the span, through `search` (restarted first),
// computed on `model`, which the propagation changes.
SatellitePasses SearchSatellite(Sgp4Model& model, const TrackSpan& span,
                                StreamedPassSearch& search);

// Searches the satellites on `jobs` worker threads (at least one) and gives each one's passes to
// `take` on the calling thread, in the satellites' order; `take` gives false to stop the run.
// False when it was stopped. An exception of a worker (no memory, say) is thrown again here.
bool SearchSatellites(const std::vector<SatelliteToSearch>& satellites,
                      const std::vector<Station>& stations, int jobs,
                      const std::function<bool(std::size_t satellite, SatellitePasses&&)>& take);

}  // namespace velmora

// The track's points sorted into cells of one degree of latitude by one degree of longitude,
// made once for a run over many stations: a station's candidates are then looked for only in the
// cells within reach of it, instead of in the whole track for every station. The candidates are
// those FindCandidates gives, in the same order and with the same angles.
#pragma once

#include <cstdint>
#include <vector>

#include "passes/pass_search.h"
#include "track/track_point.h"

namespace velmora {

class LatitudeLongitudeCells {
 public:
  // The points 1 to TrackCount - 1 (the last one is never a candidate) of `track`, which must
  // stay as it is while the cells are used.
  explicit LatitudeLongitudeCells(const TrackTable& track);

  // As FindCandidates(track, station).
  std::vector<PassCandidate> Candidates(const Station& station) const;

 private:
  const TrackTable& track_;
  std::vector<std::int32_t> indices_;    // track indices, cell after cell, each in track order
  std::vector<std::size_t> cellStarts_;  // where each cell begins in indices_, and the end
  std::vector<std::int32_t> elsewhere_;  // points with no place in a cell: always measured
};

}  // namespace velmora

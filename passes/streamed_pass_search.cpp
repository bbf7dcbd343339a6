// The streamed pass search. Each point is measured only from the stations whose latitude lies
// within reach of it (a great-circle angle is never less than the difference of latitudes) and
// whose meridian lies within the widest longitude of the cap of that reach, then goes through
// each of them as the search of a loaded track takes it:
// - the stretch in range: the run of consecutive neighbouring points nearer than the maximum
//   distance, which FindPassStretch walks from a pass's closest point. A station keeps the run
//   its latest point belongs to, with the entry into the range worked out when the run starts,
//   and the exit when it ends;
// - the candidates: a point within 3 degrees becomes one when the next point comes (the last
//   point of a track never does), and the candidate before the latest is a pass when IsPass says
//   so of it and its two neighbours, as SelectPasses judges it. A pass whose stretch is still
//   open waits for its end.
#include "passes/streamed_pass_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "passes/angular_distance.h"
#include "passes/pass_range.h"
#include "passes/pass_search.h"
#include "track/track_time.h"

namespace velmora {
namespace {

// Far above the rounding of the angle: a point this much farther in latitude than the reach of a
// station is certainly neither one of its candidates nor in its range.
constexpr double kLatitudeMargin = 1e-6;

bool OnSphere(double lat) { return lat >= -90 && lat <= 90; }

// Degrees added to the reach in longitude, far above the rounding of the bound.
constexpr double kLongitudeMargin = 0.01;
constexpr double kAllLongitudes = 180;

// Half the width in longitude (degrees) of the cap of radius `reach` degrees around a station at
// `lat`, with a margin: a point farther from the station's meridian lies beyond the cap. Near
// the poles, and for a cap wider than that, every longitude.
double LongitudeReach(double lat, double reach) {
  const double kRadians = std::numbers::pi / 180;
  const double radius = reach + kLongitudeMargin;
  if (!(std::abs(lat) + radius < 89)) return kAllLongitudes;
  const double ratio = std::sin(radius * kRadians) / std::cos(lat * kRadians);
  return ratio >= 1 ? kAllLongitudes : std::asin(ratio) / kRadians + kLongitudeMargin;
}

// A stretch of points in range: from `first` to `last`, with its two ends in time.
struct RangeRun {
  std::int64_t id = -1;
  std::int32_t first = 0;
  std::int32_t last = 0;
  RangeEnd start;
  RangeEnd end;
};

// A candidate with what its pass needs of the track around it.
struct HeldCandidate {
  PassCandidate candidate{};
  TrackPoint point;
  double latBefore = 0;   // of the point before it (its own at the start of the track)
  double latAfter = 0;    // of the point after it
  std::int64_t run = -1;  // the stretch in range it belongs to, -1 when it is not in range
};

}  // namespace

struct StreamedPassSearch::StationState {
  explicit StationState(const Station& given)
      : station(given),
        fromStation(given.longitude, given.latitude),
        maxAngle(given.maxDistKm / kKmPerDegree) {}

  void Restart() {
    inRun = false;
    listed = false;
    runCount = 0;
    closedRuns.clear();
    waiting.clear();
    held = 0;
    passes.clear();
    visitedAt = 0;
  }

  // Whether a point at `lon` may lie within the reach, by its distance from the station's meridian
  // (the short way round); a longitude outside -180 to 180 is always measured.
  bool WithinLongitudeReach(double lon) const {
    if (longitudeReach >= kAllLongitudes || !(std::abs(lon) <= 180)) return true;
    double apart = std::abs(lon - station.longitude);
    if (apart > 180) apart = 360 - apart;
    return apart <= longitudeReach;
  }

  Station station;
  AngleFromPoint fromStation;
  double maxAngle;
  double longitudeReach = kAllLongitudes;

  bool inRun = false;   // the latest point is in range, in the stretch `open`
  bool listed = false;  // in the search's list of stations with an open stretch
  RangeRun open;
  std::int64_t runCount = 0;
  std::vector<RangeRun> closedRuns;  // the ended stretches a held candidate may still belong to
  std::vector<std::size_t> waiting;  // the passes of the open stretch, by their place in passes

  std::array<HeldCandidate, 2> last;  // the two latest candidates, the older first
  int held = 0;

  std::vector<StreamedPass> passes;
  std::int32_t visitedAt = 0;  // the last point measured from this station
};

struct StreamedPassSearch::PendingCandidate {
  StationState* state = nullptr;
  HeldCandidate held;
};

namespace {

void CompletePass(StreamedPass& pass, const RangeRun& run, const Station& station,
                  SunEphemeris& sun) {
  pass.found.stretch = {run.first, run.last};
  pass.details = DescribePass(pass.closest, pass.found.trackIndex, pass.details.direction,
                              TimeBetween(run.start, run.end), station, &sun);
}

}  // namespace

StreamedPassSearch::StreamedPassSearch(const std::vector<Station>& stations) {
  double largestAngle = kCandidateLimitDegrees;
  for (const Station& station : stations) {
    stations_.push_back(std::make_unique<StationState>(station));
    largestAngle = std::max(largestAngle, stations_.back()->maxAngle);
  }
  // A maximum angle that is not a number takes no point into range.
  reach_ = largestAngle + kLatitudeMargin;
  for (const std::unique_ptr<StationState>& state : stations_) {
    if (std::abs(state->station.longitude) <= 180 && reach_ < 90) {
      state->longitudeReach = LongitudeReach(state->station.latitude, reach_);
    }
    if (OnSphere(state->station.latitude)) {
      byLatitude_.push_back(state.get());
    } else {
      alwaysMeasured_.push_back(state.get());
    }
  }
  std::stable_sort(byLatitude_.begin(), byLatitude_.end(),
                   [](const StationState* a, const StationState* b) {
                     return a->station.latitude < b->station.latitude;
                   });
  for (const StationState* state : byLatitude_) latitudes_.push_back(state->station.latitude);
}

StreamedPassSearch::~StreamedPassSearch() = default;

std::size_t StreamedPassSearch::StationCount() const { return stations_.size(); }

const std::vector<StreamedPass>& StreamedPassSearch::Passes(std::size_t station) const {
  return stations_[station]->passes;
}

std::vector<StreamedPass> StreamedPassSearch::TakePasses(std::size_t station) {
  return std::move(stations_[station]->passes);
}

void StreamedPassSearch::Restart() {
  for (const std::unique_ptr<StationState>& state : stations_) state->Restart();
  inRun_.clear();
  pending_.clear();
  confirmed_.clear();
  pointCount_ = 0;
  beforeLatest_ = {};
  latest_ = {};
}

void StreamedPassSearch::Add(const TrackPoint& point) {
  // The latest point is not the last one: its candidates count, once this point is measured.
  confirmed_.swap(pending_);
  pending_.clear();
  beforeLatest_ = latest_;
  latest_ = {point, true};
  ++pointCount_;

  if (OnSphere(point.Lat)) {
    const auto first = std::lower_bound(latitudes_.begin(), latitudes_.end(), point.Lat - reach_);
    const double highest = point.Lat + reach_;
    for (auto at = first; at != latitudes_.end() && *at <= highest; ++at) {
      StationState& state = *byLatitude_[static_cast<std::size_t>(at - latitudes_.begin())];
      if (state.WithinLongitudeReach(point.Lon)) {
        Visit(state, state.fromStation.Angle(point.Lon, point.Lat));
      }
    }
  } else {
    for (StationState* state : byLatitude_) {
      Visit(*state, state->fromStation.Angle(point.Lon, point.Lat));
    }
  }
  for (StationState* state : alwaysMeasured_) {
    Visit(*state, state->fromStation.Angle(point.Lon, point.Lat));
  }
  EndRunsNotVisited();
  for (const PendingCandidate& pending : confirmed_) TakeCandidate(pending);
}

void StreamedPassSearch::Finish() {
  for (StationState* state : inRun_) {
    if (state->inRun) CloseRun(*state, nullptr);
    state->listed = false;
  }
  inRun_.clear();
  pending_.clear();  // the last point is never a candidate
  confirmed_.clear();
}

void StreamedPassSearch::Visit(StationState& state, double angle) {
  state.visitedAt = pointCount_;
  const bool inRange = angle < state.maxAngle;
  if (inRange) {
    if (state.inRun && TrackNeighbours(beforeLatest_.point, latest_.point)) {
      state.open.last = pointCount_;
    } else {
      if (state.inRun) CloseRun(state, &latest_.point);
      OpenRun(state);
    }
  } else if (state.inRun) {
    CloseRun(state, &latest_.point);
  }
  if (angle < kCandidateLimitDegrees) {
    PendingCandidate pending;
    pending.state = &state;
    pending.held.candidate = {pointCount_, TrackPointMjd(latest_.point), angle};
    pending.held.point = latest_.point;
    pending.held.latBefore = beforeLatest_.known ? beforeLatest_.point.Lat : latest_.point.Lat;
    pending.held.run = inRange ? state.open.id : -1;
    pending_.push_back(pending);
  }
}

void StreamedPassSearch::OpenRun(StationState& state) {
  state.open = {};
  state.open.id = state.runCount++;
  state.open.first = pointCount_;
  state.open.last = pointCount_;
  state.open.start = EndOfRange(latest_.point, beforeLatest_.known ? &beforeLatest_.point : nullptr,
                                state.fromStation, state.maxAngle);
  state.inRun = true;
  if (!state.listed) {
    inRun_.push_back(&state);
    state.listed = true;
  }
}

// The open stretch ends at the point before the latest (at the latest when the track has ended,
// `beyond` then nullptr); `beyond` is the point after it.
void StreamedPassSearch::CloseRun(StationState& state, const TrackPoint* beyond) {
  const TrackPoint& edge = beyond != nullptr ? beforeLatest_.point : latest_.point;
  state.open.end = EndOfRange(edge, beyond, state.fromStation, state.maxAngle);
  for (const std::size_t waiting : state.waiting) {
    CompletePass(state.passes[waiting], state.open, state.station, sun_);
  }
  state.waiting.clear();
  // Only the latest candidate can still become a pass; the stretch ended now may hold the
  // candidate of the point before, not yet taken.
  const std::int64_t kept = state.held > 0 ? state.last[1].run : -1;
  std::erase_if(state.closedRuns, [kept](const RangeRun& run) { return run.id != kept; });
  state.closedRuns.push_back(state.open);
  state.inRun = false;
}

void StreamedPassSearch::EndRunsNotVisited() {
  for (StationState* state : inRun_) {
    if (state->inRun && state->visitedAt != pointCount_) CloseRun(*state, &latest_.point);
  }
  std::erase_if(inRun_, [](StationState* state) {
    if (state->inRun) return false;
    state->listed = false;
    return true;
  });
}

void StreamedPassSearch::TakeCandidate(const PendingCandidate& pending) {
  StationState& state = *pending.state;
  HeldCandidate next = pending.held;
  next.latAfter = latest_.point.Lat;
  if (state.held == 2 &&
      IsPass(state.last[0].candidate, state.last[1].candidate, next.candidate, state.maxAngle)) {
    const HeldCandidate& here = state.last[1];
    StreamedPass pass;
    pass.found.number = static_cast<std::int32_t>(state.passes.size()) + 1;
    pass.found.trackIndex = here.candidate.trackIndex;
    pass.found.angle = here.candidate.angle;
    pass.found.line = PassLine(here.point, here.candidate.angle);
    pass.closest = here.point;
    pass.details.direction = DirectionOfPass(here.latBefore, here.point.Lat, here.latAfter);
    state.passes.push_back(std::move(pass));
    if (state.inRun && state.open.id == here.run) {
      state.waiting.push_back(state.passes.size() - 1);
    } else {
      for (const RangeRun& run : state.closedRuns) {
        if (run.id == here.run) CompletePass(state.passes.back(), run, state.station, sun_);
      }
    }
  }
  state.last[0] = state.last[1];
  state.last[1] = next;
  state.held = std::min(state.held + 1, 2);
  std::erase_if(state.closedRuns,
                [&state](const RangeRun& run) { return run.id != state.last[1].run; });
}

}  // namespace velmora

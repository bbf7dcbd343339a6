// Ground tracks computed from orbital elements: the SGP4/SDP4 model's ground point at every step
// of a span, written as the text of a source track or straight into conv.dat. Both ways give
// the same records: conv.dat from the points is byte for byte the conv.dat the import writes
// from their text.
#pragma once

#include <cstdint>
#include <string>

#include "common/job_host.h"
#include "common/program_folder.h"
#include "orbit/element_set.h"
#include "orbit/ground_point.h"
#include "orbit/sgp4_model.h"
#include "track/source_track_text.h"
#include "track/track_span.h"

namespace velmora {

// The span a track of elements takes unless told otherwise: from 00:00 UTC of the day that
// starts at `todayStartSeconds`, 14 days at 10 seconds; or, for elements whose epoch lies more
// than 30 days before that day, from 00:00 UTC of the epoch's own day.
struct DefaultElementsSpan {
  TrackSpan span;
  bool fromEpochDay = false;
};
DefaultElementsSpan DefaultSpanOf(const Sgp4Model& model, std::int64_t todayStartSeconds);

// 00:00 UTC of the elements' epoch day (whole seconds since 1970-01-01T00:00:00Z).
std::int64_t EpochDayStartSeconds(const Sgp4Model& model);

// 00:00 UTC of the day that holds the instant (whole seconds since 1970-01-01T00:00:00Z).
std::int64_t DayStartSeconds(std::int64_t seconds);

// The elements' epoch as an MJD (UTC), and as "2012-06-15T08:20:10.123Z".
double EpochMjd(const Sgp4Model& model);
std::string EpochUtcText(const Sgp4Model& model);

// "SGP4" for a near-earth orbit, "SDP4" for one that takes the deep-space terms.
const char* ModelName(const Sgp4Model& model);

// The height of the perigee above the equator (km) from the mean motion and eccentricity.
double PerigeeHeightKm(const ElementSet& elements);

inline constexpr double kTrackMinutesPerDay = 1440.0;

// How a computed track ended.
struct ElementsTrackRun {
  std::int64_t records = 0;             // the points written
  OrbitError stop = OrbitError::kNone;  // the model's error that ended the track early
  bool beyondRecordRange = false;       // or a point too far out for a record ended it
  std::int64_t stopSeconds = 0;         // the instant that could not be computed

  bool Whole() const { return stop == OrbitError::kNone && !beyondRecordRange; }
};

// What a writing of a track did. Nothing is written when not even the first point could be
// computed, or when the file could not be written (`error` then says why, in Russian).
struct ElementsTrackWritten {
  bool written = false;
  std::string error;
  ElementsTrackRun run;
};

// Computes the ground points of the span in time order and hands each, as the record holds it,
// to `take` (which gives false when it cannot go on); stops at the first point the model or the
// record cannot give. `tick` runs after every kEventInterval points. Every way of computing a
// track goes through it, so that they all give the same records.
template <typename Take, typename Tick>
ElementsTrackRun RunElementsTrack(Sgp4Model& model, const TrackSpan& span, Take take, Tick tick) {
  ElementsTrackRun run;
  // Minutes since the epoch: whole seconds since the epoch's day, less the epoch's part of it.
  const std::int64_t epochDayStart = EpochDayStartSeconds(model);
  const double epochMinutesOfDay = model.EpochDayFraction() * kTrackMinutesPerDay;
  const std::int64_t count = span.RecordCount();
  TrackInstant instant = TrackInstant::At(span.startSeconds);
  for (std::int64_t k = 0; k < count; ++k) {
    const double minutes =
        static_cast<double>(instant.seconds - epochDayStart) / 60.0 - epochMinutesOfDay;
    GroundPoint point;
    RecordedGroundPoint recorded;
    const OrbitError error = GroundPointAt(model, minutes, point);
    if (error != OrbitError::kNone) {
      run.stop = error;
      run.stopSeconds = instant.seconds;
      return run;
    }
    if (!ToSixDecimals(point.latitude, recorded.latitude) ||
        !ToSixDecimals(point.longitude, recorded.longitude) ||
        !ToSixDecimals(point.height_km, recorded.heightKm)) {
      run.beyondRecordRange = true;
      run.stopSeconds = instant.seconds;
      return run;
    }
    if (!take(instant, recorded)) return run;
    ++run.records;
    if (run.records % kEventInterval == 0) tick(run.records, count);
    instant.Advance(span.stepSeconds);
  }
  return run;
}

// The satellite's name for a message: its name, or "без имени".
std::string SatelliteName(const ElementSet& elements);

// The messages of a computed track, for the status box and velmora-cli alike: a set the model
// refuses; a track that ends at its last good point (its satellite lost within the span, or a
// point too far out for a record); a track without a single point, whose file is not written.
std::string ModelRefusedMessage(const std::string& satellite, int catalogNumber, OrbitError error);
std::string TrackEndedEarlyMessage(const std::string& satellite, const ElementsTrackRun& run);
std::string NoTrackMessage(const std::string& satellite, const ElementsTrackRun& run,
                           const std::string& file);

// The source-track text of the set over the span, handed to `write` a block at a time (nothing
// when not even the first point can be computed); the progress and event runs go to the host.
// `writeFailed` tells that `write` gave false, which ended the text.
ElementsTrackRun WriteElementsTrackText(Sgp4Model& model, const ElementSet& elements,
                                        const TrackSpan& span, const TextBlockWriter& write,
                                        JobHost& host, bool& writeFailed);

// conv.dat of the set over the span, in the program folder, whole or not at all, with the
// computing's progress and event runs told to the host (no message).
ElementsTrackWritten WriteElementsConvDat(Sgp4Model& model, const TrackSpan& span,
                                          const ProgramFolder& folder, JobHost& host);

}  // namespace velmora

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

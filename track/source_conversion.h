// The conversion of a source file into conv.dat, whatever the file holds: a ground track goes
// through the import as it always has; orbital element sets, told by the text, give the track
// of their one satellite over the default span at 10 seconds, written straight into conv.dat
// with conv.dat.elements beside it. Several sets are refused: conv.dat holds one satellite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/job_host.h"
#include "common/program_folder.h"
#include "orbit/element_set_reader.h"
#include "orbit/sgp4_model.h"
#include "track/conv_dat_elements.h"
#include "track/elements_track.h"
#include "track/trajectory_import.h"

namespace velmora {

// What a conversion of element sets did.
struct ElementsConvertOutcome {
  enum class Result {
    kWritten,         // conv.dat replaced by the track (perhaps ended early, see `run`)
    kNotRead,         // the file could not be read, or is too large
    kNoUsableSet,     // the file holds no set that reads without fault
    kSeveralSets,     // the file holds more than one set: `setCount` of them
    kRefusedByModel,  // the model refuses the set: `modelError`
    kNoPoint,         // not even the track's first point can be computed: `run`
    kNotWritten,      // conv.dat could not be written: `reason`; the old one stays
  };
  Result result = Result::kNotWritten;
  std::string satellite;     // the name of the one set's satellite, as the messages give it
  std::size_t setCount = 0;  // the sets read without fault
  std::size_t faultCount = 0;
  OrbitError modelError = OrbitError::kNone;
  ElementsTrackRun run;
  TrackSpan span;
  bool elementsFileWritten = false;  // conv.dat.elements beside the written conv.dat
  std::string reason;                // why conv.dat, or conv.dat.elements after it, was not written
};

// What a conversion of a source file did: of a ground track or of element sets.
struct SourceConvertOutcome {
  bool fromElements = false;
  ConvertOutcome track;             // when !fromElements
  ElementsConvertOutcome elements;  // when fromElements

  bool Written() const {
    return fromElements ? elements.result == ElementsConvertOutcome::Result::kWritten
                        : track.result == ConvertOutcome::Result::kWritten;
  }
};

// The status line that tells why the track of a written conversion ends before its span.
std::string EndedEarlyMessage(const ElementsConvertOutcome& outcome);

// What conv.dat.elements and the passes tell of the set, whose model is `model`.
TrackElements ElementsOfTrack(const ReadElementSet& set, const Sgp4Model& model);

// Converts the element sets of the file at `sourcePath`; `nowSeconds` (since 1970-01-01
// 00:00:00 UTC) names today, from which the default span runs.
ElementsConvertOutcome ConvertElementSets(const std::string& sourcePath,
                                          const ProgramFolder& folder, JobHost& host,
                                          std::int64_t nowSeconds);

// «Конвертировать файл»: the element sets of the file when its text holds them, its ground track
// otherwise.
SourceConvertOutcome ConvertSourceFile(const std::string& sourcePath, const ProgramFolder& folder,
                                       JobHost& host, std::int64_t nowSeconds);

}  // namespace velmora

// KML pass file: the resampled instants of one pass as labelled points, one log line per
// instant, and the report of the point nearest to the station.
#pragma once

#include <cstdint>
#include <string>

#include "common/app_settings.h"
#include "common/job_host.h"
#include "common/log_file.h"
#include "common/program_folder.h"
#include "passes/pass_search.h"
#include "time/calendar.h"
#include "track/track_point.h"

namespace velmora {

// The 19-character label of an instant, such as "22 Jun 14:35:20.000".
std::string PointLabel(const CalendarTime& time);

// What an export did.
struct ExportOutcome {
  enum class Result {
    kWritten,       // the KML file is in place (see `logged` for its lines in log.dat)
    kNoPass,        // no such pass, or one too near an end of the track: nothing shown
    kStepTooSmall,  // the step gives more instants than can be counted or written
    kNotFitted,     // the fits of the pass could not be solved
    kNotCreated,    // the KML file could not be created: `reason` says why
    kNotWritten,    // the KML file could not be written: `reason` says why
    kOutOfMemory,   // the instants of the step did not fit into memory
  };
  Result result = Result::kNoPass;
  std::string fileName;  // the KML file's name, written or not (empty for kNoPass)
  std::string reason;
  // The instant nearest to the station and its distance; none when the step is negative.
  bool hasNearest = false;
  std::string nearestLabel;
  double nearestKm = 0;
  bool logged = false;  // the file's lines were appended to log.dat
};

// Writes the KML file of pass `passNumber` (1-based; 0 writes nothing) into the program folder,
// adds its lines to the log and reports through the host. A StepInt of 0 becomes 1 first.
ExportOutcome ExportPassKml(std::int32_t passNumber, const ProgramFolder& folder,
                            AppSettings& settings, const TrackTable& track, const PassTable& passes,
                            LogFile& log, JobHost& host);

}  // namespace velmora

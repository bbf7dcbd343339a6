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

// Writes the KML file of pass `passNumber` (1-based; 0 writes nothing) into the program folder,
// adds its lines to the log and reports through the host. A StepInt of 0 becomes 1 first.
void ExportPassKml(std::int32_t passNumber, const ProgramFolder& folder, AppSettings& settings,
                   const TrackTable& track, const PassTable& passes, LogFile& log, JobHost& host);

}  // namespace velmora

// `passes --elements`: every chosen satellite's passes over every station, computed from the
// element sets in memory by worker threads and written satellite by satellite in the file's
// order, within each satellite station by station, as soon as each satellite is done.
#pragma once

#include <vector>

#include "cli/cli_commands.h"
#include "cli/satellite_choice.h"
#include "cli/text_sink.h"
#include "passes/station_search.h"

namespace velmora {

// The worker threads when --jobs does not say: the processors this process may run on.
int DefaultJobCount();

// Searches the satellites over the stations on the command line's number of workers and writes
// the passes to `sink`; a satellite whose track ends early is told on standard error after its
// passes. Gives the exit code (a failure when no satellite's track has a single point); a sink
// that fails is reported by its owner.
int SearchSatellitesAndWrite(const CommandContext& context,
                             const std::vector<ChosenSatellite>& satellites,
                             const std::vector<StationPasses>& stations, TextSink& sink,
                             bool showProgress);

}  // namespace velmora

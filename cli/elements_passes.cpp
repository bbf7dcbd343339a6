// The passes of the satellites: the workers search, the calling thread writes each satellite's
// passes in turn, which keeps the output the same bytes whatever the number of workers.
#include "cli/elements_passes.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "cli/cli_program.h"
#include "cli/pass_output.h"
#include "common/ordered_jobs.h"
#include "common/translation.h"
#include "passes/elements_pass_search.h"

namespace velmora {
namespace {

// Why the satellite's track ends before the span does: its passes are those before that instant.
std::string EndedEarlyMessage(const ChosenSatellite& satellite, const ElementsTrackRun& run) {
  const std::string time = UtcSecondsText(run.stopSeconds);
  if (run.beyondRecordRange) {
    return FillIn(Tr("Спутник {satellite}: в {time} точка трассы вне пределов записи; "
                     "прохождения найдены до этого момента"),
                  {{"satellite", SatelliteText(satellite.elements)}, {"time", time}});
  }
  return FillIn(Tr("Спутник {satellite}: в {time} расчёт остановлен, ошибка {code}: {meaning}; "
                   "прохождения найдены до этого момента"),
                {{"satellite", SatelliteText(satellite.elements)},
                 {"time", time},
                 {"code", std::to_string(OrbitErrorCode(run.stop))},
                 {"meaning", OrbitErrorMeaning(run.stop)}});
}

}  // namespace

int DefaultJobCount() { return std::min(ProcessorCount(), kMostJobs); }

int SearchSatellitesAndWrite(const CommandContext& context,
                             const std::vector<ChosenSatellite>& satellites,
                             const std::vector<StationPasses>& stations, TextSink& sink,
                             bool showProgress) {
  const CommandLine& line = context.line;
  PassOutput output(line.format, !line.stationsFile.empty(),
                    static_cast<std::int64_t>(std::time(nullptr)), sink);
  std::vector<Station> searched;
  searched.reserve(stations.size());
  for (const StationPasses& station : stations) searched.push_back(station.station);
  std::vector<SatelliteToSearch> toSearch;
  toSearch.reserve(satellites.size());
  for (const ChosenSatellite& satellite : satellites) {
    toSearch.push_back({&satellite.model, satellite.span});
  }

  // The bar counts the satellites whose passes are written.
  const auto showDone = [&](std::size_t done) {
    if (!showProgress) return;
    context.progress.Show(
        FillIn(Tr("поиск прохождений: спутников {done} из {count}"),
               {{"done", std::to_string(done)}, {"count", std::to_string(satellites.size())}}),
        static_cast<double>(done) / static_cast<double>(satellites.size()));
  };
  showDone(0);
  bool sinkFailed = false;
  bool anyPoint = false;  // of all the satellites' tracks
  SearchSatellites(
      toSearch, searched, line.jobs.value_or(DefaultJobCount()),
      [&](std::size_t index, SatellitePasses&& found) {
        const ChosenSatellite& satellite = satellites[index];
        anyPoint = anyPoint || found.run.records > 0;
        for (std::size_t s = 0; s < searched.size(); ++s) {
          if (output.SatelliteStation(satellite.about, stations[s], found.stations[s]) !=
              PassOutput::Outcome::kWritten) {
            sinkFailed = true;
            return false;
          }
        }
        if (!found.run.Whole()) {
          context.progress.Finish();
          Print(context.err, EndedEarlyMessage(satellite, found.run) + "\n");
        }
        showDone(index + 1);
        return true;
      });
  if (sinkFailed || output.End() != PassOutput::Outcome::kWritten) return kExitFailed;
  // Not one point in any span: no satellite of the file could be searched.
  return anyPoint ? kExitDone : kExitFailed;
}

}  // namespace velmora

// The commands. Each job reports through a CliJobHost, whose final status text is what the window
// would show; the value the job returns decides what is printed where and the exit code.
#include "cli/cli_commands.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/cli_job_host.h"
#include "cli/cli_program.h"
#include "cli/elements_passes.h"
#include "cli/folder_settings.h"
#include "cli/help_text.h"
#include "cli/out_file.h"
#include "cli/pass_output.h"
#include "cli/satellite_choice.h"
#include "cli/stations_file.h"
#include "common/file_access.h"
#include "common/log_file.h"
#include "common/translation.h"
#include "export/kml_export.h"
#include "export/pass_sketch_svg.h"
#include "passes/pass_search.h"
#include "passes/station_search.h"
#include "track/conv_dat_elements.h"
#include "track/elements_track.h"
#include "track/source_conversion.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

// The status text on standard error, for a job that refused or failed.
int Refused(const CommandContext& context, const CliJobHost& host) {
  context.progress.Finish();
  Print(context.err, host.StatusLines());
  return kExitFailed;
}

int Failed(const CommandContext& context, const std::string& message) {
  context.progress.Finish();
  Print(context.err, message + "\n");
  return kExitFailed;
}

// Loads the folder's conv.dat as the window's search does, with its messages.
bool LoadFolderTrack(const ProgramFolder& folder, TrackTable& track, CliJobHost& host) {
  return LoadSearchTrack(folder, track, host) == SearchOutcome::kSearched;
}

// The command's settings from tervane.ini and the options; false, with the message shown, when
// the file cannot be read or gives a value out of range.
bool TakeSettings(const CommandContext& context, SettingsUse use, AppSettings& settings) {
  std::string error;
  std::string warning;
  if (!CommandSettings(context.line, context.settingsFile, use, settings, error, warning)) {
    Failed(context, error);
    return false;
  }
  if (!warning.empty()) Print(context.err, warning + "\n");
  return true;
}

// The one station of the options and tervane.ini.
Station SettingsStation(const AppSettings& settings) {
  return MakeStation(settings.Latitude, settings.Longitude, settings.MaxDist);
}

// The stations to search: those of --stations, or the one of the options and tervane.ini.
bool ChooseStations(const CommandContext& context, const AppSettings& settings,
                    std::vector<StationPasses>& stations, std::string& error) {
  const CommandLine& line = context.line;
  if (line.stationsFile.empty()) {
    stations.push_back({"", SettingsStation(settings), {}});
    return true;
  }
  std::vector<StationEntry> entries;
  if (!ReadStationsFile(line.stationsFile, entries, error)) return false;
  for (const StationEntry& entry : entries) {
    const double maxDist = entry.maxDistKm.value_or(settings.MaxDist);
    stations.push_back({entry.name, MakeStation(entry.latitude, entry.longitude, maxDist), {}});
  }
  return true;
}

// Searches the stations one after another and writes each one's passes as soon as they are
// found, to `sink`. Gives the exit code; a sink that fails is reported by its owner.
int SearchAndWrite(const CommandContext& context, const TrackTable& track,
                   const TrackElements* elements, std::vector<StationPasses>& stations,
                   TextSink& sink, bool showProgress) {
  const CommandLine& line = context.line;
  const bool many = !line.stationsFile.empty();
  PassOutput output(line.format, many, static_cast<std::int64_t>(std::time(nullptr)), sink,
                    elements);
  const std::unique_ptr<LatitudeLongitudeCells> cells =
      many ? std::make_unique<LatitudeLongitudeCells>(track) : nullptr;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    if (showProgress) {
      context.progress.Show(Tr("поиск прохождений"),
                            static_cast<double>(i) / static_cast<double>(stations.size()));
    }
    StationPasses& station = stations[i];
    station.passes = cells ? FindStationPasses(track, *cells, station.station)
                           : FindStationPasses(track, station.station);
    std::string error;
    switch (output.Station(station, track, error)) {
      case PassOutput::Outcome::kWritten:
        break;
      case PassOutput::Outcome::kNoRealDate:
        return Failed(context, error);
      case PassOutput::Outcome::kSinkFailed:
        return kExitFailed;
    }
    std::vector<FoundPass>().swap(station.passes);  // written: its memory goes back
  }
  return output.End() == PassOutput::Outcome::kWritten ? kExitDone : kExitFailed;
}

// A pass number beyond the count of this search is a wrong command line.
void ShowNoSuchPass(const CommandContext& context, std::int32_t number, std::size_t passCount) {
  context.progress.Finish();
  Print(context.err,
        "velmora-cli: " +
            FillIn(Tr("нет прохождения с номером {number}: найдено прохождений {count}"),
                   {{"number", std::to_string(number)}, {"count", std::to_string(passCount)}}) +
            "\n\n" + UsageText(context.line.command));
}

// The passes to export, or a wrong command line when a number is not one of this search.
bool ChoosePassNumbers(const CommandContext& context, std::int32_t passCount,
                       std::vector<std::int32_t>& numbers) {
  if (context.line.allPasses) {
    for (std::int32_t number = 1; number <= passCount; ++number) numbers.push_back(number);
    return true;
  }
  for (const std::int32_t number : context.line.passNumbers) {
    if (number > passCount) {
      ShowNoSuchPass(context, number, static_cast<std::size_t>(passCount));
      return false;
    }
  }
  numbers = context.line.passNumbers;
  return true;
}

}  // namespace

int RunConvert(const CommandContext& context) {
  CliJobHost host(context.progress);
  const SourceConvertOutcome outcome =
      ConvertSourceFile(context.line.source, context.folder, host, std::time(nullptr));
  if (!outcome.Written()) return Refused(context, host);
  context.progress.Finish();
  context.out.Write(host.StatusLines());
  if (!outcome.fromElements) {
    // A track cut short is written, but a script must not take it for a whole one.
    if (outcome.track.CutShort()) Print(context.err, CutShortMessage(outcome.track) + "\n");
    return kExitDone;
  }
  // Nor a track whose satellite was lost within the span, whose message ends the status.
  if (!outcome.elements.run.Whole()) Print(context.err, EndedEarlyMessage(outcome.elements) + "\n");
  // The track is written, but without its elements beside it the passes cannot tell their age.
  if (outcome.elements.elementsFileWritten) return kExitDone;
  Print(context.err, FillIn(Tr("Не удалось записать файл {file}: {reason}"),
                            {{"file", kElementsFileName}, {"reason", outcome.elements.reason}}) +
                         "\n");
  return kExitFailed;
}

namespace {

// The passes written to standard output, or to the --out file whole or not at all, by `write`,
// which gives the exit code.
int WritePasses(const CommandContext& context,
                const std::function<int(TextSink& sink, bool showProgress)>& write) {
  const std::string& path = context.line.outFile;
  if (path.empty()) {
    // Lines written to a terminal would tear a bar drawn on the same screen.
    const bool showProgress = !context.out.IsTerminal();
    if (!showProgress) context.progress.Finish();
    const int code = write(context.out, showProgress);
    context.progress.Finish();
    return code;
  }
  // Written whole or not at all: a failure leaves the file that was there.
  OutFile file(path);
  if (!file.Open()) return Failed(context, file.ErrorMessage());
  const int code = write(file, true);
  if (code != kExitDone) {
    if (file.Failed()) return Failed(context, file.ErrorMessage());
    return code;
  }
  if (!file.Commit()) return Failed(context, file.ErrorMessage());
  context.progress.Finish();
  return kExitDone;
}

// The passes of the satellites of an element set file, computed in memory; the folder's conv.dat
// is not read.
int RunElementPasses(const CommandContext& context, const std::vector<StationPasses>& stations) {
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  const SatelliteChoice choice = ChooseSatellites(context.line, DayStartSeconds(now));
  for (const std::string& message : choice.messages) Print(context.err, message + "\n");
  switch (choice.result) {
    case SatelliteChoice::Result::kChosen:
      break;
    case SatelliteChoice::Result::kFileRefused:
    case SatelliteChoice::Result::kNoneUsable:
      return Failed(context, choice.error);
    case SatelliteChoice::Result::kWrongNames:
      context.progress.Finish();
      Print(context.err, "velmora-cli: " + choice.error + "\n\n" + UsageText(context.line.command));
      return kExitBadCommand;
  }
  return WritePasses(context, [&](TextSink& sink, bool showProgress) {
    return SearchSatellitesAndWrite(context, choice.satellites, stations, sink, showProgress);
  });
}

}  // namespace

int RunPasses(const CommandContext& context) {
  AppSettings settings;
  if (!TakeSettings(context, {context.line.stationsFile.empty(), false}, settings)) {
    return kExitFailed;
  }
  std::vector<StationPasses> stations;
  std::string error;
  if (!ChooseStations(context, settings, stations, error)) return Failed(context, error);
  if (!context.line.elementsFile.empty()) return RunElementPasses(context, stations);

  CliJobHost host(context.progress);
  TrackTable track;
  if (!LoadFolderTrack(context.folder, track, host)) return Refused(context, host);
  // The elements the track was computed from, if it was.
  const std::optional<TrackElements> computedFrom = MatchingConvDatElements(context.folder.Path());
  const TrackElements* elements = computedFrom ? &*computedFrom : nullptr;
  return WritePasses(context, [&](TextSink& sink, bool showProgress) {
    return SearchAndWrite(context, track, elements, stations, sink, showProgress);
  });
}

int RunKml(const CommandContext& context) {
  AppSettings settings;
  if (!TakeSettings(context, {true, true}, settings)) return kExitFailed;
  CliJobHost host(context.progress);
  TrackTable track;
  PassTable passes;
  if (FindPasses(context.folder, settings, track, passes, host) != SearchOutcome::kSearched) {
    return Refused(context, host);
  }

  std::vector<std::int32_t> numbers;
  if (!ChoosePassNumbers(context, passes.PassCount(), numbers)) return kExitBadCommand;
  if (numbers.empty()) return kExitDone;

  LogFile log;
  if (!log.Open(context.folder.File(kLogFileName), LogFile::Start::kAppend)) {
    return Failed(context, FillIn(Tr("Не удалось открыть файл log.dat: {reason}"),
                                  {{"reason", log.Error()}}));
  }
  context.progress.Finish();
  for (const std::int32_t number : numbers) {
    host.ClearMessages();
    const ExportOutcome outcome =
        ExportPassKml(number, context.folder, settings, track, passes, log, host);
    if (outcome.result == ExportOutcome::Result::kNoPass) {
      return Failed(context, FillIn(Tr("Прохождение {number} не записано"),
                                    {{"number", std::to_string(number)}}));
    }
    if (outcome.result != ExportOutcome::Result::kWritten) return Refused(context, host);
    if (!context.out.Write(outcome.fileName + "\n")) return kExitFailed;
    if (!outcome.logged) return Refused(context, host);
  }
  return kExitDone;
}

int RunSketch(const CommandContext& context) {
  AppSettings settings;
  if (!TakeSettings(context, {true, false}, settings)) return kExitFailed;
  const Station station = SettingsStation(settings);
  CliJobHost host(context.progress);
  TrackTable track;
  if (!LoadFolderTrack(context.folder, track, host)) return Refused(context, host);
  const std::vector<FoundPass> passes = FindStationPasses(track, station);
  const std::int32_t number = context.line.passNumbers.front();
  if (static_cast<std::size_t>(number) > passes.size()) {
    ShowNoSuchPass(context, number, passes.size());
    return kExitBadCommand;
  }
  const std::int32_t trackIndex = passes[static_cast<std::size_t>(number) - 1].trackIndex;
  const std::string svg = PassSketchSvg(track, trackIndex, station);
  context.progress.Finish();
  OutFile file(context.line.outFile);
  if (!file.Open() || !file.Write(svg) || !file.Commit()) {
    return Failed(context, file.ErrorMessage());
  }
  return kExitDone;
}

}  // namespace velmora

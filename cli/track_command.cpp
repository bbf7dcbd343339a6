// velmora-cli track: the sets read, the satellites chosen, then for each its model, its span, its
// file name and its track. Faulty sets are told on standard error and the good ones still serve.
#include "cli/track_command.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <string_view>

#include "cli/cli_job_host.h"
#include "cli/cli_program.h"
#include "cli/help_text.h"
#include "cli/out_file.h"
#include "cli/satellite_choice.h"
#include "common/number_text.h"
#include "common/translation.h"
#include "orbit/element_set_reader.h"
#include "track/elements_track.h"

namespace velmora {
namespace {

void Say(const CommandContext& context, const std::string& line) {
  context.progress.Finish();
  Print(context.err, line + "\n");
}

int WrongCommandLine(const CommandContext& context, const std::string& error) {
  Say(context, "velmora-cli: " + error + "\n\n" + UsageText(CliCommand::kTrack));
  return kExitBadCommand;
}

double EpochOf(const ElementSet& elements) {
  return elements.epoch_year * 1000.0 + elements.epoch_day;
}

// The sets to write, in the file's order: one per satellite, the latest epoch where the file
// holds several sets of it. False, with the exit code set, for a wrong choice.
bool ChooseSets(const CommandContext& context, const std::vector<ReadElementSet>& sets,
                std::vector<const ElementSet*>& chosen, int& exitCode) {
  const CommandLine& line = context.line;
  std::vector<const ElementSet*> wanted;
  if (line.allSatellites) {
    for (const ReadElementSet& set : sets) wanted.push_back(&set.elements);
  } else if (line.satellites.empty()) {
    if (sets.size() > 1) {
      exitCode = WrongCommandLine(
          context, FillIn(Tr("в файле {file} наборов элементов: {count}; укажите спутник "
                             "(--satellite ИМЯ или НОМЕР) или все (--all)"),
                          {{"file", line.source}, {"count", std::to_string(sets.size())}}));
      return false;
    }
    wanted.push_back(&sets.front().elements);
  } else {
    for (const std::string& name : line.satellites) {
      bool found = false;
      for (const ReadElementSet& set : sets) {
        if (!NamesSatellite(set.elements, name)) continue;
        found = true;
        if (std::find(wanted.begin(), wanted.end(), &set.elements) == wanted.end()) {
          wanted.push_back(&set.elements);
        }
      }
      if (!found) {
        exitCode = WrongCommandLine(context, FillIn(Tr("в файле {file} нет спутника «{name}»"),
                                                    {{"file", line.source}, {"name", name}}));
        return false;
      }
    }
  }
  for (const ElementSet* elements : wanted) {
    auto same = std::find_if(chosen.begin(), chosen.end(), [&](const ElementSet* taken) {
      return taken->catalog_number == elements->catalog_number;
    });
    if (same == chosen.end()) {
      chosen.push_back(elements);
    } else if (EpochOf(*elements) > EpochOf(**same)) {
      *same = elements;
    }
  }
  if (chosen.size() < wanted.size()) {
    Say(context, Tr("Для спутника с несколькими наборами элементов взят набор с самой поздней "
                    "эпохой"));
  }
  if (!line.outFile.empty() && chosen.size() > 1) {
    exitCode = WrongCommandLine(
        context, FillIn(Tr("--out называет один файл, а спутников {count}: укажите --out-dir"),
                        {{"count", std::to_string(chosen.size())}}));
    return false;
  }
  return true;
}

// The span of the options, and the default for what they leave out.
TrackSpan SpanOf(const CommandContext& context, const Sgp4Model& model,
                 const ElementSet& elements) {
  const CommandLine& line = context.line;
  const DefaultElementsSpan chosen =
      DefaultSpanOf(model, DayStartSeconds(static_cast<std::int64_t>(std::time(nullptr))));
  TrackSpan span = chosen.span;
  if (line.fromSeconds) {
    span.startSeconds = *line.fromSeconds;
  } else if (chosen.fromEpochDay) {
    Say(context, FillIn(Tr("Спутник {satellite}: эпоха элементов старше 30 суток, трасса "
                           "начинается в 00:00 UTC дня эпохи, {from}"),
                        {{"satellite", SatelliteText(elements)},
                         {"from", UtcSecondsText(span.startSeconds)}}));
  }
  span.days = line.days.value_or(span.days);
  span.stepSeconds = line.trackStepSeconds.value_or(span.stepSeconds);
  return span;
}

// The path of each chosen satellite's file: names made unique by the catalogue number.
std::vector<std::string> TargetPaths(const CommandContext& context,
                                     const std::vector<const ElementSet*>& chosen) {
  const CommandLine& line = context.line;
  if (!line.outFile.empty()) return {line.outFile};
  std::string folder = line.outDir.empty() ? context.folder.Path() : line.outDir;
  if (folder.back() != '/') folder += '/';
  std::vector<std::string> paths;
  std::set<std::string> taken;
  for (const ElementSet* elements : chosen) {
    std::string name = TrackFileName(*elements);
    if (!taken.insert(name).second) {
      name =
          name.substr(0, name.size() - 4) + "_" + std::to_string(elements->catalog_number) + ".txt";
      taken.insert(name);
    }
    paths.push_back(folder + name);
  }
  return paths;
}

// One satellite's track into its file; false when nothing could be written.
bool WriteTrack(const CommandContext& context, const ElementSet& elements,
                const std::string& path) {
  const Sgp4Creation created = Sgp4Model::Create(elements);
  const std::string satellite = SatelliteText(elements);
  if (!created.model) {
    Say(context,
        ModelRefusedMessage(SatelliteName(elements), elements.catalog_number, created.error));
    return false;
  }
  Sgp4Model model = *created.model;
  const TrackSpan span = SpanOf(context, model, elements);
  OutFile file(path);
  if (!file.Open()) {
    Say(context, file.ErrorMessage());
    return false;
  }
  CliJobHost host(context.progress);
  bool writeFailed = false;
  const ElementsTrackRun run = WriteElementsTrackText(
      model, elements, span, [&file](std::string_view block) { return file.Write(block); }, host,
      writeFailed);
  if (run.records == 0 && !writeFailed) {
    Say(context, NoTrackMessage(satellite, run, path));
    return false;
  }
  if (writeFailed || !file.Commit()) {
    Say(context, file.ErrorMessage());
    return false;
  }
  context.progress.Finish();
  context.out.Write(
      FillIn(Tr("Файл {file} записан: спутник {satellite}, записей {count}"),
             {{"file", path}, {"satellite", satellite}, {"count", std::to_string(run.records)}}) +
      "\n");
  if (!run.Whole()) Say(context, TrackEndedEarlyMessage(satellite, run));
  return true;
}

}  // namespace

std::string TrackFileName(const ElementSet& elements) {
  if (elements.name.empty()) return std::to_string(elements.catalog_number) + ".txt";
  std::string name;
  for (std::size_t i = 0; i < elements.name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(elements.name[i]);
    const bool kept = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= 'a' && byte <= 'z');
    // The bytes that continue a character of several are part of its one "_".
    if ((byte & 0xC0) == 0x80) continue;
    name += kept ? static_cast<char>(byte) : '_';
  }
  return name + ".txt";
}

int RunTrack(const CommandContext& context) {
  const CommandLine& line = context.line;
  const ElementSetsRead read = ReadElementSetsFile(line.source);
  for (const std::string& fault : read.faults) Say(context, fault);
  if (read.status != ElementFileStatus::kRead) return kExitFailed;
  if (read.sets.empty()) {
    Say(context, FillIn(Tr("В файле {file} нет ни одного годного набора элементов"),
                        {{"file", line.source}}));
    return kExitFailed;
  }
  std::vector<const ElementSet*> chosen;
  int exitCode = kExitDone;
  if (!ChooseSets(context, read.sets, chosen, exitCode)) return exitCode;
  const std::vector<std::string> paths = TargetPaths(context, chosen);
  const std::vector<KeptFile> kept = KeptFiles(context.folder, context.line.source, {});
  for (const std::string& path : paths) {
    if (const std::string what = KeptFileNamed(path, kept); !what.empty()) {
      return WrongCommandLine(context,
                              FillIn(Tr("{file}: это {kept}, программа его не перезаписывает"),
                                     {{"file", path}, {"kept", what}}));
    }
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (!WriteTrack(context, *chosen[i], paths[i])) exitCode = kExitFailed;
  }
  return exitCode;
}

}  // namespace velmora

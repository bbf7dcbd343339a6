// The satellite choice: the file read, each set given to the model, one set kept per satellite,
// the names of --satellite looked up, the spans set.
#include "cli/satellite_choice.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "common/translation.h"
#include "orbit/element_set_reader.h"
#include "track/elements_track.h"
#include "track/source_conversion.h"

namespace velmora {
namespace {

constexpr int kDefaultDays = 14;
constexpr int kStepSeconds = 10;

// The text compared with a name: blanks around it off, ASCII letters in one case.
std::string NameKey(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// A set the model accepts, with where it stands in the file.
struct UsableSet {
  const ReadElementSet* read;
  Sgp4Model model;
  double epochMjd;
  int setsOfSatellite = 1;  // how many usable sets of its satellite the file holds
};

std::string WhereInFile(const ReadElementSet& set, const std::string& file) {
  if (set.line > 0) {
    return FillIn(Tr("строка {line} файла {file}"),
                  {{"line", std::to_string(set.line)}, {"file", file}});
  }
  return FillIn(Tr("набор {record} файла {file}"),
                {{"record", std::to_string(set.record)}, {"file", file}});
}

// The sets the model accepts, in the file's order; a refused one is told and left out.
std::vector<UsableSet> UsableSets(const ElementSetsRead& read, std::vector<std::string>& messages) {
  std::vector<UsableSet> usable;
  for (const ReadElementSet& set : read.sets) {
    Sgp4Creation creation = Sgp4Model::Create(set.elements);
    if (!creation.model) {
      messages.push_back(ModelRefusedMessage(SatelliteName(set.elements),
                                             set.elements.catalog_number, creation.error));
      continue;
    }
    const double epochMjd = EpochMjd(*creation.model);
    usable.push_back({&set, *creation.model, epochMjd});
  }
  return usable;
}

// One set per satellite, at the place of the satellite's first set: the one with the latest
// epoch (of equal epochs, the first).
std::vector<UsableSet> OnePerSatellite(const std::vector<UsableSet>& usable,
                                       const std::string& file,
                                       std::vector<std::string>& messages) {
  std::vector<UsableSet> kept;
  std::map<int, std::size_t> placeOf;
  for (const UsableSet& set : usable) {
    const auto [place, first] = placeOf.try_emplace(set.read->elements.catalog_number, kept.size());
    if (first) {
      kept.push_back(set);
      continue;
    }
    UsableSet& held = kept[place->second];
    const int count = held.setsOfSatellite + 1;
    if (set.epochMjd > held.epochMjd) held = set;
    held.setsOfSatellite = count;
  }
  for (const UsableSet& set : kept) {
    if (set.setsOfSatellite == 1) continue;
    messages.push_back(FillIn(Tr("Спутник {satellite}: в файле {file} наборов элементов {count}, "
                                 "взят набор с самой поздней эпохой {epoch} ({where})"),
                              {{"satellite", SatelliteText(set.read->elements)},
                               {"file", file},
                               {"count", std::to_string(set.setsOfSatellite)},
                               {"epoch", EpochUtcText(set.model)},
                               {"where", WhereInFile(*set.read, file)}}));
  }
  return kept;
}

// Marks the satellites the words name; false, with `error`, for a word that names no set of the
// file or a satellite another word named already.
bool MarkNamed(const std::vector<std::string>& words, const std::vector<UsableSet>& kept,
               const ElementSetsRead& read, const std::string& file, std::vector<bool>& chosen,
               std::string& error) {
  std::vector<const std::string*> namedBy(kept.size(), nullptr);
  for (const std::string& word : words) {
    bool inFile = false;
    for (const ReadElementSet& set : read.sets)
      inFile = inFile || NamesSatellite(set.elements, word);
    if (!inFile) {
      error = FillIn(Tr("в файле {file} нет спутника «{name}»"), {{"file", file}, {"name", word}});
      return false;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (!NamesSatellite(kept[i].read->elements, word)) continue;
      if (namedBy[i] != nullptr) {
        error = FillIn(Tr("спутник {satellite} указан дважды: «{first}» и «{second}»"),
                       {{"satellite", SatelliteText(kept[i].read->elements)},
                        {"first", *namedBy[i]},
                        {"second", word}});
        return false;
      }
      namedBy[i] = &word;
      chosen[i] = true;
    }
  }
  return true;
}

TrackSpan SpanOf(const UsableSet& set, const CommandLine& line, std::int64_t todayStartSeconds,
                 std::vector<std::string>& messages) {
  TrackSpan span;
  span.days = line.days.value_or(kDefaultDays);
  span.stepSeconds = kStepSeconds;
  if (line.fromSeconds) {
    span.startSeconds = *line.fromSeconds;
    return span;
  }
  const DefaultElementsSpan byDefault = DefaultSpanOf(set.model, todayStartSeconds);
  span.startSeconds = byDefault.span.startSeconds;
  if (byDefault.fromEpochDay) {
    messages.push_back(FillIn(
        Tr("Спутник {satellite}: эпоха элементов {epoch} старше 30 суток, "
           "прохождения ищутся с 00:00 UTC дня эпохи"),
        {{"satellite", SatelliteText(set.read->elements)}, {"epoch", EpochUtcText(set.model)}}));
  }
  return span;
}

}  // namespace

std::string SatelliteText(const ElementSet& elements) {
  return elements.name.empty()
             ? std::to_string(elements.catalog_number)
             : elements.name + " (" + std::to_string(elements.catalog_number) + ")";
}

bool NamesSatellite(const ElementSet& elements, const std::string& wanted) {
  const bool digits = !wanted.empty() && std::all_of(wanted.begin(), wanted.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
  if (digits && wanted.size() <= 9 && std::stoi(wanted) == elements.catalog_number) return true;
  return !elements.name.empty() && NameKey(elements.name) == NameKey(wanted);
}

SatelliteChoice ChooseSatellites(const CommandLine& line, std::int64_t todayStartSeconds) {
  SatelliteChoice choice;
  const std::string& file = line.elementsFile;
  const ElementSetsRead read = ReadElementSetsFile(file);
  if (read.status != ElementFileStatus::kRead) {
    choice.result = SatelliteChoice::Result::kFileRefused;
    for (const std::string& fault : read.faults) {
      choice.error += choice.error.empty() ? fault : "\n" + fault;
    }
    if (choice.error.empty())
      choice.error =
          FillIn(Tr("Файл {file} не содержит наборов элементов орбиты"), {{"file", file}});
    return choice;
  }
  choice.messages = read.faults;
  std::vector<UsableSet> kept =
      OnePerSatellite(UsableSets(read, choice.messages), file, choice.messages);
  std::vector<bool> chosen(kept.size(), line.satellites.empty());
  if (!MarkNamed(line.satellites, kept, read, file, chosen, choice.error)) {
    choice.result = SatelliteChoice::Result::kWrongNames;
    return choice;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!chosen[i]) continue;
    const UsableSet& set = kept[i];
    const TrackSpan span = SpanOf(set, line, todayStartSeconds, choice.messages);
    choice.satellites.push_back(
        {set.read->elements, set.model, ElementsOfTrack(*set.read, set.model), span});
  }
  if (choice.satellites.empty()) {
    choice.result = SatelliteChoice::Result::kNoneUsable;
    choice.error =
        FillIn(Tr("В файле {file} нет пригодных наборов элементов орбиты"), {{"file", file}});
  }
  return choice;
}

}  // namespace velmora

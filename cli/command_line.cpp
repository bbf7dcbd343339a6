// The command line: the words are first taken apart into the command, the options with their
// values and the other arguments; then each option is checked against the command and read.
// It stays one unit because the table of options, which command takes which, and the readers of
// their values are one grammar: split apart, a new option would have to be added in three files.
#include "cli/command_line.h"

#include <string_view>
#include <unordered_set>

#include "common/app_settings.h"
#include "common/number_text.h"
#include "common/translation.h"
#include "passes/station.h"
#include "time/civil_date.h"

namespace velmora {
namespace {

// Which commands an option belongs to.
enum Commands : unsigned {
  kConvertOnly = 1u << 0,
  kPassesOnly = 1u << 1,
  kKmlOnly = 1u << 2,
  kSketchOnly = 1u << 3,
  kTrackOnly = 1u << 4,
  kEvery = kConvertOnly | kPassesOnly | kKmlOnly | kSketchOnly | kTrackOnly,
};

enum class OptionId {
  kFolder,
  kWait,
  kQuiet,
  kLang,
  kLat,
  kLon,
  kMaxDist,
  kStep,
  kFormat,
  kStations,
  kOut,
  kAll,
  kSatellite,
  kFrom,
  kDays,
  kOutDir,
  kElements,
  kJobs,
};

struct OptionDefinition {
  std::string_view name;  // with its "--"
  OptionId id;
  bool takesValue;
  unsigned commands;
};

constexpr OptionDefinition kOptions[] = {
    {"--folder", OptionId::kFolder, true, kEvery},
    {"--wait", OptionId::kWait, true, kEvery},
    {"--quiet", OptionId::kQuiet, false, kEvery},
    {"--lang", OptionId::kLang, true, kEvery},
    {"--lat", OptionId::kLat, true, kPassesOnly | kKmlOnly | kSketchOnly},
    {"--lon", OptionId::kLon, true, kPassesOnly | kKmlOnly | kSketchOnly},
    {"--max-dist", OptionId::kMaxDist, true, kPassesOnly | kKmlOnly | kSketchOnly},
    {"--step", OptionId::kStep, true, kKmlOnly | kTrackOnly},
    {"--format", OptionId::kFormat, true, kPassesOnly},
    {"--stations", OptionId::kStations, true, kPassesOnly},
    {"--out", OptionId::kOut, true, kPassesOnly | kSketchOnly | kTrackOnly},
    {"--all", OptionId::kAll, false, kKmlOnly | kTrackOnly},
    {"--satellite", OptionId::kSatellite, true, kTrackOnly | kPassesOnly},
    {"--from", OptionId::kFrom, true, kTrackOnly | kPassesOnly},
    {"--days", OptionId::kDays, true, kTrackOnly | kPassesOnly},
    {"--out-dir", OptionId::kOutDir, true, kTrackOnly},
    {"--elements", OptionId::kElements, true, kPassesOnly},
    {"--jobs", OptionId::kJobs, true, kPassesOnly},
};

const OptionDefinition* FindOption(std::string_view name) {
  for (const OptionDefinition& definition : kOptions) {
    if (definition.name == name) return &definition;
  }
  return nullptr;
}

unsigned CommandBit(CliCommand command) {
  switch (command) {
    case CliCommand::kConvert:
      return kConvertOnly;
    case CliCommand::kPasses:
      return kPassesOnly;
    case CliCommand::kKml:
      return kKmlOnly;
    case CliCommand::kSketch:
      return kSketchOnly;
    case CliCommand::kTrack:
      return kTrackOnly;
    case CliCommand::kNone:
      break;
  }
  return 0;
}

CliCommand CommandOfWord(std::string_view word) {
  for (const CliCommand command : {CliCommand::kConvert, CliCommand::kPasses, CliCommand::kKml,
                                   CliCommand::kSketch, CliCommand::kTrack}) {
    if (word == CommandWord(command)) return command;
  }
  return CliCommand::kNone;
}

// The words taken apart, before anything is checked against the command.
struct Words {
  struct Option {
    const OptionDefinition* definition;
    std::string value;
  };
  CliCommand command = CliCommand::kNone;
  std::vector<Option> options;
  std::vector<std::string> arguments;
  bool help = false;
  std::string error;  // the first word that cannot be taken apart
};

bool LooksLikeNumber(std::string_view word) {
  double ignored = 0;
  return ParseNumberToken(ToDotDecimal(word), ignored);
}

Words TakeApart(const std::vector<std::string>& words) {
  Words result;
  const auto fail = [&result](std::string message) {
    if (result.error.empty()) result.error = std::move(message);
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool option =
        !optionsEnded && word.size() > 1 && word[0] == '-' && !LooksLikeNumber(word);
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (option && (word == "-h" || word == "--help")) {
      result.help = true;
    } else if (option) {
      const std::size_t equals = word.find('=');
      const std::string_view name = std::string_view{word}.substr(0, equals);
      const OptionDefinition* definition = name.substr(0, 2) == "--" ? FindOption(name) : nullptr;
      if (definition == nullptr) {
        fail(FillIn(Tr("неизвестный параметр «{option}»"), {{"option", name}}));
        continue;
      }
      Words::Option found{definition, {}};
      if (equals != std::string::npos) {
        if (!definition->takesValue) {
          fail(FillIn(Tr("параметр {option} не принимает значения"), {{"option", name}}));
          continue;
        }
        found.value = word.substr(equals + 1);
      } else if (definition->takesValue) {
        if (i + 1 == words.size()) {
          fail(FillIn(Tr("у параметра {option} нет значения"), {{"option", name}}));
          continue;
        }
        found.value = words[++i];  // taken as it stands, even when it begins with "-"
      }
      result.options.push_back(std::move(found));
    } else if (result.command == CliCommand::kNone && result.arguments.empty() && !optionsEnded) {
      result.command = CommandOfWord(word);
      if (result.command == CliCommand::kNone)
        fail(FillIn(Tr("неизвестная команда «{command}»"), {{"command", word}}));
      if (result.command == CliCommand::kNone) result.arguments.push_back(word);
    } else {
      result.arguments.push_back(word);
    }
  }
  return result;
}

bool ReadNumber(std::string_view name, const std::string& text, bool (*inRange)(double),
                const std::string& rangeText, double& value, std::string& error) {
  const std::string dotted = ToDotDecimal(text);
  if (!ParseNumberToken(dotted, value)) {
    error = FillIn(IsNumberBeyondDouble(dotted) ? Tr("{option}: «{text}» — слишком большое число")
                                                : Tr("{option}: «{text}» — не число"),
                   {{"option", name}, {"text", text}});
    return false;
  }
  if (!inRange(value)) {
    error = std::string(name) + ": " + rangeText;
    return false;
  }
  return true;
}

bool NotNegative(double value) { return value >= 0; }
bool WaitInRange(double seconds) { return seconds >= 0 && seconds <= kLongestWaitSeconds; }

// A maximum distance: not negative, and within the search's reach.
bool ReadDistance(std::string_view name, const std::string& text, double& value,
                  std::string& error) {
  if (!ReadNumber(name, text, NotNegative, Tr(kNegativeDistanceText), value, error)) return false;
  return ReadNumber(name, text, DistanceWithinReach, BeyondReachText(), value, error);
}

bool ReadFormat(const std::string& text, PassFormat& format, std::string& error) {
  constexpr struct {
    std::string_view word;
    PassFormat format;
  } kFormats[] = {{"list", PassFormat::kList},
                  {"csv", PassFormat::kCsv},
                  {"json", PassFormat::kJson},
                  {"ics", PassFormat::kIcs}};
  for (const auto& known : kFormats) {
    if (text == known.word) {
      format = known.format;
      return true;
    }
  }
  error = FillIn(Tr("--format: формат должен быть list, csv, json или ics, а не «{text}»"),
                 {{"text", text}});
  return false;
}

constexpr int kShortestTrackStep = 1;
constexpr int kLongestTrackStep = 10;
constexpr int kLongestTrackDays = 366;

// A whole number from `low` to `high`, written in digits alone.
bool ReadWholeNumber(std::string_view name, const std::string& text, int low, int high,
                     const std::string& rangeText, std::optional<int>& value, std::string& error) {
  bool digits = !text.empty() && text.size() <= 9;
  int number = 0;
  for (const char c : text) {
    digits = digits && c >= '0' && c <= '9';
    if (digits) number = number * 10 + (c - '0');
  }
  if (!digits || number < low || number > high) {
    error = std::string(name) + ": " + rangeText;
    return false;
  }
  value = number;
  return true;
}

// The digits of text[at, at + count) as a number; false when one of them is no digit.
bool DigitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// --from: YYYY-MM-DD (00:00 UTC of that day) or YYYY-MM-DDTHH:MM:SSZ, a real date and time.
bool ReadFrom(std::string_view text, std::optional<std::int64_t>& seconds, std::string& error) {
  constexpr std::size_t kDateLength = 10;
  constexpr std::size_t kInstantLength = 20;
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  const bool date = (text.size() == kDateLength || text.size() == kInstantLength) &&
                    DigitsAt(text, 0, 4, year) && text[4] == '-' && DigitsAt(text, 5, 2, month) &&
                    text[7] == '-' && DigitsAt(text, 8, 2, day) && year >= 1000 &&
                    IsValidDate(year, month, day);
  const bool time =
      text.size() == kDateLength ||
      (text.size() == kInstantLength && text[10] == 'T' && DigitsAt(text, 11, 2, hour) &&
       text[13] == ':' && DigitsAt(text, 14, 2, minute) && text[16] == ':' &&
       DigitsAt(text, 17, 2, second) && text[19] == 'Z' && hour < 24 && minute < 60 && second < 60);
  if (!date || !time) {
    error = FillIn(Tr("--from: «{text}» — не дата ГГГГ-ММ-ДД и не время ГГГГ-ММ-ДДTЧЧ:ММ:ССZ"),
                   {{"text", text}});
    return false;
  }
  seconds = DayNumberOfDate(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return true;
}

// Reads one option into the command line.
bool ApplyOption(const Words::Option& option, CommandLine& line, std::string& error) {
  const std::string_view name = option.definition->name;
  const std::string& text = option.value;
  double number = 0;
  switch (option.definition->id) {
    case OptionId::kFolder:
      if (text.empty()) {
        error = Tr("--folder: пустое имя папки");
        return false;
      }
      line.folder = text;
      return true;
    case OptionId::kWait:
      if (!ReadNumber(name, text, WaitInRange,
                      Tr("время ожидания должно быть от 0 до 86400 секунд"), number, error)) {
        return false;
      }
      line.waitSeconds = number;
      return true;
    case OptionId::kQuiet:
      line.quiet = true;
      return true;
    case OptionId::kLang:
      line.language = LanguageNamed(text);
      if (!line.language) {
        error = FillIn(Tr("--lang: язык должен быть ru или en, а не «{text}»"), {{"text", text}});
        return false;
      }
      return true;
    case OptionId::kLat:
      if (!ReadNumber(name, text, LatitudeInRange, Tr(kLatitudeRangeText), number, error)) {
        return false;
      }
      line.latitude = number;
      return true;
    case OptionId::kLon:
      if (!ReadNumber(name, text, LongitudeInRange, Tr(kLongitudeRangeText), number, error)) {
        return false;
      }
      line.longitude = number;
      return true;
    case OptionId::kMaxDist:
      if (!ReadDistance(name, text, number, error)) return false;
      line.maxDistKm = number;
      return true;
    case OptionId::kStep:
      if (line.command == CliCommand::kTrack) {
        return ReadWholeNumber(name, text, kShortestTrackStep, kLongestTrackStep,
                               Tr("шаг трассы должен быть целым числом секунд от 1 до 10"),
                               line.trackStepSeconds, error);
      }
      if (!ReadNumber(name, text, NotNegative, Tr(kNegativeStepText), number, error)) return false;
      line.stepSeconds = number;
      return true;
    case OptionId::kFormat:
      return ReadFormat(text, line.format, error);
    case OptionId::kStations:
    case OptionId::kOut:
      if (text.empty()) {
        error = FillIn(Tr("{option}: пустое имя файла"), {{"option", name}});
        return false;
      }
      (option.definition->id == OptionId::kStations ? line.stationsFile : line.outFile) = text;
      return true;
    case OptionId::kAll:
      (line.command == CliCommand::kTrack ? line.allSatellites : line.allPasses) = true;
      return true;
    case OptionId::kSatellite:
      if (text.empty()) {
        error = Tr("--satellite: пустое имя спутника");
        return false;
      }
      line.satellites.push_back(text);
      return true;
    case OptionId::kFrom:
      return ReadFrom(text, line.fromSeconds, error);
    case OptionId::kDays:
      return ReadWholeNumber(name, text, 1, kLongestTrackDays,
                             Tr("длина трассы должна быть целым числом суток от 1 до 366"),
                             line.days, error);
    case OptionId::kElements:
      if (text.empty()) {
        error = FillIn(Tr("{option}: пустое имя файла"), {{"option", name}});
        return false;
      }
      line.elementsFile = text;
      return true;
    case OptionId::kJobs:
      return ReadWholeNumber(name, text, 1, kMostJobs,
                             Tr("число потоков должно быть целым числом от 1 до 256"), line.jobs,
                             error);
    case OptionId::kOutDir:
      if (text.empty()) {
        error = Tr("--out-dir: пустое имя папки");
        return false;
      }
      line.outDir = text;
      return true;
  }
  return false;
}

// A pass number as typed: a whole number from 1 on.
bool ReadPassNumber(const std::string& word, std::int32_t& number, std::string& error) {
  std::int64_t value = 0;
  bool digits = !word.empty() && word.size() <= 10;
  for (const char c : word) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    for (const char c : word) value = value * 10 + (c - '0');
  }
  if (!digits || value > INT32_MAX) {
    error = FillIn(Tr("«{text}» — не номер прохождения"), {{"text", word}});
    return false;
  }
  if (value == 0) {
    error = Tr("нет прохождения с номером 0: прохождения нумеруются с 1");
    return false;
  }
  number = static_cast<std::int32_t>(value);
  return true;
}

// One pass and the SVG file to write it to.
bool ApplySketchArguments(const std::vector<std::string>& arguments, CommandLine& line,
                          std::string& error) {
  if (arguments.empty()) {
    error = Tr("команде sketch нужен номер прохождения");
    return false;
  }
  if (arguments.size() > 1) {
    error = FillIn(Tr("лишний аргумент «{argument}»: команде sketch нужен один номер прохождения"),
                   {{"argument", arguments[1]}});
    return false;
  }
  std::int32_t number = 0;
  if (!ReadPassNumber(arguments[0], number, error)) return false;
  line.passNumbers.push_back(number);
  if (line.outFile.empty()) {
    error = Tr("команде sketch нужен файл рисунка: --out ФАЙЛ.svg");
    return false;
  }
  return true;
}

// passes from element sets: the options that only such a run takes, and each satellite named
// once (twice, its passes would come twice).
bool ApplyElementOptions(const CommandLine& line, std::string& error) {
  if (line.elementsFile.empty()) {
    if (!line.satellites.empty() || line.fromSeconds || line.days || line.jobs) {
      error =
          Tr("--satellite, --from, --days и --jobs относятся к расчёту по элементам орбиты: "
             "укажите --elements ФАЙЛ");
      return false;
    }
    return true;
  }
  for (std::size_t i = 0; i < line.satellites.size(); ++i) {
    for (std::size_t before = 0; before < i; ++before) {
      if (line.satellites[before] == line.satellites[i]) {
        error =
            FillIn(Tr("спутник «{satellite}» указан дважды"), {{"satellite", line.satellites[i]}});
        return false;
      }
    }
  }
  return true;
}

// The file of element sets, and the satellites to take from it.
bool ApplyTrackArguments(const std::vector<std::string>& arguments, CommandLine& line,
                         std::string& error) {
  if (arguments.empty() || arguments[0].empty()) {
    error = Tr("команде track нужен файл элементов орбиты (ЭЛЕМЕНТЫ)");
    return false;
  }
  if (arguments.size() > 1) {
    error = FillIn(Tr("лишний аргумент «{argument}»: команде track нужен один файл элементов"),
                   {{"argument", arguments[1]}});
    return false;
  }
  line.source = arguments[0];
  if (line.allSatellites && !line.satellites.empty()) {
    error = Tr("--satellite и --all вместе не указываются");
    return false;
  }
  if (!line.outFile.empty() && !line.outDir.empty()) {
    error = Tr("--out и --out-dir вместе не указываются");
    return false;
  }
  // The records hold four-digit years.
  constexpr std::int64_t kYear10000 = 253402300800;
  if (line.fromSeconds &&
      *line.fromSeconds + std::int64_t{line.days.value_or(kLongestTrackDays)} * 86400 >
          kYear10000) {
    error = Tr("--from: трасса должна кончаться до 10000 года");
    return false;
  }
  return true;
}

bool ApplyArguments(const std::vector<std::string>& arguments, CommandLine& line,
                    std::string& error) {
  switch (line.command) {
    case CliCommand::kConvert:
      if (arguments.empty()) {
        error = Tr("команде convert нужен файл трека (ИСТОЧНИК)");
        return false;
      }
      if (arguments.size() > 1) {
        error = FillIn(Tr("лишний аргумент «{argument}»: команде convert нужен один файл"),
                       {{"argument", arguments[1]}});
        return false;
      }
      if (arguments[0].empty()) {
        error = Tr("пустое имя файла трека");
        return false;
      }
      line.source = arguments[0];
      return true;
    case CliCommand::kPasses:
      if (!arguments.empty()) {
        error = FillIn(Tr("лишний аргумент «{argument}»"), {{"argument", arguments[0]}});
        return false;
      }
      if (!line.stationsFile.empty() && (line.latitude || line.longitude)) {
        error = Tr("--stations не сочетается с --lat и --lon: станции берутся из файла");
        return false;
      }
      return ApplyElementOptions(line, error);
    case CliCommand::kKml:
      for (std::unordered_set<std::int32_t> given; const std::string& word : arguments) {
        std::int32_t number = 0;
        if (!ReadPassNumber(word, number, error)) return false;
        // A second export of a pass would write its file again and its log lines twice.
        if (!given.insert(number).second) {
          error = FillIn(Tr("прохождение {number} указано дважды"),
                         {{"number", std::to_string(number)}});
          return false;
        }
        line.passNumbers.push_back(number);
      }
      if (line.allPasses && !line.passNumbers.empty()) {
        error = Tr("номера прохождений и --all вместе не указываются");
        return false;
      }
      if (!line.allPasses && line.passNumbers.empty()) {
        error = Tr("команде kml нужны номера прохождений или --all");
        return false;
      }
      return true;
    case CliCommand::kSketch:
      return ApplySketchArguments(arguments, line, error);
    case CliCommand::kTrack:
      return ApplyTrackArguments(arguments, line, error);
    case CliCommand::kNone:
      break;
  }
  return false;
}

}  // namespace

const char* CommandWord(CliCommand command) {
  switch (command) {
    case CliCommand::kConvert:
      return "convert";
    case CliCommand::kPasses:
      return "passes";
    case CliCommand::kKml:
      return "kml";
    case CliCommand::kSketch:
      return "sketch";
    case CliCommand::kTrack:
      return "track";
    case CliCommand::kNone:
      break;
  }
  return "";
}

LanguageOptions ReadLanguageOptions(const std::vector<std::string>& words) {
  LanguageOptions options;
  for (const Words::Option& option : TakeApart(words).options) {
    if (option.definition->id == OptionId::kLang && !options.language) {
      options.language = LanguageNamed(option.value);
    } else if (option.definition->id == OptionId::kFolder && options.folder.empty()) {
      options.folder = option.value;
    }
  }
  return options;
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& words) {
  const Words parts = TakeApart(words);
  CommandLineResult result;
  CommandLine& line = result.line;
  line.command = parts.command;
  line.help = parts.help;
  if (parts.help) return result;
  if (!parts.error.empty()) {
    result.error = parts.error;
    return result;
  }
  if (line.command == CliCommand::kNone) {
    result.error = Tr("не указана команда");
    return result;
  }
  std::vector<std::string_view> given;
  for (const Words::Option& option : parts.options) {
    const std::string_view name = option.definition->name;
    if ((option.definition->commands & CommandBit(line.command)) == 0) {
      result.error = FillIn(Tr("параметр {option} не относится к команде {command}"),
                            {{"option", name}, {"command", CommandWord(line.command)}});
      return result;
    }
    for (const std::string_view before : given) {
      // Every --satellite names one more satellite.
      if (before == name && option.definition->id != OptionId::kSatellite) {
        result.error = FillIn(Tr("параметр {option} указан дважды"), {{"option", name}});
        return result;
      }
    }
    given.push_back(name);
    if (!ApplyOption(option, line, result.error)) return result;
  }
  ApplyArguments(parts.arguments, line, result.error);
  return result;
}

}  // namespace velmora

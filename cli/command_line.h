// The command line of velmora-cli: the command, its options and its arguments, read from the
// words the shell passes. Options are long ones, "--lat 55.7" or "--lat=55.7"; the options every
// command shares (--folder, --wait, --quiet, --lang, --help) may stand before or after the
// command.
// Numbers accept a decimal comma as well as a point, as the window's boxes do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/translation.h"

namespace velmora {

enum class CliCommand { kNone, kConvert, kPasses, kKml, kSketch, kTrack };

enum class PassFormat { kList, kCsv, kJson, kIcs };

// The longest --wait: a day.
inline constexpr double kLongestWaitSeconds = 86400;

// The most worker threads passes --jobs may ask for.
inline constexpr int kMostJobs = 256;

struct CommandLine {
  CliCommand command = CliCommand::kNone;
  bool help = false;  // -h or --help: print the help of the command (or of the program)

  // Shared by every command.
  std::string folder;  // --folder DIR; empty: the current folder
  double waitSeconds = 0;
  bool quiet = false;
  std::optional<Language> language;  // --lang ru|en; unset: tervane.ini's, or the locale's

  // The station and the job's settings; unset ones come from tervane.ini.
  std::optional<double> latitude;   // degrees, north positive
  std::optional<double> longitude;  // degrees, east positive
  std::optional<double> maxDistKm;
  std::optional<double> stepSeconds;

  // passes
  PassFormat format = PassFormat::kList;
  std::string stationsFile;  // --stations FILE
  std::string outFile;       // --out FILE (sketch: the SVG file, which it needs)
  std::string elementsFile;  // --elements FILE: passes computed from element sets
  std::optional<int> jobs;   // --jobs, 1 to kMostJobs

  // convert; track: the element sets
  std::string source;

  // track, and passes with --elements
  std::vector<std::string> satellites;      // --satellite NAME|NUMBER, in the order given
  bool allSatellites = false;               // --all
  std::optional<std::int64_t> fromSeconds;  // --from, seconds since 1970-01-01T00:00:00Z
  std::optional<int> days;                  // --days, 1 to 366
  std::optional<int> trackStepSeconds;      // --step, 1 to 10
  std::string outDir;                       // --out-dir DIR

  // kml, and sketch with its one pass
  std::vector<std::int32_t> passNumbers;  // from 1, in the order given
  bool allPasses = false;
};

struct CommandLineResult {
  CommandLine line;
  std::string error;  // empty when the words make a valid command line
};

// Reads the words after the program's name. With -h or --help anywhere (before a "--") the
// result asks for help and carries no error, whatever else the words hold.
CommandLineResult ParseCommandLine(const std::vector<std::string>& words);

// The options that decide the language the rest is read in, taken from the words before they
// are read in full (also beside --help): a valid --lang and the --folder of tervane.ini.
struct LanguageOptions {
  std::optional<Language> language;
  std::string folder;  // empty: the current folder
};
LanguageOptions ReadLanguageOptions(const std::vector<std::string>& words);

// The name of the command as typed ("passes").
const char* CommandWord(CliCommand command);

}  // namespace velmora

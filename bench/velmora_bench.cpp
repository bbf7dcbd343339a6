// velmora-bench: times the three jobs of the window on a generated track, through the same calls
// the window makes, and reports the medians and the peak memory of the process.
//   velmora-bench [--days N] [--runs K] [--lat DEG] [--lon DEG] [--seed S] [--start YYYY-MM-DD]
// The track is written into a fresh temporary program folder, which is removed at the end.
// Runs after the first find the files in the page cache, so the figures are of a warm cache.
// Two lines compare the jobs with what bounds them: the floor (the conversion's output written
// durably with nothing else to do, run after each conversion) and the search as the first job
// of a fresh process (both measured in a child process, see child_runs.h).
// One unit, as one program: each line is a short measurement over the same generated folder and
// the same median and memory helpers, read top to bottom in the order the lines are printed.
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/child_runs.h"
#include "bench/quiet_job_host.h"
#include "common/app_settings.h"
#include "common/job_host.h"
#include "common/log_file.h"
#include "common/ordered_jobs.h"
#include "export/kml_export.h"
#include "orbit/element_set_reader.h"
#include "orbit/sgp4_model.h"
#include "passes/pass_details.h"
#include "passes/pass_search.h"
#include "passes/station_search.h"
#include "tests/support/element_sets.h"
#include "tests/support/published_element_sets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/track_generator.h"
#include "time/month_names.h"
#include "track/elements_track.h"
#include "track/track_file.h"
#include "track/track_point.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

constexpr double kMaxDistanceKm = 100;
constexpr double kExportStepSeconds = 0.1;
constexpr const char* kSourceName = "track.txt";
constexpr const char* kFloorName = "floor.dat";

struct Options {
  int days = 365;
  int runs = 5;
  double latitude = 55.7;   // station (degrees)
  double longitude = 37.6;  // station (degrees)
  trackgen::TrackPlan track;
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: velmora-bench [--days N] [--runs K] [--lat DEG] [--lon DEG] [--seed S]"
               " [--start YYYY-MM-DD]\n");
}

bool ParseDegrees(const std::string& text, double limit, double& value) {
  std::size_t used = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == text.size() && value >= -limit && value <= limit;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    const std::string_view option = argv[i];
    const std::string value = argv[i + 1];
    long long whole = 0;
    bool understood = false;
    if (option == "--days") {
      understood = trackgen::ParseWholeNumber(value, 1, 100000, whole);
      options.days = static_cast<int>(whole);
    } else if (option == "--runs") {
      understood = trackgen::ParseWholeNumber(value, 1, 1000, whole);
      options.runs = static_cast<int>(whole);
    } else if (option == "--seed") {
      understood = trackgen::ParseWholeNumber(value, 0, 0x7fffffffffffffffLL, whole);
      options.track.seed = static_cast<std::uint64_t>(whole);
    } else if (option == "--start") {
      understood = trackgen::ParseStartDate(value, options.track);
    } else if (option == "--lat") {
      understood = ParseDegrees(value, 90, options.latitude);
    } else if (option == "--lon") {
      understood = ParseDegrees(value, 180, options.longitude);
    }
    if (!understood) {
      std::fprintf(stderr, "velmora-bench: bad option %s %s\n", argv[i], value.c_str());
      return false;
    }
  }
  options.track.days = options.days;
  return true;
}

// Processor seconds (user and system) the process has used so far.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall-clock seconds of one call of the job. The processor time goes to the standard error
// beside it: the difference is time spent waiting, mostly for the disk.
double TimeRun(int run, const char* name, const std::function<void()>& job) {
  const double processorStart = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  job();
  const auto end = std::chrono::steady_clock::now();
  const double processor = ProcessorSeconds() - processorStart;
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::fprintf(stderr, "  %s run %d: %.6f s, processor %.6f s\n", name, run + 1, seconds,
               processor);
  return seconds;
}

std::vector<double> TimeRuns(int runs, const char* name, const std::function<void()>& job) {
  std::vector<double> seconds;
  seconds.reserve(static_cast<std::size_t>(runs));
  for (int run = 0; run < runs; ++run) seconds.push_back(TimeRun(run, name, job));
  return seconds;
}

// Runs the benchmark again as a child with the hidden option and its arguments; false, with a
// message, when the child fails. Gives the child's output.
bool ChildRun(const char* name, int run, const std::vector<std::string>& arguments,
              std::string& output) {
  if (!bench::RunChild(arguments, output)) {
    std::fprintf(stderr, "velmora-bench: the %s run in a fresh process failed\n", name);
    return false;
  }
  std::fprintf(stderr, "  %s run %d: %s", name, run + 1, output.c_str());
  return true;
}

std::string DegreesText(double degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", degrees);
  return text;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// velmora-cli's outputs of many stations on the folder's conv.dat: each format made and written
// station by station, every run a process of its own, so that its memory is its own. Prints
// "stations_formats count=... list=<s> csv=<s> json=<s> ics=<s> rss_mb=<MiB>" with the median
// seconds of each format and the largest peak of all the runs.
bool MeasureStationFormats(const std::string& folder, int runs) {
  constexpr int kCount = 1000;
  const std::string stationsPath = folder + "stations.csv";
  std::string stations = "name,latitude,longitude,max_dist_km\n";
  for (int i = 0; i < kCount; ++i) {
    // Spread over the latitudes the track covers and around the globe.
    char line[64];
    std::snprintf(line, sizeof line, "s%d,%.4f,%.4f,%g\n", i, -75 + 150.0 * (i % 10) / 9,
                  -178 + 0.356 * i, kMaxDistanceKm);
    stations += line;
  }
  WriteWholeFile(stationsPath, stations);
  std::printf("stations_formats count=%d", kCount);
  double peakMiB = 0;
  for (const char* format : {"list", "csv", "json", "ics"}) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
      double runSeconds = 0;
      double runMiB = 0;
      std::string output;
      if (!bench::RunChild({bench::kProgramChildOption, VELMORA_CLI_PATH, "--folder", folder,
                            "--quiet", "passes", "--stations", stationsPath, "--format", format},
                           output) ||
          std::sscanf(output.c_str(), "%lf %lf", &runSeconds, &runMiB) != 2) {
        std::fprintf(stderr, "velmora-bench: velmora-cli passes --format %s failed\n", format);
        return false;
      }
      std::fprintf(stderr, "  stations_formats %s run %d: %.6f s, %.1f MiB\n", format, run + 1,
                   runSeconds, runMiB);
      seconds.push_back(runSeconds);
      peakMiB = std::max(peakMiB, runMiB);
    }
    std::printf(" %s=%.3f", format, Median(seconds));
  }
  std::printf(" rss_mb=%.1f\n", peakMiB);
  std::fflush(stdout);
  return true;
}

// velmora-cli passes --elements on a group of satellites of every kind of orbit (the mix of a
// public group file) over stations spread evenly over the globe, for 14 days, as a process of its
// own at the default number of workers (and, for the standard error, on one). Prints
// "elements_passes satellites=<S> stations=<T> days=14 jobs=<N> seconds=<median>".
bool MeasureElementPasses(const std::string& folder, int runs) {
  constexpr int kSatellites = 100;
  constexpr int kStations = 100;
  constexpr int kDays = 14;
  const std::string elementsPath = folder + "group.tle";
  const std::string stationsPath = folder + "elements-stations.csv";
  WriteWholeFile(elementsPath, element_sets::GroupTleText(kSatellites, 2027, 1.5));
  std::string stations = "name,latitude,longitude,max_dist_km\n";
  for (int i = 0; i < kStations; ++i) {
    // A Fibonacci lattice: equal areas of the sphere hold equal numbers of stations.
    constexpr double kGoldenAngle = 137.50776405003785;
    const double lat = std::asin(2.0 * (i + 0.5) / kStations - 1) * 180 / std::numbers::pi;
    const double lon = std::fmod(i * kGoldenAngle, 360.0) - 180;
    char line[64];
    std::snprintf(line, sizeof line, "e%d,%.4f,%.4f,%g\n", i, lat, lon, kMaxDistanceKm);
    stations += line;
  }
  WriteWholeFile(stationsPath, stations);
  const int jobs = std::min(ProcessorCount(), 256);
  double defaultSeconds = 0;
  for (const int workers : {jobs, 1}) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
      double runSeconds = 0;
      double runMiB = 0;
      std::string output;
      if (!bench::RunChild(
              {bench::kProgramChildOption, VELMORA_CLI_PATH, "--folder", folder, "--quiet",
               "passes", "--elements", elementsPath, "--stations", stationsPath, "--from",
               "2027-01-02", "--days", std::to_string(kDays), "--jobs", std::to_string(workers)},
              output) ||
          std::sscanf(output.c_str(), "%lf %lf", &runSeconds, &runMiB) != 2) {
        std::fprintf(stderr, "velmora-bench: velmora-cli passes --elements failed\n");
        return false;
      }
      std::fprintf(stderr, "  elements_passes jobs=%d run %d: %.6f s, %.1f MiB\n", workers, run + 1,
                   runSeconds, runMiB);
      seconds.push_back(runSeconds);
    }
    if (workers == jobs) defaultSeconds = Median(seconds);
    if (workers == 1)
      std::fprintf(stderr, "elements_passes jobs=1 seconds=%.6f\n", Median(seconds));
  }
  std::printf("elements_passes satellites=%d stations=%d days=%d jobs=%d seconds=%.6f\n",
              kSatellites, kStations, kDays, jobs, defaultSeconds);
  std::fflush(stdout);
  return true;
}

// The placemarks of the KML files in the folder (there is one after exporting one pass).
long long CountPlacemarks(const std::string& folder) {
  long long count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".kml") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = text.find("<Placemark>"); at != std::string::npos;
         at = text.find("<Placemark>", at + 1)) {
      ++count;
    }
  }
  return count;
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB on Linux
}

int Run(const Options& options) {
  TempFolder scratch("bench");
  const std::string folder = scratch.Path();
  const std::string sourcePath = folder + kSourceName;

  std::uint64_t sourceBytes = 0;
  std::string error;
  if (!trackgen::WriteTrackFile(options.track, sourcePath, sourceBytes, error)) {
    std::fprintf(stderr, "velmora-bench: %s\n", error.c_str());
    return 1;
  }
  const long long records = static_cast<long long>(options.days) * trackgen::kRecordsPerDay;
  std::fprintf(stderr, "generated %lld records, %llu bytes in %s\n", records,
               static_cast<unsigned long long>(sourceBytes), sourcePath.c_str());

  // Each conversion is followed by the floor it is measured against: the same bytes written
  // durably over an old file of the same size, in a fresh process that holds them in memory.
  bench::QuietJobHost host;
  const std::string trackPath = folder + kTrackFileName;
  const std::string floorPath = folder + kFloorName;
  std::vector<double> convertRuns;
  std::vector<double> floorRuns;
  for (int run = 0; run < options.runs; ++run) {
    ConvertOutcome converted;
    convertRuns.push_back(
        TimeRun(run, "convert", [&] { converted = ConvertTrajectory(sourcePath, folder, host); }));
    if (converted.result != ConvertOutcome::Result::kWritten || converted.CutShort()) {
      std::fprintf(stderr, "velmora-bench: the conversion failed: %s\n",
                   host.LastMessage().c_str());
      return 1;
    }
    std::string output;
    if (!ChildRun("floor", run, {bench::kFloorChildOption, trackPath, floorPath}, output)) {
      return 1;
    }
    floorRuns.push_back(std::stod(output));
  }
  const double convertSeconds = Median(convertRuns);
  std::printf("convert records=%lld bytes=%llu seconds=%.6f records_per_s=%.0f\n", records,
              static_cast<unsigned long long>(sourceBytes), convertSeconds,
              static_cast<double>(records) / convertSeconds);
  std::fflush(stdout);
  const auto trackBytes = static_cast<unsigned long long>(std::filesystem::file_size(trackPath));
  std::filesystem::remove(floorPath);

  AppSettings settings;
  settings.MaxDist = kMaxDistanceKm;
  settings.StepInt = kExportStepSeconds;
  settings.Latitude = options.latitude;
  settings.Longitude = options.longitude;
  TrackTable track;
  PassTable passes;
  SearchOutcome searched = SearchOutcome::kNotConverted;
  const double searchSeconds = Median(TimeRuns(options.runs, "search", [&] {
    searched = FindPasses(folder, settings, track, passes, host);
  }));
  if (searched != SearchOutcome::kSearched || track.TrackCount() != records) {
    std::fprintf(stderr, "velmora-bench: the search loaded %d of %lld records: %s\n",
                 track.TrackCount(), records, host.LastMessage().c_str());
    return 1;
  }
  std::printf("search records=%d passes=%d seconds=%.6f records_per_s=%.0f\n", track.TrackCount(),
              passes.PassCount(), searchSeconds,
              static_cast<double>(track.TrackCount()) / searchSeconds);
  std::fflush(stdout);

  if (passes.PassCount() == 0) {
    std::fprintf(stderr,
                 "velmora-bench: no pass within %.0f km of the station; nothing to export\n",
                 kMaxDistanceKm);
    return 1;
  }
  LogFile log;
  if (!log.Open(folder + kLogFileName)) {
    std::fprintf(stderr, "velmora-bench: %s\n", log.Error().c_str());
    return 1;
  }
  ExportOutcome exported;
  const double exportSeconds = Median(TimeRuns(options.runs, "export", [&] {
    exported = ExportPassKml(1, folder, settings, track, passes, log, host);
  }));
  log.Close();
  if (exported.result != ExportOutcome::Result::kWritten || !exported.logged) {
    std::fprintf(stderr, "velmora-bench: the export failed: %s\n", host.LastMessage().c_str());
    return 1;
  }
  std::printf("export points=%lld seconds=%.6f\n", CountPlacemarks(folder), exportSeconds);

  std::printf("floor bytes=%llu seconds=%.6f\n", trackBytes, Median(floorRuns));
  std::fflush(stdout);

  std::vector<double> firstSearchRuns;
  long long firstRecords = 0;
  long long firstPasses = 0;
  for (int run = 0; run < options.runs; ++run) {
    std::string output;
    if (!ChildRun("first search", run,
                  {bench::kSearchChildOption, folder, DegreesText(kMaxDistanceKm),
                   DegreesText(options.latitude), DegreesText(options.longitude)},
                  output)) {
      return 1;
    }
    double seconds = 0;
    if (std::sscanf(output.c_str(), "%lld %lld %lf", &firstRecords, &firstPasses, &seconds) != 3) {
      std::fprintf(stderr, "velmora-bench: the first search reported %s\n", output.c_str());
      return 1;
    }
    firstSearchRuns.push_back(seconds);
  }
  const double firstSearchSeconds = Median(firstSearchRuns);
  std::printf("search_first records=%lld passes=%lld seconds=%.6f records_per_s=%.0f\n",
              firstRecords, firstPasses, firstSearchSeconds,
              static_cast<double>(firstRecords) / firstSearchSeconds);

  // The many-station search: the track loaded once, then every station's passes and their
  // details (the columns of velmora-cli's tables, without the writing of their text).
  constexpr int kStationCount = 100;
  const double stationsSeconds = Median(TimeRuns(options.runs, "stations", [&] {
    if (LoadTrack(folder, track, host) != LoadOutcome::kLoaded) return;
    const LatitudeLongitudeCells cells(track);
    std::vector<PassDetails> details;
    for (int i = 0; i < kStationCount; ++i) {
      // Spread over the latitudes the track covers and around the globe.
      const Station station{-75 + 150.0 * (i % 10) / 9, -178 + 3.6 * i, kMaxDistanceKm};
      for (const FoundPass& pass : FindStationPasses(track, cells, station)) {
        details.push_back(DescribePass(track, pass.trackIndex, station));
      }
    }
  }));
  std::printf("stations count=%d seconds=%.6f\n", kStationCount, stationsSeconds);
  std::fflush(stdout);
  if (!MeasureStationFormats(folder, options.runs)) return 1;

  // A year of track computed from elements straight into conv.dat, from the epoch's day on.
  const ElementSetsRead sets = ParseElementSets(kSpaceStationElements, "bench");
  if (sets.sets.size() != 1) {
    std::fprintf(stderr, "velmora-bench: the low-orbit elements were not read\n");
    return 1;
  }
  const Sgp4Creation created = Sgp4Model::Create(sets.sets.front().elements);
  if (!created.model) {
    std::fprintf(stderr, "velmora-bench: the low-orbit elements were refused by the model\n");
    return 1;
  }
  TrackSpan yearSpan;
  yearSpan.startSeconds = EpochDayStartSeconds(*created.model);
  yearSpan.days = options.days;
  ElementsTrackWritten computed;
  const double elementsSeconds = Median(TimeRuns(options.runs, "elements_track", [&] {
    Sgp4Model model = *created.model;
    computed = WriteElementsConvDat(model, yearSpan, folder, host);
  }));
  if (!computed.written || !computed.run.Whole()) {
    std::fprintf(stderr, "velmora-bench: the track of the elements was not written: %s\n",
                 computed.error.c_str());
    return 1;
  }
  std::printf("elements_track records=%lld seconds=%.6f records_per_s=%.0f\n",
              static_cast<long long>(computed.run.records), elementsSeconds,
              static_cast<double>(computed.run.records) / elementsSeconds);
  std::fflush(stdout);

  if (!MeasureElementPasses(folder, options.runs)) return 1;

  // The conversion holds the source's text and a block of lines, no table of points.
  const double budgetMiB = static_cast<double>(sourceBytes) / (1024 * 1024) + 64;
  std::printf("peak_rss_mb=%.1f\n", PeakResidentMiB());
  std::fprintf(stderr, "memory budget (source + 64 MiB): %.1f MiB\n", budgetMiB);
  return 0;
}

}  // namespace

}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;  // NOLINT(google-build-using-namespace)
  const std::string_view first = argc > 1 ? argv[1] : "";
  try {
    if (first == bench::kFloorChildOption && argc == 4) {
      return bench::FloorChildMain(argv[2], argv[3]);
    }
    if (first == bench::kProgramChildOption && argc >= 3) {
      return bench::ProgramChildMain(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    if (first == bench::kSearchChildOption && argc == 6) {
      return bench::SearchFirstChildMain(argv[2], std::stod(argv[3]), std::stod(argv[4]),
                                         std::stod(argv[5]));
    }
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "velmora-bench: %s\n", fault.what());
    return 1;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    PrintUsage();
    return 2;
  }
  try {
    return Run(options);
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "velmora-bench: %s\n", fault.what());
    return 1;
  }
}

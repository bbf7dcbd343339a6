// The runs of the benchmark in a fresh process: starting the child, and the two child jobs.
#include "bench/child_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "bench/quiet_job_host.h"
#include "common/app_settings.h"
#include "common/file_access.h"
#include "common/job_host.h"
#include "passes/pass_search.h"
#include "track/track_point.h"

extern char** environ;

namespace velmora {

namespace bench {

namespace {

// The block size of the conversion's own writes.
constexpr std::size_t kFloorBlock = std::size_t{512} << 10;

// The whole file in one read: the stream iterators of the test helpers would take seconds here.
bool ReadFile(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes.clear();
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
    bytes.append(block, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

bool WriteDurably(const std::string& bytes, const std::string& targetPath) {
  FileWriter writer(targetPath);
  if (!writer.Open()) return false;
  const std::string_view all = bytes;
  for (std::size_t at = 0; at < all.size(); at += kFloorBlock) {
    if (!writer.Write(all.substr(at, kFloorBlock))) return false;
  }
  return writer.Commit();
}

}  // namespace

bool RunChild(const std::vector<std::string>& arguments, std::string& output) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<std::string> words = {"velmora-bench"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  output.clear();
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int ProgramChildMain(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return 1;
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing < 0 || ::dup2(nothing, STDOUT_FILENO) < 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  constexpr double kKibPerMib = 1024;  // ru_maxrss is in KiB
  std::printf("%.6f %.1f\n", seconds, static_cast<double>(usage.ru_maxrss) / kKibPerMib);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

int FloorChildMain(const std::string& sourcePath, const std::string& targetPath) {
  std::string bytes;
  if (!ReadFile(sourcePath, bytes) || bytes.empty()) {
    std::fprintf(stderr, "velmora-bench: nothing to write from %s\n", sourcePath.c_str());
    return 1;
  }
  if (!FileExists(targetPath) && !WriteDurably(bytes, targetPath)) return 1;
  const auto start = std::chrono::steady_clock::now();
  if (!WriteDurably(bytes, targetPath)) {
    std::fprintf(stderr, "velmora-bench: the floor file could not be written\n");
    return 1;
  }
  const auto end = std::chrono::steady_clock::now();
  std::printf("%.6f\n", std::chrono::duration<double>(end - start).count());
  return 0;
}

int SearchFirstChildMain(const std::string& folder, double maxDistanceKm, double latitude,
                         double longitude) {
  AppSettings settings;
  settings.MaxDist = maxDistanceKm;
  settings.Latitude = latitude;
  settings.Longitude = longitude;
  TrackTable track;
  PassTable passes;
  bench::QuietJobHost host;
  const auto start = std::chrono::steady_clock::now();
  const SearchOutcome searched = FindPasses(folder, settings, track, passes, host);
  const auto end = std::chrono::steady_clock::now();
  if (searched != SearchOutcome::kSearched || passes.PassCount() == 0) {
    std::fprintf(stderr, "velmora-bench: the first search found no pass: %s\n",
                 host.LastMessage().c_str());
    return 1;
  }
  std::printf("%d %d %.6f\n", track.TrackCount(), passes.PassCount(),
              std::chrono::duration<double>(end - start).count());
  return 0;
}

}  // namespace bench

}  // namespace velmora

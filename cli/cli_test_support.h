// What the tests of velmora-cli share: running the built program in a folder and keeping what
// it wrote, and a generated source track with a station under one of its points.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/track_generator.h"

namespace velmora {

// The argument vector of execv over the words, which must outlive it.
inline std::vector<char*> ArgumentVector(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs velmora-cli with `arguments` in the folder `workingFolder`, its output kept in files of
// `scratch` (standard error is no terminal there, so no progress bar is drawn). `environment`
// changes the program's environment: "NAME=value" sets a variable, "NAME" alone unsets it.
inline ProgramRun RunVelmoraCli(const std::vector<std::string>& arguments,
                                const std::string& workingFolder, const TempFolder& scratch,
                                const std::vector<std::string>& environment = {}) {
  const std::string outPath = scratch.File("stdout.txt");
  const std::string errPath = scratch.File("stderr.txt");
  std::vector<std::string> words = {VELMORA_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = ArgumentVector(words);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    for (const std::string& change : environment) {
      const std::size_t equals = change.find('=');
      if (equals == std::string::npos) {
        ::unsetenv(change.c_str());
      } else {
        ::setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
      }
    }
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(workingFolder.c_str()) != 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

// Writes a generated track of the plan as the source file `name` of the folder; gives its records.
inline std::vector<trackgen::GeneratedRecord> WriteGeneratedSource(
    const TempFolder& folder, const std::string& name, const trackgen::TrackPlan& plan) {
  std::vector<trackgen::GeneratedRecord> records;
  std::ofstream out(folder.File(name), std::ios::binary);
  trackgen::WriteTrack(plan, out, &records);
  return records;
}

// The lines joined, each followed by a line feed.
inline std::string LinesText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\n");
  return text;
}

}  // namespace velmora

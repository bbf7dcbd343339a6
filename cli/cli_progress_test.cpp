// The progress bar: drawn on standard error when it is a terminal, not with --quiet, and never
// into a file (the other tests find standard error empty after a job that went well).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace velmora {
namespace {

// Runs velmora-cli in `folder` with its standard error on a new terminal; gives what the
// terminal received.
std::string RunOnTerminal(std::vector<std::string> words, const std::string& folder) {
  words.insert(words.begin(), VELMORA_CLI_PATH);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int terminal = -1;
  int program = -1;
  if (::openpty(&terminal, &program, nullptr, nullptr, nullptr) != 0) return "no terminal";
  const pid_t child = ::fork();
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (::dup2(program, 2) < 0 || ::dup2(nothing, 1) < 0 || ::chdir(folder.c_str()) != 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(program);
  std::string received;
  char buffer[4096];
  for (ssize_t count; (count = ::read(terminal, buffer, sizeof buffer)) > 0;) {
    received.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  return received;
}

TEST(CliProgressTest, DrawnOnATerminalUnlessQuiet) {
  TempFolder folder("cli-progress");
  trackgen::TrackPlan plan;
  WriteGeneratedSource(folder, "track.txt", plan);
  const std::string drawn = RunOnTerminal({"convert", "track.txt"}, folder.Path());
  EXPECT_NE(std::string::npos, drawn.find("% чтение файла трека")) << drawn;
  EXPECT_NE(std::string::npos, drawn.find("[#")) << drawn;
  const std::string searched = RunOnTerminal({"passes"}, folder.Path());
  EXPECT_NE(std::string::npos, searched.find("чтение conv.dat")) << searched;
  EXPECT_EQ("", RunOnTerminal({"convert", "track.txt", "--quiet"}, folder.Path()));
}

}  // namespace
}  // namespace velmora

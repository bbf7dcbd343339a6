// The progress bar: drawn on standard error when it is a terminal, not with --quiet, and never
// into a file (the other tests find standard error empty after a job that went well).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "cli/progress_bar.h"
#include "tests/support/element_sets.h"

namespace velmora {
namespace {

// Runs velmora-cli in `folder` with its standard error on a new terminal; gives what the
// terminal received.
std::string RunOnTerminal(std::vector<std::string> words, const std::string& folder,
                          unsigned short columns = 80) {
  words.insert(words.begin(), VELMORA_CLI_PATH);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int terminal = -1;
  int program = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  if (::openpty(&terminal, &program, nullptr, nullptr, &size) != 0) return "no terminal";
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

// A run on element sets counts the satellites whose passes are written.
TEST(CliProgressTest, PassesFromElementsCountTheSatellites) {
  TempFolder folder("cli-progress");
  folder.Write("group.tle", element_sets::GroupTleText(10, 2027, 1.5));
  const std::string drawn =
      RunOnTerminal({"passes", "--elements", "group.tle", "--from", "2027-01-02", "--days", "1",
                     "--lat", "55", "--lon", "37", "--out", "passes.txt"},
                    folder.Path());
  EXPECT_NE(std::string::npos, drawn.find("поиск прохождений: спутников 0 из 10")) << drawn;
  EXPECT_NE(std::string::npos, drawn.find("поиск прохождений: спутников 10 из 10")) << drawn;
  EXPECT_TRUE(folder.Exists("passes.txt"));
}

// Each drawing replaces the one before on one line of the terminal, however narrow.
TEST(CliProgressTest, FitsTheTerminalsWidth) {
  TempFolder folder("cli-progress");
  trackgen::TrackPlan plan;
  WriteGeneratedSource(folder, "track.txt", plan);
  for (const unsigned short columns : {40, 20}) {
    const std::string drawn = RunOnTerminal({"convert", "track.txt"}, folder.Path(), columns);
    EXPECT_EQ(std::string::npos, drawn.find('\n')) << drawn;
    std::size_t lines = 0;
    for (std::size_t at = drawn.find("\r\033[K"); at != std::string::npos; ++lines) {
      const std::size_t next = drawn.find("\r\033[K", at + 1);
      const std::string line =
          drawn.substr(at + 4, next == std::string::npos ? next : next - at - 4);
      const auto width = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      });
      EXPECT_LT(width, columns) << line;
      at = next;
    }
    EXPECT_GT(lines, 1u) << drawn;
  }
}

TEST(CliProgressTest, TheLineNarrowsItsBarThenCutsItsWords) {
  EXPECT_EQ("[###############...............]  50% чтение conv.dat",
            ProgressBar::Line("чтение conv.dat", 0.5, 80));
  EXPECT_EQ("[######..........]  40% чтение conv.dat",
            ProgressBar::Line("чтение conv.dat", 0.4, 40));
  EXPECT_EQ("[#####] 100% чтение", ProgressBar::Line("чтение conv.dat", 1, 20));
  EXPECT_EQ("", ProgressBar::Line("чтение conv.dat", 1, 0));
}

}  // namespace
}  // namespace velmora

// velmora-cli: the program without a window, for scheduled jobs and other programs.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  const int code = velmora::RunCli(words, stdout, stderr);
  // Output that could not all reach its reader is a failed job, not a done one.
  if (std::fflush(stdout) != 0 && code == velmora::kExitDone) return velmora::kExitFailed;
  return code;
}

// velmora-cli: the program without a window, for scheduled jobs and other programs.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#include "cli/standard_output.h"
#include "common/temporary_files.h"

int main(int argc, char** argv) {
  velmora::OpenClosedStandardDescriptors();
  velmora::RemoveTemporariesOnEndingSignals();
  const std::vector<std::string> words(argv + 1, argv + argc);
  velmora::StandardOutput out(stdout);
  int code = velmora::RunCli(words, out, stderr);
  // Output that could not all reach its reader is a failed job, not a done one.
  if (!out.Close()) {
    if (!out.ReaderGone()) velmora::Print(stderr, out.ErrorMessage() + "\n");
    if (code == velmora::kExitDone) code = velmora::kExitFailed;
  }
  return code;
}

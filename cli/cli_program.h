// velmora-cli as a whole: reads the command line, takes the folder's lock and runs the command,
// writing its output and messages to the two streams given. Gives the program's exit code.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/standard_output.h"

namespace velmora {

enum ExitCode : int {
  kExitDone = 0,
  kExitFailed = 1,       // the job refused its input or failed
  kExitBadCommand = 2,   // a wrong command line
  kExitFolderInUse = 3,  // another Velmora program holds the folder
};

// Writes the text to the stream byte for byte, as the program's output and messages go out.
void Print(std::FILE* stream, std::string_view text);

// `words` are the words after the program's name.
// `out` is standard output, which the caller closes (and checks) at the end.
int RunCli(const std::vector<std::string>& words, StandardOutput& out, std::FILE* err);

}  // namespace velmora

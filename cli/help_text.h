// The help of velmora-cli and of each of its commands, and their usage lines, in Russian.
#pragma once

#include <string>

#include "cli/command_line.h"

namespace velmora {

// The whole help: of the program for kNone, of the command otherwise. Ends with a line feed.
std::string HelpText(CliCommand command);

// The usage lines alone, shown after a wrong command line. Ends with a line feed.
std::string UsageText(CliCommand command);

}  // namespace velmora

// Source trajectory import: finds the records of a source ground-track text by the colons of
// their time stamps, checks the time step of the first two records, and writes conv.dat.
#pragma once

#include <string>

#include "common/job_host.h"
#include "common/program_folder.h"

namespace velmora {

// Converts the source file at `sourcePath` into conv.dat in the program folder, reporting through
// the host. conv.dat is replaced only by a complete new file; on every refusal or failure the
// previous one stays byte for byte.
void ConvertTrajectory(const std::string& sourcePath, const ProgramFolder& folder, JobHost& host);

}  // namespace velmora

// Runs of the benchmark that are measured in a fresh process of its own: the benchmark starts
// itself again with a hidden option, and the child reports its figures on one line of its
// standard output. A fresh process has touched none of its memory yet, as the window has not
// when the user's first search starts; and a child's memory never counts in the peak of the
// parent, whose figure is that of the jobs.
#pragma once

#include <string>
#include <vector>

namespace velmora {

namespace bench {

// The hidden options that make the benchmark a child.
inline constexpr const char* kFloorChildOption = "--floor-child";
inline constexpr const char* kSearchChildOption = "--search-first-child";

// Starts this program again with `arguments` and waits for it; gives its standard output, or
// false when it could not be started or did not end with status 0.
bool RunChild(const std::vector<std::string>& arguments, std::string& output);

// Runs another program, `program`, with `arguments`, its standard output thrown away; false when
// it could not be started or did not end with status 0. Gives the wall-clock seconds of the run
// and its peak resident memory in MiB.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                double& seconds, double& peakMiB);

// The floor of a conversion: the bytes of the file at `sourcePath` (read first, untimed) written
// durably and atomically over the file at `targetPath` through the program's own writer, in
// blocks of 512 KiB, then synced and renamed, as the conversion writes conv.dat. A missing target
// is made first, untimed, so that every timed run replaces a file of the same size. Prints
// "<seconds>".
int FloorChildMain(const std::string& sourcePath, const std::string& targetPath);

// The search as the first job of the process: prints "<records> <passes> <seconds>".
int SearchFirstChildMain(const std::string& folder, double maxDistanceKm, double latitude,
                         double longitude);

}  // namespace bench

}  // namespace velmora

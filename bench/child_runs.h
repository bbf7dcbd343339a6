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
inline constexpr const char* kProgramChildOption = "--program-child";

// Starts this program again with `arguments` and waits for it; gives its standard output, or
// false when it could not be started or did not end with status 0.
bool RunChild(const std::vector<std::string>& arguments, std::string& output);

// Runs another program, `program`, with `arguments`, its standard output thrown away, from a
// child of its own: the system counts into a process's peak memory that of the process it was
// started from, and only a small one leaves the program's figure its own. Prints "<seconds>
// <peak MiB>" of the program's run; fails when the program does not end with status 0.
int ProgramChildMain(const std::string& program, const std::vector<std::string>& arguments);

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

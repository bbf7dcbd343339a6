// The normalized track file conv.dat: one line per track point, nine fields in 14-column zones,
// CR LF after every line. The import writes it, LoadTrack reads it back.
#pragma once

#include <cstddef>
#include <string>

#include "common/job_host.h"
#include "common/program_folder.h"
#include "track/track_point.h"

namespace velmora {

inline constexpr const char* kTrackFileName = "conv.dat";

// Every field starts at the beginning of a zone of this many columns.
inline constexpr int kTrackZoneWidth = 14;

// Appends the conv.dat line of the point, with its CR LF, to `out`; gives the end of the line.
// `out` needs room for kMaxTrackLineLength characters, and what stands behind the end of the
// line within them may be overwritten.
inline constexpr int kMaxTrackLineLength = 9 * 420;
char* AppendTrackLine(char* out, const TrackPoint& point);

// What LoadTrack found.
enum class LoadOutcome {
  kLoaded,   // the whole file is in the table
  kMissing,  // no conv.dat: its two messages shown, the table unchanged
  kFailed,   // unreadable file or bad text: a message shown, the table holds the complete
             // points before the fault
};

// LoadTrack reads conv.dat in chunks of this many bytes, never the whole file at once.
inline constexpr std::size_t kTrackReadChunk = std::size_t{4} << 20;

// Reads conv.dat of the program folder into the table, reporting through the host and letting
// pending events run every 500 points.
LoadOutcome LoadTrack(const ProgramFolder& folder, TrackTable& table, JobHost& host);

}  // namespace velmora

// The loader of conv.dat, the normalized track file (its layout in conv_dat_layout.h): the import
// writes it, LoadTrack reads it back into the track table.
#pragma once

#include <cstddef>
#include <string>

#include "common/job_host.h"
#include "common/program_folder.h"
#include "track/conv_dat_layout.h"
#include "track/track_point.h"

namespace velmora {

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

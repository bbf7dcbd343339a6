// The track point of a computed ground track as the pass search sees it after the usual way round:
// the record written as source-track text, the text converted into conv.dat, conv.dat loaded. The
// numbers of the text and of conv.dat are rounded to their decimals on the way, so a search made
// in memory takes each point through the same writer and reader, and finds the very doubles the
// loaded track holds.
#pragma once

#include "track/source_track_text.h"
#include "track/track_point.h"
#include "track/track_span.h"

namespace velmora {

// The point LoadTrack gives for the record of `instant` and `point` in a converted track.
TrackPoint LoadedTrackPoint(const TrackInstant& instant, const RecordedGroundPoint& point);

}  // namespace velmora

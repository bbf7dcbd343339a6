// The pass sketch as an SVG picture of 400 by 400 pixels, north up, and the writer of its file.
// Only the plainest SVG is used (lines, polylines, circles, polygons, texts; no clipping, no
// markers, no styles sheet), so that small SVG readers, the window's among them, draw it as
// browsers do.
#pragma once

#include <cstdint>
#include <string>

#include "common/file_layer.h"
#include "export/pass_sketch.h"

namespace velmora {

inline constexpr int kSketchSizePx = 400;

// The SVG document of the sketch, UTF-8, whole.
std::string PassSketchSvg(const PassSketch& sketch);

// The SVG document of the sketch of the pass whose closest point is `trackIndex`.
std::string PassSketchSvg(const TrackTable& track, std::int32_t trackIndex, const Station& station);

// Writes the document to `path` whole or not at all (an existing file stays as it was when
// writing fails). False on failure, with the reason in Russian in `error`.
bool WritePassSketchSvg(const std::string& path, const std::string& svg, std::string& error,
                        FileLayer& files = SystemFileLayer());

}  // namespace velmora

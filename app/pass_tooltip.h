// The tooltip of the pass list: hovering a line shows the details of its pass in Russian beside
// the sketch of the pass, the very SVG picture the sketch file holds, drawn by Qt's SVG reader.
// It only shows: the list's lines, clicks and keys are left as they are.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "passes/pass_details.h"
#include "passes/pass_search.h"
#include "track/conv_dat_elements.h"
#include "track/track_point.h"

class QImage;
class QListWidget;

namespace velmora {

// Side of the sketch in the tooltip (pixels): the picture is drawn at four fifths of its size,
// so that the tooltip stays near the window's own size.
inline constexpr int kTooltipSketchPx = 320;

// The SVG document drawn into an image of `sizePx` by `sizePx` pixels (times the screen's
// pixel ratio `pixelRatio`); a null image when Qt cannot read the document.
QImage RenderSketch(const std::string& svg, int sizePx, double pixelRatio);

// The tooltip's rich text for pass `passNumber` (1-based) whose closest point is `trackIndex`:
// a heading, one row per detail (with the satellite and the age of its elements for a track
// computed from `elements`) and the sketch as an embedded PNG image.
QString PassTooltipHtml(std::int32_t passNumber, const TrackTable& track, std::int32_t trackIndex,
                        const Station& station, double pixelRatio,
                        const TrackElements* elements = nullptr);

// Shows the tooltip of the line under the mouse of a pass list. Watches the list's viewport for
// tooltip requests; the tables and the station are read at each request, so they must outlive
// it. `available` says whether they may be read now (not while a job is changing them).
class PassTooltip : public QObject {
 public:
  PassTooltip(QListWidget* list, const TrackTable& track, const PassTable& passes,
              const Station& station, const std::optional<TrackElements>& elements,
              std::function<bool()> available);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget* list_;
  QObject* viewport_;
  const TrackTable& track_;
  const PassTable& passes_;
  const Station& station_;
  const std::optional<TrackElements>& elements_;
  std::function<bool()> available_;
};

}  // namespace velmora

// The SVG picture of a pass sketch: the square of the plane at the middle, the caption above,
// the north arrow to the right, the scale bar and the legend below.
#include "export/pass_sketch_svg.h"

#include <cmath>

#include "common/file_access.h"
#include "common/number_text.h"
#include "common/translation.h"

namespace velmora {
namespace {

constexpr double kCentreX = 200;  // px, the station
constexpr double kCentreY = 207;
constexpr double kHalfSidePx = 165;  // the square of the plane, from the station to its edge
constexpr double kTickHalfPx = 5;
constexpr double kTickLabelPx = 9;        // from the track to the tick's label
constexpr double kTickLabelWidthPx = 58;  // "08:14:30" at 11 pixels, with a margin
// A tick this near the square's edge (share of the half side) keeps its mark but not its label,
// which would run out of the picture.
constexpr double kLabelledShare = 0.85;
constexpr const char* kFont = "DejaVu Sans, Arial, sans-serif";
constexpr const char* kTrackColour = "#c0392b";

std::string Px(double value) { return FormatNumber(value, "0.0"); }

// A length as "100 км" or "2.5 км": at most two decimals, none that are zeros at the end.
std::string KmLabel(double km) {
  std::string digits = FormatNumber(km, "0.00");
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return FillIn(Tr("{km} км"), {{"km", digits}});
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Text(double x, double y, int sizePx, const char* anchor, const std::string& text) {
  return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" font-family=\"" + kFont +
         "\" font-size=\"" + std::to_string(sizePx) + "\" text-anchor=\"" + anchor +
         "\" fill=\"#000000\">" + Escaped(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& style) {
  return "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) +
         "\" " + style + "/>\n";
}

// Pixels of the plane's kilometres: x to the right (east), y down (south).
class Canvas {
 public:
  explicit Canvas(double halfSideKm) : pxPerKm_(kHalfSidePx / halfSideKm) {}
  double X(const SketchPoint& p) const { return kCentreX + p.eastKm * pxPerKm_; }
  double Y(const SketchPoint& p) const { return kCentreY - p.northKm * pxPerKm_; }
  double Px(double km) const { return km * pxPerKm_; }

 private:
  double pxPerKm_;
};

std::string RangeCircle(const PassSketch& sketch, const Canvas& canvas) {
  const double r = canvas.Px(sketch.maxDistKm);
  const double diagonal = r * std::sqrt(0.5);
  return "<circle cx=\"" + Px(kCentreX) + "\" cy=\"" + Px(kCentreY) + "\" r=\"" + Px(r) +
         "\" fill=\"#eef4fb\" stroke=\"#2b6cb0\" stroke-width=\"1.5\"/>\n" +
         Text(kCentreX + diagonal + 3, kCentreY + diagonal + 12, 11, "start",
              KmLabel(sketch.maxDistKm));
}

std::string Track(const PassSketch& sketch, const Canvas& canvas) {
  std::string out;
  for (const auto& piece : sketch.trackPieces) {
    out += "<polyline fill=\"none\" stroke=\"" + std::string(kTrackColour) +
           "\" stroke-width=\"2\" points=\"";
    for (std::size_t i = 0; i < piece.size(); ++i) {
      if (i > 0) out += ' ';
      out += Px(canvas.X(piece[i]));
      out += ',';
      out += Px(canvas.Y(piece[i]));
    }
    out += "\"/>\n";
  }
  return out;
}

// Each tick across the track, its label on the side away from the station.
std::string Ticks(const PassSketch& sketch, const Canvas& canvas) {
  std::string out;
  for (const SketchTick& tick : sketch.ticks) {
    double nx = -tick.along.northKm;  // across the track, in pixels' directions
    double ny = -tick.along.eastKm;
    const double outward = nx * tick.at.eastKm - ny * tick.at.northKm;
    if (outward < 0) {
      nx = -nx;
      ny = -ny;
    }
    const double x = canvas.X(tick.at);
    const double y = canvas.Y(tick.at);
    // Where the label would run out of the picture, it goes to the station's side instead.
    const double labelEnd =
        x + nx * kTickLabelPx + (nx > 0 ? kTickLabelWidthPx : -kTickLabelWidthPx);
    if (labelEnd < 0 || labelEnd > kSketchSizePx) {
      nx = -nx;
      ny = -ny;
    }
    out += Line(x - nx * kTickHalfPx, y - ny * kTickHalfPx, x + nx * kTickHalfPx,
                y + ny * kTickHalfPx, "stroke=\"#000000\" stroke-width=\"1.5\"");
    const double limit = kLabelledShare * sketch.halfSideKm;
    if (std::abs(tick.at.eastKm) > limit || std::abs(tick.at.northKm) > limit) continue;
    const char* anchor = nx > 0.3 ? "start" : (nx < -0.3 ? "end" : "middle");
    out += Text(x + nx * kTickLabelPx, y + ny * kTickLabelPx + 4 + ny * 4, 11, anchor, tick.label);
  }
  return out;
}

std::string StationAndClosest(const PassSketch& sketch, const Canvas& canvas) {
  const double cx = canvas.X(sketch.closest);
  const double cy = canvas.Y(sketch.closest);
  return Line(kCentreX, kCentreY, cx, cy,
              "stroke=\"#666666\" stroke-width=\"1\" stroke-dasharray=\"4,3\"") +
         "<circle cx=\"" + Px(cx) + "\" cy=\"" + Px(cy) + "\" r=\"4.5\" fill=\"" + kTrackColour +
         "\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>\n" + "<polygon points=\"" + Px(kCentreX) +
         "," + Px(kCentreY - 6) + " " + Px(kCentreX - 5.5) + "," + Px(kCentreY + 4) + " " +
         Px(kCentreX + 5.5) + "," + Px(kCentreY + 4) + "\" fill=\"#000000\"/>\n";
}

std::string NorthArrow() {
  return "<polygon points=\"382,44 376,60 388,60\" fill=\"#000000\"/>\n" +
         Line(382, 60, 382, 76, "stroke=\"#000000\" stroke-width=\"2\"") +
         Text(382, 92, 13, "middle", Tr("С"));
}

std::string ScaleBar(const PassSketch& sketch, const Canvas& canvas) {
  const double left = kCentreX - kHalfSidePx;
  const double right = left + canvas.Px(sketch.scaleKm);
  const double y = 390;
  const std::string style = "stroke=\"#000000\" stroke-width=\"2\"";
  return Line(left, y, right, y, style) + Line(left, y - 4, left, y + 4, style) +
         Line(right, y - 4, right, y + 4, style) +
         Text(right + 6, y + 4, 11, "start", KmLabel(sketch.scaleKm));
}

}  // namespace

std::string PassSketchSvg(const PassSketch& sketch) {
  const Canvas canvas(sketch.halfSideKm);
  const std::string size = std::to_string(kSketchSizePx);
  const double square = 2 * kHalfSidePx;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n" +
         "<rect x=\"0\" y=\"0\" width=\"" + size + "\" height=\"" + size +
         "\" fill=\"#ffffff\"/>\n" + Text(kCentreX, 24, 13, "middle", sketch.caption) +
         "<rect x=\"" + Px(kCentreX - kHalfSidePx) + "\" y=\"" + Px(kCentreY - kHalfSidePx) +
         "\" width=\"" + Px(square) + "\" height=\"" + Px(square) +
         "\" fill=\"none\" stroke=\"#c8c8c8\" stroke-width=\"1\"/>\n" +
         RangeCircle(sketch, canvas) + Track(sketch, canvas) + Ticks(sketch, canvas) +
         StationAndClosest(sketch, canvas) + NorthArrow() + ScaleBar(sketch, canvas) +
         Text(kCentreX + kHalfSidePx, 394, 11, "end", Tr("▲ станция   ● ближайшая точка")) +
         "</svg>\n";
}

std::string PassSketchSvg(const TrackTable& track, std::int32_t trackIndex,
                          const Station& station) {
  return PassSketchSvg(SketchPass(track, trackIndex, station));
}

bool WritePassSketchSvg(const std::string& path, const std::string& svg, std::string& error,
                        FileLayer& files) {
  FileWriter writer(path, files);
  if (!writer.Open() || !writer.Write(svg) || !writer.Commit()) {
    error = writer.Error();
    return false;
  }
  return true;
}

}  // namespace velmora

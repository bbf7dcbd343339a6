// The pass list's tooltip: the details of the pass as a small table, the sketch beside it.
#include "app/pass_tooltip.h"

#include <QBuffer>
#include <QByteArray>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolTip>
#include <cmath>
#include <utility>

#include "common/translation.h"
#include "export/pass_sketch_svg.h"
#include "passes/pass_details_text.h"

namespace velmora {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The image as a data URL, which the tooltip's rich text shows without a resource of its own.
QString PngDataUrl(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString DetailRows(const std::vector<PassDetailLine>& lines) {
  QString rows;
  for (const PassDetailLine& line : lines) {
    // Kept on one line each: the sketch beside them would otherwise squeeze them into two.
    rows += QStringLiteral("<tr><td style=\"padding-right:8px; white-space:nowrap\">") +
            FromUtf8(line.label).toHtmlEscaped() +
            QStringLiteral("</td><td style=\"white-space:nowrap\">") +
            FromUtf8(line.value).toHtmlEscaped() + QStringLiteral("</td></tr>");
  }
  return rows;
}

}  // namespace

QImage RenderSketch(const std::string& svg, int sizePx, double pixelRatio) {
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  if (!renderer.isValid()) return {};
  const int side = static_cast<int>(std::lround(sizePx * pixelRatio));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  renderer.render(&painter, QRectF(0, 0, side, side));
  painter.end();
  image.setDevicePixelRatio(pixelRatio);
  return image;
}

QString PassTooltipHtml(std::int32_t passNumber, const TrackTable& track, std::int32_t trackIndex,
                        const Station& station, double pixelRatio, const TrackElements* elements) {
  const PassDetails details = DescribePass(track, trackIndex, station);
  std::vector<PassDetailLine> lines = PassDetailLines(details);
  if (elements != nullptr) {
    for (PassDetailLine& line : ElementsAgeLines(*elements, details.closestMjd)) {
      lines.push_back(std::move(line));
    }
  }
  const std::string title =
      FillIn(Tr("Прохождение {number}"), {{"number", std::to_string(passNumber)}});
  QString html = QStringLiteral(
                     "<table cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">"
                     "<p><b>") +
                 FromUtf8(title).toHtmlEscaped() +
                 QStringLiteral("</b></p><table cellspacing=\"0\" cellpadding=\"1\">") +
                 DetailRows(lines) + QStringLiteral("</table></td>");
  const QImage sketch =
      RenderSketch(PassSketchSvg(track, trackIndex, station), kTooltipSketchPx, pixelRatio);
  if (!sketch.isNull()) {
    const QString side = QString::number(kTooltipSketchPx);
    html += QStringLiteral("<td style=\"padding-left:8px\"><img src=\"") + PngDataUrl(sketch) +
            QStringLiteral("\" width=\"") + side + QStringLiteral("\" height=\"") + side +
            QStringLiteral("\"></td>");
  }
  return html + QStringLiteral("</tr></table>");
}

PassTooltip::PassTooltip(QListWidget* list, const TrackTable& track, const PassTable& passes,
                         const Station& station, const std::optional<TrackElements>& elements,
                         std::function<bool()> available)
    : QObject(list),
      list_(list),
      viewport_(list->viewport()),
      track_(track),
      passes_(passes),
      station_(station),
      elements_(elements),
      available_(std::move(available)) {
  viewport_->installEventFilter(this);
}

bool PassTooltip::eventFilter(QObject* watched, QEvent* event) {
  // The viewport kept from the start is compared, not asked of the list: the viewport's last
  // events come while the list is being destroyed, when the list is no longer one.
  if (watched != viewport_ || event->type() != QEvent::ToolTip) {
    return QObject::eventFilter(watched, event);
  }
  const auto* help = static_cast<QHelpEvent*>(event);
  const QListWidgetItem* item = list_->itemAt(help->pos());
  const std::int32_t passNumber = item != nullptr ? list_->row(item) + 1 : 0;
  // The lines and the pass table are filled together; while a job runs they may be changing.
  const bool known = passNumber >= 1 && passNumber <= passes_.PassCount() && available_();
  const std::int32_t trackIndex = known ? passes_.Entry(passNumber) : 0;
  if (trackIndex < 1 || trackIndex > track_.TrackCount()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  QToolTip::showText(help->globalPos(),
                     PassTooltipHtml(passNumber, track_, trackIndex, station_,
                                     list_->devicePixelRatioF(), elements_ ? &*elements_ : nullptr),
                     list_->viewport(), list_->visualItemRect(item));
  return true;
}

}  // namespace velmora

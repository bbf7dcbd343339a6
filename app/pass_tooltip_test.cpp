// The pass list's tooltip in the real window: a line hovered after a search tells the details of
// its pass and shows its sketch, and nothing else of the window changes. With
// VELMORA_TOOLTIP_SCREENSHOT set to a PNG path, the hover test also leaves a picture there of the
// window with the tooltip over it. docs/pass-tooltip.png is made so, on a screen wide enough for
// the tooltip to stand beside the line it tells of:
// VELMORA_TOOLTIP_SCREENSHOT=$PWD/docs/pass-tooltip.png with
// QT_QPA_PLATFORM=offscreen:configfile=$PWD/tools/offscreen-1280x800.json, running
// build/app/window_tests --gtest_filter='PassTooltipTest.Hovering*'.
#include "app/pass_tooltip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <cstdio>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/window_test_support.h"
#include "common/translation.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

// A conv.dat line: 15 Jun 2012, the time, the position and a third value of 812.5.
std::string TrackLine(int seconds, double lon, double lat) {
  char line[200];
  std::snprintf(line, sizeof line, "%-14d%-14d%-14d%-14d%-14d%-14.3f%-14.4f%-14.4f%.3f\r\n", 15, 6,
                2012, 8, 20 + seconds / 60, static_cast<double>(seconds % 60), lon, lat, 812.5);
  return line;
}

// Northbound along the meridian 1.4 degrees east of a station at 50 N 30 E, 0.6 degrees every
// 10 s: the pass is the point at 08:21:10, on the station's latitude, about 100 km east.
std::string NorthboundTrack() {
  std::string text;
  for (int k = 0; k < 15; ++k) text += TrackLine(10 * k, 31.4, 50 + (k - 7) * 0.6);
  return text;
}

class PassTooltipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }
  void TearDown() override {
    QToolTip::hideText();
    UseLanguage(Language::kRussian);
  }

  // With `elements`, the track is one computed from them, conv.dat.elements beside it.
  Form1& StartAndSearch(const TrackElements* elements = nullptr) {
    folder_.Write("conv.dat", NorthboundTrack());
    std::string error;
    if (elements != nullptr) {
      EXPECT_TRUE(WriteConvDatElements(folder_.Path(), *elements, error)) << error;
    }
    window_ = std::make_unique<Form1>(folder_.Path());
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Box("txtlat")->setText("50");
    Box("txtLon")->setText("30");
    Box("txtd")->setText("300");
    QTest::mouseClick(window_->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    return *window_;
  }
  QLineEdit* Box(const char* name) { return window_->findChild<QLineEdit*>(name); }
  QListWidget* List() { return window_->findChild<QListWidget*>("List1"); }

  // What the mouse resting on a point of the pass list asks for.
  void HoverAt(const QPoint& at) {
    QWidget* viewport = List()->viewport();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
  }
  void HoverLine(int row) { HoverAt(List()->visualItemRect(List()->item(row)).center()); }

  TempFolder folder_{"tooltip"};
  std::unique_ptr<Form1> window_;
};

// The sketch embedded in the tooltip's text.
QImage EmbeddedSketch(const QString& html) {
  const QRegularExpression png(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)"));
  const QRegularExpressionMatch match = png.match(html);
  if (!match.hasMatch()) return {};
  return QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
}

// Pixels of the track's red in the image.
int RedPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++count;
    }
  }
  return count;
}

// The window with the tooltip over it, as the screen shows them.
void SaveScreenshot(Form1& window, const QString& path) {
  QWidget* tip = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
  }
  ASSERT_NE(nullptr, tip);
  const QRect windowRect(window.mapToGlobal(QPoint(0, 0)), window.size());
  const QRect area = windowRect.united(tip->geometry()).adjusted(-8, -8, 8, 8);
  QImage shot(area.size(), QImage::Format_RGB32);
  shot.fill(QColor(0x50, 0x5a, 0x64));
  QPainter painter(&shot);
  painter.drawPixmap(windowRect.topLeft() - area.topLeft(), window.grab());
  painter.drawPixmap(tip->geometry().topLeft() - area.topLeft(), tip->grab());
  painter.end();
  ASSERT_TRUE(shot.save(path, "PNG"));
}

TEST_F(PassTooltipTest, HoveringAPassLineShowsItsDetailsAndSketch) {
  Form1& window = StartAndSearch();
  ASSERT_EQ(1, List()->count());
  const QString line = List()->item(0)->text();
  const std::string status = window.StatusText();

  HoverLine(0);
  ASSERT_TRUE(QToolTip::isVisible());
  const QString tip = QToolTip::text();
  for (const char* expected : {
           "Прохождение 1",
           ">15.06.2012</td>",
           ">08:21:10.000</td>",
           "к востоку от станции (+",
           "восходящее (на север)",
           "Вход в зону",
           "Выход из зоны",
           "Время в зоне",
           "(день)",  // 10:21 local solar time in June at 50 N
           ">812.500</td>",
       }) {
    EXPECT_TRUE(tip.contains(QString::fromUtf8(expected))) << expected;
  }
  const QImage sketch = EmbeddedSketch(tip);
  ASSERT_FALSE(sketch.isNull());
  EXPECT_EQ(kTooltipSketchPx, sketch.width() / sketch.devicePixelRatio());
  EXPECT_GT(RedPixels(sketch), 200);  // the track runs across it

  EXPECT_FALSE(tip.contains(QString::fromUtf8("Возраст элементов")));  // a ground track

  const QByteArray screenshot = qgetenv("VELMORA_TOOLTIP_SCREENSHOT");
  if (!screenshot.isEmpty()) SaveScreenshot(window, QString::fromLocal8Bit(screenshot));

  // Only shown: the line, the chosen pass and the status stay as they were.
  EXPECT_EQ(line, List()->item(0)->text());
  EXPECT_EQ(0, window.State().SelectedPassNumber);
  EXPECT_TRUE(List()->selectedItems().isEmpty());
  EXPECT_EQ(status, window.StatusText());
}

// A track computed from elements: the tooltip names the satellite and how old its elements are
// at the closest approach, 15 June 2012 08:21:10, five days after their epoch.
TEST_F(PassTooltipTest, ATrackOfElementsTellsTheSatelliteAndTheirAge) {
  TrackElements elements;
  elements.satellite = "ISS (ZARYA)";
  elements.catalogNumber = 25544;
  elements.epochMjd = 56093.0 + (8 + 21 / 60.0 + 10 / 3600.0) / 24 - 5;
  elements.epochUtc = "2012-06-10T08:21:10.000Z";
  elements.perigeeKm = 400;
  Form1& window = StartAndSearch(&elements);
  ASSERT_TRUE(window.State().PassElements.has_value());
  HoverLine(0);
  ASSERT_TRUE(QToolTip::isVisible());
  const QString tip = QToolTip::text();
  for (const char* expected :
       {">Спутник</td>", ">ISS (ZARYA), номер 25544</td>", ">2012-06-10T08:21:10.000Z</td>",
        ">5.0 сут., элементы устарели</td>"}) {
    EXPECT_TRUE(tip.contains(QString::fromUtf8(expected))) << expected;
  }
}

// A window whose tervane.ini asks for English tells the search and the pass in English.
TEST_F(PassTooltipTest, EnglishWindowTellsThePassInEnglish) {
  folder_.Write("tervane.ini", "[Par]\r\nLanguage=en\r\n");
  Form1& window = StartAndSearch();
  EXPECT_EQ("Records= 15\r\nPasses= 1\r\nChoose a pass", window.StatusText());
  HoverLine(0);
  ASSERT_TRUE(QToolTip::isVisible());
  const QString tip = QToolTip::text();
  for (const char* expected :
       {"<b>Pass 1</b>", ">Date</td>", ">15.06.2012</td>", "east of the station (+",
        "ascending (northbound)", "Enters the range", "Time in range", "(day)", "Third value"}) {
    EXPECT_TRUE(tip.contains(QString::fromUtf8(expected))) << expected;
  }
  EXPECT_FALSE(tip.contains(QString::fromUtf8("км"))) << tip.toStdString();
  EXPECT_EQ("[Par]\r\nLanguage=en\r\n", folder_.Read("tervane.ini"));  // not written yet
  window.close();
  // Closing writes the four settings and keeps the line of the language as it stands.
  const std::string settings = folder_.Read("tervane.ini");
  EXPECT_TRUE(settings.starts_with("[Par]\r\nLanguage=en\r\n")) << settings;
  EXPECT_NE(std::string::npos, settings.find("MaxDist= 300\r\n")) << settings;
}

// The tooltip tells of the pass as the search found it, whatever is typed afterwards.
TEST_F(PassTooltipTest, TellsByTheSettingsOfTheSearch) {
  StartAndSearch();
  HoverLine(0);
  const QString before = QToolTip::text();
  QToolTip::hideText();
  Box("txtlat")->setText("51");
  Box("txtd")->setText("20");
  HoverLine(0);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(before, QToolTip::text());
}

TEST_F(PassTooltipTest, NoTooltipBelowTheLines) {
  StartAndSearch();
  HoverAt(QPoint(10, List()->viewport()->height() - 5));
  EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
}  // namespace velmora

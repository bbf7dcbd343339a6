// The main window's layout: its controls at their fixed places, their fonts and captions (in the
// chosen language), and the keyboard's round through them.
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QStyle>

#include "app/main_window.h"
#include "common/translation.h"

namespace velmora {

namespace {

constexpr const char* kWindowCaption = "Velmora  ver 22.06.2012";
constexpr int kClientWidth = 565;   // pixels
constexpr int kClientHeight = 311;  // pixels

// Places of the controls in pixels (x, y, width, height), inside the window's client area or,
// for the four coordinates controls, inside Frame1.
constexpr QRect kLabel2Rect{8, 16, 137, 17};
constexpr QRect kTxtdRect{24, 40, 97, 19};
constexpr QRect kLabel3Rect{16, 72, 137, 17};
constexpr QRect kTxtsRect{24, 96, 97, 19};
constexpr QRect kFrame1Rect{8, 144, 145, 97};
constexpr QRect kLabel4Rect{8, 24, 49, 17};
constexpr QRect kTxtlatRect{64, 24, 73, 19};
constexpr QRect kLabel6Rect{8, 56, 49, 17};
constexpr QRect kTxtLonRect{64, 56, 73, 19};
constexpr QRect kLabel1Rect{168, 8, 153, 17};
constexpr QRect kFile1Rect{160, 32, 201, 80};
constexpr QRect kCommand1Rect{160, 120, 201, 33};
constexpr QRect kCommand2Rect{160, 160, 201, 33};
constexpr QRect kTxtcomRect{160, 200, 209, 97};
constexpr QRect kLabel5Rect{376, 8, 145, 17};
constexpr QRect kList1Rect{368, 32, 185, 223};
constexpr QRect kCommand3Rect{384, 264, 169, 25};

// The captions were drawn at 8.25 points on a 96 dpi screen, that is 11 pixels, in a narrow
// face; the controls' sizes are made for text of that height and width. The condensed DejaVu
// face comes nearest where it is installed; otherwise the desktop's own face serves, and a
// caption too wide for its label is drawn smaller rather than cut.
constexpr int kFontPixelSize = 11;
constexpr int kSmallestFontPixelSize = 8;
constexpr const char* kNarrowFontFamily = "DejaVu Sans Condensed";

QFont WindowFont(const QFont& desktopFont) {
  QFont font = desktopFont;
  font.setFamilies({QString::fromLatin1(kNarrowFontFamily), desktopFont.family()});
  font.setPixelSize(kFontPixelSize);
  font.setBold(false);  // set, not inherited: the frame's controls sit inside a bold caption
  return font;
}

void FitCaption(QLabel* label) {
  QFont font = label->font();
  while (font.pixelSize() > kSmallestFontPixelSize &&
         QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  label->setFont(font);
}

// The widest line a pass can have: the distance of a pass stays below the 3-degree candidate
// limit, about 334 km.
constexpr const char* kWidestPassLine = "28 Aug  UT 18:00:00.000  r=333.96";

// Makes the pass list's font small enough for a whole pass line to fit beside the vertical scroll
// bar, so that the distance, the end of the line, is never cut off.
void FitPassLines(QListWidget* list) {
  const int room = list->width() - 2 * list->frameWidth() -
                   list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) -
                   2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) - 4;
  QFont font = list->font();
  while (font.pixelSize() > kSmallestFontPixelSize &&
         QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kWidestPassLine)) > room) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  list->setFont(font);
  // A line that still does not fit scrolls sideways rather than losing its end to an ellipsis.
  list->setTextElideMode(Qt::ElideNone);
}

template <typename Control>
Control* MakeControl(QWidget* parent, const char* name, const QRect& place) {
  auto* control = new Control(parent);
  control->setObjectName(QLatin1String(name));
  control->setGeometry(place);
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const QRect& place) {
  auto* label = MakeControl<QLabel>(parent, name, place);
  label->setText(QString::fromUtf8(caption));
  return label;
}

}  // namespace

void Form1::CreateControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  // A fixed single frame: the layout is drawn to the pixel, so the window neither resizes nor
  // maximizes.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);

  const QFont normalFont = WindowFont(font());
  setFont(normalFont);
  QFont boldFont = normalFont;
  boldFont.setBold(true);

  Label2 = MakeLabel(this, "Label2", Tr("Максимальное расст [км]"), kLabel2Rect);
  txtd = MakeControl<QLineEdit>(this, "txtd", kTxtdRect);
  Label3 = MakeLabel(this, "Label3", Tr("Шаг интерполяции [сек]"), kLabel3Rect);
  txts = MakeControl<QLineEdit>(this, "txts", kTxtsRect);

  Frame1 = MakeControl<QGroupBox>(this, "Frame1", kFrame1Rect);
  Frame1->setTitle(QString::fromUtf8(Tr("Наблюдатель")));
  Frame1->setFont(boldFont);
  // Only the frame's caption is bold; its controls keep the window's font.
  Label4 = MakeLabel(Frame1, "Label4", Tr("Широта"), kLabel4Rect);
  txtlat = MakeControl<QLineEdit>(Frame1, "txtlat", kTxtlatRect);
  Label6 = MakeLabel(Frame1, "Label6", Tr("Долгота"), kLabel6Rect);
  txtLon = MakeControl<QLineEdit>(Frame1, "txtLon", kTxtLonRect);
  for (QWidget* inner : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(txtlat),
                         static_cast<QWidget*>(Label6), static_cast<QWidget*>(txtLon)}) {
    inner->setFont(normalFont);
  }

  Label1 = MakeLabel(this, "Label1", Tr("Выбор файла"), kLabel1Rect);
  Label1->setFont(boldFont);
  File1 = MakeControl<QListWidget>(this, "File1", kFile1Rect);
  File1->setSelectionMode(QAbstractItemView::SingleSelection);

  Command1 = MakeControl<QPushButton>(this, "Command1", kCommand1Rect);
  Command1->setText(QString::fromUtf8(Tr("Конвертировать файл")));
  Command2 = MakeControl<QPushButton>(this, "Command2", kCommand2Rect);
  Command2->setText(QString::fromUtf8(Tr("Проверить прохождения")));

  txtcom = MakeControl<QPlainTextEdit>(this, "txtcom", kTxtcomRect);
  txtcom->setReadOnly(true);
  txtcom->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  txtcom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtcom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtcom->setTabChangesFocus(true);
  // The status box can be clicked into to copy a message, but the keyboard's round skips it.
  txtcom->setFocusPolicy(Qt::ClickFocus);

  Label5 = MakeLabel(this, "Label5", Tr("Прохождения"), kLabel5Rect);
  Label5->setFont(boldFont);
  List1 = MakeControl<QListWidget>(this, "List1", kList1Rect);
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  List1->setUniformItemSizes(true);  // a year of track can give thousands of lines
  FitPassLines(List1);

  Command3 = MakeControl<QPushButton>(this, "Command3", kCommand3Rect);
  Command3->setText(QStringLiteral("KML"));

  // Enter presses the focused button, as Space does; outside a dialog Qt does so only for
  // buttons marked auto default.
  for (QPushButton* button : {Command1, Command2, Command3}) button->setAutoDefault(true);
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6}) FitCaption(label);
}

// The keyboard's round follows the work: the settings, the source file, convert, search, the
// pass, export.
void Form1::SetTabOrder() {
  QWidget* const order[] = {txtd, txts, txtlat, txtLon, File1, Command1, Command2, List1, Command3};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget::setTabOrder(order[i], order[i + 1]);
  }
}

}  // namespace velmora

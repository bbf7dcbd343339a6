// The main window: its controls at their fixed places, the load and unload of the program's
// state, the handling of the setting boxes and the lists, and the three commands.
#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QSignalBlocker>
#include <QStyle>
#include <array>
#include <exception>
#include <new>

#include "app/pass_tooltip.h"
#include "common/number_text.h"
#include "common/settings_file.h"
#include "export/kml_export.h"
#include "time/month_names.h"
#include "track/trajectory_import.h"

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

// How often the status box is redrawn while a job runs (milliseconds).
constexpr qint64 kStatusRefreshMs = 100;

constexpr const char* kSettingsFileName = "tervane.ini";
constexpr const char* kLogFileName = "log.dat";
constexpr const char* kSettingsSection = "Par";
constexpr const char* kSourceFilePattern = "*.txt";

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The status text as the box shows it: every line once, without a glyph for the carriage
// return.
QString DisplayedStatus(const std::string& statusText) {
  QString shown = FromUtf8(statusText);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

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

// Disables the three commands for the length of one job and gives them back however the job
// ends; a command that had the keyboard focus gets it back.
class Form1::JobGuard {
 public:
  explicit JobGuard(Form1& window) : window_(window) {
    QWidget* focused = window_.focusWidget();
    for (QPushButton* button : Buttons()) {
      if (button == focused) focusedButton_ = button;
    }
    window_.jobRunning_ = true;
    for (QPushButton* button : Buttons()) button->setEnabled(false);
  }
  ~JobGuard() {
    for (QPushButton* button : Buttons()) button->setEnabled(true);
    window_.jobRunning_ = false;
    if (window_.statusBoxStale_) window_.RefreshStatusBox();
    if (focusedButton_ != nullptr) focusedButton_->setFocus(Qt::OtherFocusReason);
  }
  JobGuard(const JobGuard&) = delete;
  JobGuard& operator=(const JobGuard&) = delete;

 private:
  std::array<QPushButton*, 3> Buttons() const {
    return {window_.Command1, window_.Command2, window_.Command3};
  }

  Form1& window_;
  QPushButton* focusedButton_ = nullptr;
};

std::string Form1::ExecutableFolder() {
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
}

Form1::Form1(const std::string& programFolder, QWidget* parent) : QWidget(parent) {
  state_.ProgramFolder = programFolder;
  if (state_.ProgramFolder.empty() || state_.ProgramFolder.back() != '/') {
    state_.ProgramFolder += '/';
  }
  CreateControls();
  SetTabOrder();
  ConnectControls();
  Load();
}

Form1::~Form1() = default;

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

  Label2 = MakeLabel(this, "Label2", "Максимальное расст [км]", kLabel2Rect);
  txtd = MakeControl<QLineEdit>(this, "txtd", kTxtdRect);
  Label3 = MakeLabel(this, "Label3", "Шаг интерполяции [сек]", kLabel3Rect);
  txts = MakeControl<QLineEdit>(this, "txts", kTxtsRect);

  Frame1 = MakeControl<QGroupBox>(this, "Frame1", kFrame1Rect);
  Frame1->setTitle(QString::fromUtf8("Наблюдатель"));
  Frame1->setFont(boldFont);
  // Only the frame's caption is bold; its controls keep the window's font.
  Label4 = MakeLabel(Frame1, "Label4", "Широта", kLabel4Rect);
  txtlat = MakeControl<QLineEdit>(Frame1, "txtlat", kTxtlatRect);
  Label6 = MakeLabel(Frame1, "Label6", "Долгота", kLabel6Rect);
  txtLon = MakeControl<QLineEdit>(Frame1, "txtLon", kTxtLonRect);
  for (QWidget* inner : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(txtlat),
                         static_cast<QWidget*>(Label6), static_cast<QWidget*>(txtLon)}) {
    inner->setFont(normalFont);
  }

  Label1 = MakeLabel(this, "Label1", "Выбор файла", kLabel1Rect);
  Label1->setFont(boldFont);
  File1 = MakeControl<QListWidget>(this, "File1", kFile1Rect);
  File1->setSelectionMode(QAbstractItemView::SingleSelection);

  Command1 = MakeControl<QPushButton>(this, "Command1", kCommand1Rect);
  Command1->setText(QString::fromUtf8("Конвертировать файл"));
  Command2 = MakeControl<QPushButton>(this, "Command2", kCommand2Rect);
  Command2->setText(QString::fromUtf8("Проверить прохождения"));

  txtcom = MakeControl<QPlainTextEdit>(this, "txtcom", kTxtcomRect);
  txtcom->setReadOnly(true);
  txtcom->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  txtcom->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtcom->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtcom->setTabChangesFocus(true);
  // The status box can be clicked into to copy a message, but the keyboard's round skips it.
  txtcom->setFocusPolicy(Qt::ClickFocus);

  Label5 = MakeLabel(this, "Label5", "Прохождения", kLabel5Rect);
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

void Form1::ConnectControls() {
  for (QLineEdit* box : {txtd, txts, txtlat, txtLon}) {
    connect(box, &QLineEdit::textChanged, this, [this, box] { BoxTextChanged(box); });
  }
  // Selection changes rather than mouse clicks, so that choosing with the arrow keys counts as
  // a click too.
  connect(File1, &QListWidget::itemSelectionChanged, this, [this] { FileListClicked(); });
  connect(List1, &QListWidget::itemSelectionChanged, this, [this] { PassListClicked(); });
  connect(File1, &QListWidget::itemDoubleClicked, this, [this] { FileListChosen(); });
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { PassListChosen(); });
  File1->installEventFilter(this);
  List1->installEventFilter(this);
  new PassTooltip(List1, state_.Track, state_.Passes, state_.PassConditions,
                  [this] { return !jobRunning_; });

  connect(Command1, &QPushButton::clicked, this, [this] { ConvertSourceFile(); });
  connect(Command2, &QPushButton::clicked, this, [this] { SearchPasses(); });
  connect(Command3, &QPushButton::clicked, this, [this] { ExportSelectedPass(); });
}

void Form1::Load() {
  ShowStatus(" ", true);

  const QDir folder(QFile::decodeName(QByteArray::fromStdString(state_.ProgramFolder)));
  File1->addItems(folder.entryList({QString::fromLatin1(kSourceFilePattern)}, QDir::Files,
                                   QDir::Name | QDir::IgnoreCase));

  if (!state_.Log.Open(state_.ProgramFolder + kLogFileName)) {
    // The program still works without its log; only the export's log lines are lost.
    ShowStatus("Не удалось создать файл log.dat: " + state_.Log.Error(), true);
  }

  state_.SettingsPath = state_.ProgramFolder + kSettingsFileName;
  const struct {
    QLineEdit* box;
    const char* key;
    const char* defaultText;
  } settings[] = {
      {txtd, "MaxDist", "100"},
      {txts, "StepInt", "1.0"},
      {txtlat, "Latitude", "0.0"},
      {txtLon, "Longitude", "0.0"},
  };
  for (const auto& setting : settings) {
    PutBoxText(setting.box, ReadSetting(state_.SettingsPath, kSettingsSection, setting.key,
                                        setting.defaultText));
  }

  txtd->setFocus(Qt::OtherFocusReason);
}

void Form1::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // The values kept are those the program worked with, which may differ from the boxes' texts.
  const AppSettings& settings = state_.Settings;
  const struct {
    const char* key;
    double value;
  } values[] = {
      {"MaxDist", settings.MaxDist},
      {"StepInt", settings.StepInt},
      {"Longitude", settings.Longitude},
      {"Latitude", settings.Latitude},
  };
  for (const auto& value : values) {
    // A settings file that cannot be written is not reported: the program ends all the same.
    WriteSetting(state_.SettingsPath, kSettingsSection, value.key, NumberText(value.value));
  }
  state_.Log.Close();
}

void Form1::closeEvent(QCloseEvent* event) {
  if (jobRunning_) {
    // The job's files and the log are still in use; the window closes as soon as it ends.
    closeRequested_ = true;
    event->ignore();
    return;
  }
  Unload();
  event->accept();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == File1 || watched == List1) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* list = static_cast<QListWidget*>(watched);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentRow() >= 0) {
      // Enter on a line does what a double click on it does.
      list->setCurrentRow(list->currentRow());
      if (list == File1) {
        FileListChosen();
      } else {
        PassListChosen();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Form1::PutBoxText(QLineEdit* box, const std::string& text) {
  const QString shown = FromUtf8(text);
  if (box->text() == shown) {
    BoxTextChanged(box);  // setText would not announce an unchanged text
  } else {
    box->setText(shown);
  }
}

// A comma and a point are both taken as the decimal mark; the box keeps the text as typed.
void Form1::BoxTextChanged(QLineEdit* box) {
  const double value = ParseNumber(ToDotDecimal(Utf8(box->text())));
  AppSettings& settings = state_.Settings;
  if (box == txtd) {
    settings.MaxDist = value;
  } else if (box == txts) {
    settings.StepInt = value;
  } else if (box == txtlat) {
    settings.Latitude = value;
  } else if (box == txtLon) {
    settings.Longitude = value;
  }
}

void Form1::FileListClicked() {
  const QList<QListWidgetItem*> selected = File1->selectedItems();
  if (selected.isEmpty()) return;
  state_.SourceFilePath =
      state_.ProgramFolder + QFile::encodeName(selected.front()->text()).toStdString();
}

void Form1::PassListClicked() {
  const QList<QListWidgetItem*> selected = List1->selectedItems();
  if (selected.isEmpty()) return;
  state_.SelectedPassNumber = static_cast<std::int32_t>(List1->row(selected.front())) + 1;
}

void Form1::FileListChosen() {
  FileListClicked();
  if (Command1->isEnabled()) ConvertSourceFile();
}

void Form1::PassListChosen() {
  PassListClicked();
  if (Command3->isEnabled()) ExportSelectedPass();
}

void Form1::ConvertSourceFile() {
  if (state_.SourceFilePath.empty()) return;
  // A copy: a click in the file list while the import lets events run changes the choice, not
  // the file being read.
  const std::string sourcePath = state_.SourceFilePath;
  RunJob([&] { ConvertTrajectory(sourcePath, state_.ProgramFolder, *this); });
}

void Form1::SearchPasses() {
  RunJob([this] {
    FindPasses(state_.ProgramFolder, state_.Settings, state_.Track, state_.Passes, *this);
  });
}

bool Form1::ExportAllowed() const {
  const std::int32_t passCount = state_.Passes.PassCount();
  return passCount != 0 && state_.SelectedPassNumber <= passCount;
}

// Pass number 0, before any line was clicked, is handed on: the export then only puts a step
// of 1 in place of 0.
void Form1::ExportSelectedPass() {
  if (!ExportAllowed()) return;
  RunJob([this] {
    ExportPassKml(state_.SelectedPassNumber, state_.ProgramFolder, state_.Settings, state_.Track,
                  state_.Passes, state_.Log, *this);
  });
}

void Form1::RunJob(const std::function<void()>& job) {
  if (jobRunning_) return;
  {
    JobGuard guard(*this);
    try {
      job();
    } catch (const std::bad_alloc&) {
      ShowStatus("Не хватает памяти, работа прервана", false);
    } catch (const std::exception& error) {
      ShowStatus(std::string("Работа прервана: ") + error.what(), false);
    }
  }
  if (closeRequested_) close();
}

void Form1::ShowStatus(std::string_view message, bool replace) {
  if (replace) {
    statusText_.assign(message);
  } else {
    statusText_.append("\r\n").append(message);
  }
  statusBoxStale_ = true;
  if (!jobRunning_ || StatusBoxDue()) RefreshStatusBox();
}

// A year of track gives thousands of progress messages; redrawing the box for each would cost
// the import more time than its reading. Within a job the box follows the text a few times a
// second, and shows it whole when the job ends.
bool Form1::StatusBoxDue() const {
  return !sinceStatusShown_.isValid() || sinceStatusShown_.elapsed() >= kStatusRefreshMs;
}

void Form1::RefreshStatusBox() {
  txtcom->setPlainText(DisplayedStatus(statusText_));
  txtcom->moveCursor(QTextCursor::End);  // the newest message in view
  statusBoxStale_ = false;
  sinceStatusShown_.start();
}

void Form1::ProcessPendingEvents() {
  if (statusBoxStale_ && StatusBoxDue()) RefreshStatusBox();
  QCoreApplication::processEvents();
}

void Form1::ShowMaxDistanceText(std::string_view text) { PutBoxText(txtd, std::string(text)); }

void Form1::ShowPassLines(const std::vector<std::string>& lines) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) items.append(FromUtf8(line));
  // The search fills the list with the settings it used; a tooltip tells of its passes by them,
  // whatever is typed into the boxes afterwards.
  state_.PassConditions = SearchConditionsOf(state_.Settings);
  // Refilling is not a click: the pass number chosen before stays as it was.
  const QSignalBlocker noClicks(List1);
  List1->setUpdatesEnabled(false);
  List1->clear();
  List1->addItems(items);
  List1->setUpdatesEnabled(true);
}

}  // namespace velmora

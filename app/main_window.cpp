// The main window's wiring: the load and unload of the program's state under the folder's lock,
// the handling of the setting boxes and the lists, and the three commands. Its layout
// (main_window_layout.cpp) and the guard of a running job (main_window_job_guard.h) are apart.
// The wiring stays one unit: every handler reads and changes the same window state (the settings,
// the tables, the lock, the folder watch), and splitting it would hand that state across files.
#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <ctime>
#include <exception>
#include <new>
#include <unordered_set>

#include "app/main_window_job_guard.h"
#include "app/pass_tooltip.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/settings_file.h"
#include "common/source_files.h"
#include "common/translation.h"
#include "export/kml_export.h"
#include "track/source_conversion.h"

namespace velmora {

namespace {

// How often the status box is redrawn while a job runs (milliseconds).
constexpr qint64 kStatusRefreshMs = 100;
// How long the file list waits after a change in the folder before it is read again
// (milliseconds): a program writing a file changes the folder several times in a row.
constexpr int kFileListSettleMs = 150;

// A file list line keeps the bytes of its file's name here: the shown text of a name that is
// not valid UTF-8 no longer spells it.
constexpr int kFileNameRole = Qt::UserRole;

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A folder's path as the status box can show it: bytes that are not UTF-8 become their nearest
// shown form.
std::string DisplayedPath(const std::string& path) {
  return Utf8(QFile::decodeName(QByteArray::fromStdString(path)));
}

// The status text as the box shows it: every line once, without a glyph for the carriage
// return.
QString DisplayedStatus(const std::string& statusText) {
  QString shown = FromUtf8(statusText);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

Form1::Form1(const WindowFolder& folder, QWidget* parent) : QWidget(parent), folderChoice_(folder) {
  // Only a folder found is worked in; one that failed is named in the message alone.
  if (folder.outcome == WindowFolder::Outcome::kExecutableFolder ||
      folder.outcome == WindowFolder::Outcome::kHomeFolder) {
    state_.ProgramFolder = folder.path;
  }
  // An empty folder stays empty: it must never turn into the root folder.
  if (!state_.ProgramFolder.empty() && state_.ProgramFolder.back() != '/') {
    state_.ProgramFolder += '/';
  }
  // The settings file may name the language, which every caption is made in.
  ReadSettings();
  UseLanguage(ChooseLanguage(std::nullopt, SettingsLanguage(settingsText_),
                             LocaleLanguage(EnvironmentLocale())),
              CatalogueFolder(ExecutableFolderPath()));
  CreateControls();
  SetTabOrder();
  ConnectControls();
  Load();
}

Form1::Form1(const std::string& programFolder, QWidget* parent)
    : Form1(WindowFolder{programFolder.empty() ? WindowFolder::Outcome::kExecutableUnknown
                                               : WindowFolder::Outcome::kExecutableFolder,
                         programFolder,
                         {}},
            parent) {}

Form1::~Form1() = default;

void Form1::ConnectControls() {
  for (QLineEdit* box : {txtd, txts, txtlat, txtLon}) {
    connect(box, &QLineEdit::textChanged, this, [this, box] { BoxTextChanged(box); });
  }
  // Selection changes rather than mouse clicks, so that choosing with the arrow keys counts as
  // a click too.
  connect(File1, &QListWidget::itemSelectionChanged, this, [this] { FileListClicked(); });
  connect(List1, &QListWidget::itemSelectionChanged, this, [this] { PassListClicked(); });
  // A double click acts on its own line, which the selection need not have reached yet.
  connect(File1, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { FileListChosen(item); });
  connect(List1, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { PassListChosen(item); });
  File1->installEventFilter(this);
  List1->installEventFilter(this);
  new PassTooltip(List1, state_.Track, state_.Passes, state_.PassStation, state_.PassElements,
                  [this] { return !jobRunning_; });

  connect(Command1, &QPushButton::clicked, this, [this] { ConvertSourceFile(); });
  connect(Command2, &QPushButton::clicked, this, [this] { SearchPasses(); });
  connect(Command3, &QPushButton::clicked, this, [this] { ExportSelectedPass(); });
}

// Only one window works in a program folder at a time: a second one, or one whose folder is not
// known, shows why and writes nothing, not even the log it would empty or the settings it would
// save.
bool Form1::TakeProgramFolder() {
  if (state_.ProgramFolder.empty()) {
    ShowStatus(MissingFolderText(), true);
    return false;
  }
  const FolderLock::Outcome outcome = folderLock_.Take(state_.ProgramFolder);
  if (outcome == FolderLock::Outcome::kInUse) {
    ShowStatus(FillIn(Tr("В папке {folder} уже работает другое окно программы: в этом окне "
                         "команды недоступны"),
                      {{"folder", DisplayedPath(state_.ProgramFolder)}}),
               true);
    return false;
  }
  // A lock file that cannot be made (a read-only folder) leaves the window to work as it can:
  // its jobs report their own failures to write.
  return true;
}

std::string Form1::MissingFolderText() const {
  switch (folderChoice_.outcome) {
    case WindowFolder::Outcome::kNoHome:
      return Tr(
          "Не удалось найти папку программы: домашняя папка (HOME) не задана полным "
          "путём; файлы не читаются и не записываются");
    case WindowFolder::Outcome::kHomeFolderFailed:
      return FillIn(
          Tr("Не удалось создать папку программы {folder}: {reason}; файлы не "
             "читаются и не записываются"),
          {{"folder", DisplayedPath(folderChoice_.path)}, {"reason", folderChoice_.error}});
    default:
      return Tr("Не удалось найти папку программы: файлы не читаются и не записываются");
  }
}

void Form1::Load() {
  ShowStatus(" ", true);
  writesAllowed_ = TakeProgramFolder();
  if (!writesAllowed_) {
    for (QPushButton* button : {Command1, Command2, Command3}) button->setEnabled(false);
  }

  if (!state_.ProgramFolder.empty()) {
    RefreshFileList();
    WatchProgramFolder();
  }

  if (writesAllowed_ && !state_.Log.Open(state_.ProgramFolder + kLogFileName)) {
    // The program still works without its log; only the export's log lines are lost.
    ShowStatus(
        FillIn(Tr("Не удалось создать файл log.dat: {reason}"), {{"reason", state_.Log.Error()}}),
        true);
  }

  LoadSettings();
  txtd->setFocus(Qt::OtherFocusReason);
}

void Form1::WatchProgramFolder() {
  fileListRefresh_ = new QTimer(this);
  fileListRefresh_->setSingleShot(true);
  fileListRefresh_->setInterval(kFileListSettleMs);
  connect(fileListRefresh_, &QTimer::timeout, this, [this] { RefreshFileList(); });
  // A folder that cannot be watched (no notification slots left) keeps the list of the start.
  folderWatcher_ = new QFileSystemWatcher(this);
  folderWatcher_->addPath(QFile::decodeName(QByteArray::fromStdString(state_.ProgramFolder)));
  connect(folderWatcher_, &QFileSystemWatcher::directoryChanged, fileListRefresh_,
          qOverload<>(&QTimer::start));
}

// The lines of files that are gone go, new files get lines in the list's order, and the lines
// that stay are left alone, so that the selection stays on its line. None of it is a click.
void Form1::RefreshFileList() {
  const std::vector<std::string> names = ListSourceFiles(state_.ProgramFolder);
  const std::unordered_set<std::string> present(names.begin(), names.end());
  const auto nameOf = [](const QListWidgetItem* line) {
    return line->data(kFileNameRole).toByteArray().toStdString();
  };
  const QSignalBlocker noClicks(File1);
  for (int row = File1->count() - 1; row >= 0; --row) {
    if (present.count(nameOf(File1->item(row))) == 0) delete File1->takeItem(row);
  }
  // The lines left are in the order of `names`, as the list always is: each name is either the
  // next of them or new.
  for (int row = 0; row < static_cast<int>(names.size()); ++row) {
    const std::string& name = names[static_cast<std::size_t>(row)];
    if (row < File1->count() && nameOf(File1->item(row)) == name) continue;
    auto* line = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(name)));
    line->setData(kFileNameRole, QByteArray::fromStdString(name));
    File1->insertItem(row, line);
  }
  // The list moves the selection of a line that went to its neighbour; the choice is the file,
  // not the row. A chosen file written anew through removal and creation is chosen again.
  for (int row = 0; row < File1->count(); ++row) {
    if (state_.SourceFilePath == state_.ProgramFolder + nameOf(File1->item(row))) {
      if (!File1->item(row)->isSelected()) File1->setCurrentRow(row);
      return;
    }
  }
  File1->selectionModel()->clear();
}

// The settings file is read once, whole, before the window is built; a file that cannot be read
// is reported at load and later left as it is.
void Form1::ReadSettings() {
  if (state_.ProgramFolder.empty()) return;
  state_.SettingsPath = state_.ProgramFolder + kSettingsFileName;
  settingsRead_ = ReadSettingsText(state_.SettingsPath, settingsText_, settingsError_);
}

void Form1::LoadSettings() {
  if (settingsRead_ == SettingsRead::kFailed) {
    ShowStatus(SettingsUnreadableMessage(settingsError_), statusText_ == " ");
  }
  const struct {
    QLineEdit* box;
    const SettingKey& key;
  } settings[] = {
      {txtd, kMaxDistKey},
      {txts, kStepIntKey},
      {txtlat, kLatitudeKey},
      {txtLon, kLongitudeKey},
  };
  for (const auto& setting : settings)
    PutBoxText(setting.box, SettingText(settingsText_, setting.key));
}

// The four values go into the settings text read at the start, which is written once, in one
// file replacement.
void Form1::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  state_.Log.Close();
  if (!writesAllowed_ || settingsRead_ == SettingsRead::kFailed) return;
  // The values kept are those the program worked with, which may differ from the boxes' texts.
  const AppSettings& settings = state_.Settings;
  const struct {
    const SettingKey& key;
    double value;
  } values[] = {
      {kMaxDistKey, settings.MaxDist},
      {kStepIntKey, settings.StepInt},
      {kLongitudeKey, settings.Longitude},
      {kLatitudeKey, settings.Latitude},
  };
  std::string text = settingsText_;
  for (const auto& value : values) {
    text = WithSetting(text, kSettingsSection, value.key.name, NumberText(value.value));
  }
  // A settings file that cannot be written is not reported: the program ends all the same.
  if (settingsRead_ == SettingsRead::kMissing || text != settingsText_) {
    WriteSettingsText(state_.SettingsPath, text);
  }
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
      if (list == File1) {
        FileListChosen(list->currentItem());
      } else {
        PassListChosen(list->currentItem());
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
  const double value = SettingNumber(Utf8(box->text()));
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
  if (!selected.isEmpty()) ChooseFile(selected.front());
}

void Form1::PassListClicked() {
  const QList<QListWidgetItem*> selected = List1->selectedItems();
  if (!selected.isEmpty()) ChoosePass(selected.front());
}

void Form1::ChooseFile(const QListWidgetItem* line) {
  state_.SourceFilePath =
      state_.ProgramFolder + line->data(kFileNameRole).toByteArray().toStdString();
}

void Form1::ChoosePass(const QListWidgetItem* line) {
  state_.SelectedPassNumber = static_cast<std::int32_t>(List1->row(line)) + 1;
}

void Form1::FileListChosen(const QListWidgetItem* line) {
  if (line == nullptr) return;
  ChooseFile(line);
  if (Command1->isEnabled()) ConvertSourceFile();
}

void Form1::PassListChosen(const QListWidgetItem* line) {
  if (line == nullptr) return;
  ChoosePass(line);
  if (Command3->isEnabled()) ExportSelectedPass();
}

void Form1::ConvertSourceFile() {
  if (state_.SourceFilePath.empty()) return;
  // A copy: a click in the file list while the import lets events run changes the choice, not
  // the file being read.
  const std::string sourcePath = state_.SourceFilePath;
  RunJob([&] {
    velmora::ConvertSourceFile(sourcePath, state_.ProgramFolder, *this, std::time(nullptr));
  });
}

void Form1::SearchPasses() {
  RunJob([this] {
    const SearchOutcome outcome =
        FindPasses(state_.ProgramFolder, state_.Settings, state_.Track, state_.Passes, *this);
    // The tooltips tell of the elements of the track they show, found as it was loaded.
    if (outcome == SearchOutcome::kSearched || outcome == SearchOutcome::kTrackFailed) {
      state_.PassElements = MatchingConvDatElements(state_.ProgramFolder);
    }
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
  if (jobRunning_ || !writesAllowed_) return;
  {
    JobGuard guard(*this);
    try {
      job();
    } catch (const std::bad_alloc&) {
      ShowStatus(Tr("Не хватает памяти, работа прервана"), false);
    } catch (const std::exception& error) {
      ShowStatus(FillIn(Tr("Работа прервана: {reason}"), {{"reason", error.what()}}), false);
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
  const AppSettings& settings = state_.Settings;
  state_.PassStation = MakeStation(settings.Latitude, settings.Longitude, settings.MaxDist);
  // Refilling is not a click: the pass number chosen before stays as it was.
  const QSignalBlocker noClicks(List1);
  List1->setUpdatesEnabled(false);
  List1->clear();
  List1->addItems(items);
  List1->setUpdatesEnabled(true);
}

}  // namespace velmora

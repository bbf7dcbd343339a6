// The program's one window, Form1: the station's settings, the source file list, the three
// commands, the pass list and the status box. The window owns the state the jobs share and is
// their host: the jobs report through it and let its events run during their long loops.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/app_settings.h"
#include "common/folder_lock.h"
#include "common/job_host.h"
#include "common/log_file.h"
#include "common/program_folder.h"
#include "common/settings_file.h"
#include "passes/pass_details.h"
#include "passes/pass_search.h"
#include "passes/station.h"
#include "track/conv_dat_elements.h"
#include "track/track_point.h"

class QCloseEvent;
class QFileSystemWatcher;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace velmora {

// What the window and its jobs share from load to unload.
struct WindowState {
  std::string ProgramFolder;  // every file of the program lives here; ends with "/"; empty when
                              // the executable's folder could not be found
  std::string SettingsPath;   // ProgramFolder + "tervane.ini"
  LogFile Log;                // ProgramFolder + "log.dat", emptied at load
  AppSettings Settings;
  TrackTable Track;
  PassTable Passes;
  Station PassStation;  // the station and distance the pass list was found with
  // The elements the searched track was computed from (conv.dat.elements matching conv.dat).
  std::optional<TrackElements> PassElements;
  std::string SourceFilePath;           // set by a click in the file list; empty before
  std::int32_t SelectedPassNumber = 0;  // 1-based line of the pass list last clicked; 0 before
};

class Form1 : public QWidget, public JobHost {
 public:
  // Builds the window and runs its load: the folder's lock, the file list, the log, the settings
  // and the month names. The program starts in the folder FindWindowFolder chooses; without a
  // folder the window says why and writes nothing.
  explicit Form1(const WindowFolder& folder = FindWindowFolder(), QWidget* parent = nullptr);
  // Tests give a folder of their own; an empty one is a folder that could not be found.
  explicit Form1(const std::string& programFolder, QWidget* parent = nullptr);
  ~Form1() override;

  // JobHost: how the jobs reach the window.
  void ShowStatus(std::string_view message, bool replace) override;
  void ProcessPendingEvents() override;
  // The status box's messages tell the window's user how far a job has come, as they always
  // have; the window draws no other progress.
  void ShowProgress(JobStage, double) override {}
  void ShowMaxDistanceText(std::string_view text) override;
  void ShowPassLines(const std::vector<std::string>& lines) override;

  // Runs one job to its end with the three commands disabled, so that a click handled while the
  // job lets events run cannot start a second job inside it. An exception that escapes the job
  // ends it with a message in the status box; the commands come back in every case.
  void RunJob(const std::function<void()>& job);
  bool JobRunning() const { return jobRunning_; }

  // The status text exactly as the jobs built it, lines joined by a carriage return and a line
  // feed.
  const std::string& StatusText() const { return statusText_; }
  const WindowState& State() const { return state_; }
  // False for a window that does not hold its program folder: it writes no file.
  bool WritesAllowed() const { return writesAllowed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class JobGuard;

  void CreateControls();
  void SetTabOrder();
  void ConnectControls();
  bool TakeProgramFolder();
  void ReadSettings();
  std::string MissingFolderText() const;
  void Load();
  void LoadSettings();
  void Unload();

  // The file list follows the program folder: a track file written there while the window is
  // open is listed in its place, and the chosen file stays chosen.
  void WatchProgramFolder();
  void RefreshFileList();

  // Puts a text into one of the four setting boxes and runs its change handling, as typing does.
  void PutBoxText(QLineEdit* box, const std::string& text);
  void BoxTextChanged(QLineEdit* box);

  void FileListClicked();
  void PassListClicked();
  void ChooseFile(const QListWidgetItem* line);
  void ChoosePass(const QListWidgetItem* line);
  void FileListChosen(const QListWidgetItem* line);
  void PassListChosen(const QListWidgetItem* line);

  void ConvertSourceFile();   // Command1
  void SearchPasses();        // Command2
  void ExportSelectedPass();  // Command3

  bool ExportAllowed() const;
  bool StatusBoxDue() const;
  void RefreshStatusBox();

  WindowState state_;
  WindowFolder folderChoice_;  // where the program folder came from, or why there is none
  FolderLock folderLock_;
  bool writesAllowed_ = false;  // the window holds its program folder
  SettingsRead settingsRead_ = SettingsRead::kMissing;
  std::string settingsText_;   // the settings file as read at the start
  std::string settingsError_;  // why it could not be read
  std::string statusText_;
  bool statusBoxStale_ = false;  // the box does not show statusText_ yet
  QElapsedTimer sinceStatusShown_;
  bool jobRunning_ = false;
  bool closeRequested_ = false;
  bool unloaded_ = false;
  QFileSystemWatcher* folderWatcher_ = nullptr;
  QTimer* fileListRefresh_ = nullptr;  // one refresh for a burst of changes in the folder

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* txtd = nullptr;
  QLineEdit* txts = nullptr;
  QLineEdit* txtlat = nullptr;
  QLineEdit* txtLon = nullptr;
  QGroupBox* Frame1 = nullptr;
  QListWidget* File1 = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPlainTextEdit* txtcom = nullptr;
};

}  // namespace velmora

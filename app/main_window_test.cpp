// The main window driven as a user drives it: widgets found by their names, typed into and
// clicked, with a temporary folder standing in for the program folder.
#include "app/main_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/close_on_signals.h"
#include "app/window_test_support.h"
#include "common/translation.h"
#include "tests/support/published_element_sets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_lines.h"

namespace velmora {

namespace {

// Nine numbers of a conv.dat line in its 14-column zones.
std::string TrackLine(int day, int month, int hour, int minute, double second, double lon,
                      double lat) {
  char line[200];
  std::snprintf(line, sizeof line, "%-14d%-14d%-14d%-14d%-14d%-14.3f%-14.4f%-14.4f%.3f\r\n", day,
                month, 2012, hour, minute, second, lon, lat, 100.0);
  return line;
}

// A track on the meridian of the station (at 0, 0) every 10 seconds from 1 June 00:00:00, with
// latitudes in tenths of a degree; each minimum is a pass.
std::string Track(const std::vector<int>& tenthsOfDegree) {
  std::string text;
  int seconds = 0;
  for (int tenths : tenthsOfDegree) {
    text += TrackLine(1, 6, 0, seconds / 60, seconds % 60, 0.0, tenths / 10.0);
    seconds += 10;
  }
  return text;
}
const std::vector<int> kOnePass = {3, 2, 1, 0, 1, 2, 3};                      // closest at 00:00:30
const std::vector<int> kTwoPasses = {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3};  // and at 00:01:30

// A source track: a header of 100 characters, then records 10 seconds apart, lines ending with
// a line feed alone.
std::string SourceTrack(int records) {
  std::string text(100, '#');
  for (int i = 0; i < records; ++i) {
    char line[100];
    std::snprintf(line, sizeof line, "\n 5 Jun 2012 08:20:%02d.000    55.1234    37.5678   500.000",
                  i * 10);
    text += line;
  }
  return text;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }
  // A window of a test that chose English leaves the language as it found it.
  void TearDown() override { UseLanguage(Language::kRussian); }

  Form1& Start() {
    window_.reset();  // one window per folder: the earlier one lets the folder go first
    window_ = std::make_unique<Form1>(folder_.Path());
    return *window_;
  }
  Form1& StartShown() {
    Start();
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    return *window_;
  }

  template <typename Control>
  Control* Find(const char* name) {
    auto* control = window_->findChild<Control*>(QLatin1String(name));
    EXPECT_NE(nullptr, control) << name;
    return control;
  }
  QString Text(const char* box) { return Find<QLineEdit>(box)->text(); }

  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  void ClickLine(const char* list, int row) {
    QListWidget* widget = Find<QListWidget>(list);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(widget->item(row)).center());
  }
  // What the mouse sends for a double click: a click, then the double click and its release
  // (QTest's double click alone sends only the middle event).
  void DoubleClickLine(const char* list, int row) {
    QListWidget* widget = Find<QListWidget>(list);
    const QPoint at = widget->visualItemRect(widget->item(row)).center();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, at);
  }
  std::vector<std::string> Lines(const char* list) {
    std::vector<std::string> lines;
    QListWidget* widget = Find<QListWidget>(list);
    lines.reserve(static_cast<std::size_t>(widget->count()));
    for (int row = 0; row < widget->count(); ++row) {
      lines.push_back(widget->item(row)->text().toStdString());
    }
    return lines;
  }
  std::vector<std::string> KmlFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      if (entry.path().extension() == ".kml") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempFolder folder_;
  std::unique_ptr<Form1> window_;
};

TEST_F(WindowTest, FirstStartShowsDefaultsAndClosingWritesThem) {
  folder_.Write("log.dat", "lines of an earlier run\r\n");
  Form1& window = Start();

  EXPECT_EQ("100", Text("txtd"));
  EXPECT_EQ("1.0", Text("txts"));
  EXPECT_EQ("0.0", Text("txtlat"));
  EXPECT_EQ("0.0", Text("txtLon"));
  const AppSettings& settings = window.State().Settings;
  EXPECT_EQ(100, settings.MaxDist);
  EXPECT_EQ(1, settings.StepInt);
  EXPECT_EQ(0, settings.Latitude);
  EXPECT_EQ(0, settings.Longitude);
  EXPECT_EQ(" ", window.StatusText());
  EXPECT_EQ(" ", Find<QPlainTextEdit>("txtcom")->toPlainText());
  EXPECT_EQ("", folder_.Read("log.dat"));

  window.close();
  EXPECT_EQ("[Par]\r\nMaxDist= 100\r\nStepInt= 1\r\nLongitude= 0\r\nLatitude= 0\r\n",
            folder_.Read("tervane.ini"));
  EXPECT_EQ("", folder_.Read("log.dat"));
}

TEST_F(WindowTest, SettingsOfAnEarlierRunAreShownAndWrittenBackInPlace) {
  folder_.Write("tervane.ini",
                "; station settings\r\n[Other]\r\nMaxDist=7\r\n\r\n[Par]\r\nMaxDist=250\r\n"
                "; edited by hand\r\nStepInt=0,5\r\nLatitude= 55,5\r\nLongitude=-37.25\r\n");
  Form1& window = Start();

  EXPECT_EQ("250", Text("txtd"));
  EXPECT_EQ("0,5", Text("txts"));
  EXPECT_EQ(" 55,5", Text("txtlat"));
  EXPECT_EQ("-37.25", Text("txtLon"));
  EXPECT_EQ(55.5, window.State().Settings.Latitude);

  window.close();
  EXPECT_EQ(
      "; station settings\r\n[Other]\r\nMaxDist=7\r\n\r\n[Par]\r\nMaxDist= 250\r\n"
      "; edited by hand\r\nStepInt= .5\r\nLatitude= 55.5\r\nLongitude=-37.25\r\n",
      folder_.Read("tervane.ini"));
}

TEST_F(WindowTest, TypedTextSetsItsSettingAndStaysAsTyped) {
  const struct {
    const char* box;
    const char* typed;
    double AppSettings::*field;
    double expected;
  } cases[] = {
      {"txtlat", "55,5", &AppSettings::Latitude, 55.5},
      {"txtLon", "1,5.5", &AppSettings::Longitude, 1.5},  // the second point ends the number
      {"txtd", "abc", &AppSettings::MaxDist, 0},
      {"txts", "", &AppSettings::StepInt, 0},
      {"txts", "0.25", &AppSettings::StepInt, 0.25},
      {"txtd", "-2,5e1", &AppSettings::MaxDist, -25},
  };
  Form1& window = Start();
  for (const auto& c : cases) {
    QLineEdit* box = Find<QLineEdit>(c.box);
    box->clear();
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.expected, window.State().Settings.*c.field) << c.box << " " << c.typed;
    EXPECT_EQ(QString::fromLatin1(c.typed), box->text()) << c.box;
  }
  // Each box feeds its own field only.
  EXPECT_EQ(55.5, window.State().Settings.Latitude);
  EXPECT_EQ(1.5, window.State().Settings.Longitude);
}

TEST_F(WindowTest, ClosingWritesTheValuesWorkedWithNotTheTexts) {
  Form1& window = Start();
  Find<QLineEdit>("txtd")->clear();
  QTest::keyClicks(Find<QLineEdit>("txtd"), "abc");
  QTest::keyClicks(Find<QLineEdit>("txtlat"), "5");  // "0.05"
  window.close();
  EXPECT_EQ("[Par]\r\nMaxDist= 0\r\nStepInt= 1\r\nLongitude= 0\r\nLatitude= .05\r\n",
            folder_.Read("tervane.ini"));
}

TEST_F(WindowTest, StatusMessagesReplaceOrAppendOnNewLines) {
  Form1& window = Start();
  window.ShowStatus("A", true);
  window.ShowStatus("B", false);
  window.ShowStatus("Файл 22_06_14_35_20.kml cоздан", false);
  EXPECT_EQ("A\r\nB\r\nФайл 22_06_14_35_20.kml cоздан", window.StatusText());
  EXPECT_EQ("A\nB\nФайл 22_06_14_35_20.kml cоздан",
            Find<QPlainTextEdit>("txtcom")->toPlainText().toStdString());
  window.ShowStatus("C", true);
  EXPECT_EQ("C", window.StatusText());
  EXPECT_EQ("C", Find<QPlainTextEdit>("txtcom")->toPlainText());
}

TEST_F(WindowTest, LogThatCannotBeCreatedIsReportedAndTheWindowStillLoads) {
  std::filesystem::create_directory(folder_.File("log.dat"));
  Form1& window = Start();
  EXPECT_EQ("Не удалось создать файл log.dat: это папка, а не файл", window.StatusText());
  EXPECT_EQ("100", Text("txtd"));
  window.close();
  EXPECT_TRUE(folder_.Exists("tervane.ini"));
}

// The captions in each language. Written into tervane.ini, the language of the settings file
// wins over the locale's.
const struct {
  const char* settingsFile;
  Language language;
} kLanguages[] = {{"[Par]\r\nLanguage=ru\r\n", Language::kRussian},
                  {"[Par]\r\nLanguage=en\r\n", Language::kEnglish}};

TEST_F(WindowTest, ControlsStandAtTheirPlaces) {
  const struct {
    const char* name;
    const char* parent;
    QRect place;
    const char* caption;  // nullptr for the boxes and lists
    const char* english;
    bool bold;
  } controls[] = {
      {"Label2",
       "Form1",
       {8, 16, 137, 17},
       "Максимальное расст [км]",
       "Maximum distance [km]",
       false},
      {"txtd", "Form1", {24, 40, 97, 19}, nullptr, nullptr, false},
      {"Label3",
       "Form1",
       {16, 72, 137, 17},
       "Шаг интерполяции [сек]",
       "Interpolation step [sec]",
       false},
      {"txts", "Form1", {24, 96, 97, 19}, nullptr, nullptr, false},
      {"Frame1", "Form1", {8, 144, 145, 97}, "Наблюдатель", "Observer", true},
      {"Label4", "Frame1", {8, 24, 49, 17}, "Широта", "Latitude", false},
      {"txtlat", "Frame1", {64, 24, 73, 19}, nullptr, nullptr, false},
      {"Label6", "Frame1", {8, 56, 49, 17}, "Долгота", "Longitude", false},
      {"txtLon", "Frame1", {64, 56, 73, 19}, nullptr, nullptr, false},
      {"Label1", "Form1", {168, 8, 153, 17}, "Выбор файла", "Source file", true},
      {"File1", "Form1", {160, 32, 201, 80}, nullptr, nullptr, false},
      {"Command1", "Form1", {160, 120, 201, 33}, "Конвертировать файл", "Convert file", false},
      {"Command2", "Form1", {160, 160, 201, 33}, "Проверить прохождения", "Find passes", false},
      {"txtcom", "Form1", {160, 200, 209, 97}, nullptr, nullptr, false},
      {"Label5", "Form1", {376, 8, 145, 17}, "Прохождения", "Passes", true},
      {"List1", "Form1", {368, 32, 185, 223}, nullptr, nullptr, false},
      {"Command3", "Form1", {384, 264, 169, 25}, "KML", "KML", false},
  };
  for (const auto& language : kLanguages) {
    folder_.Write("tervane.ini", language.settingsFile);
    Form1& window = StartShown();
    const bool english = language.language == Language::kEnglish;
    EXPECT_EQ(language.language, CurrentLanguage());
    EXPECT_EQ("Velmora  ver 22.06.2012", window.windowTitle());
    EXPECT_EQ(QSize(565, 311), window.size());
    EXPECT_EQ(window.maximumSize(), window.minimumSize());

    for (const auto& c : controls) {
      QWidget* control = Find<QWidget>(c.name);
      ASSERT_NE(nullptr, control);
      EXPECT_EQ(c.parent, control->parentWidget()->objectName()) << c.name;
      EXPECT_EQ(c.place, control->geometry()) << c.name;
      EXPECT_EQ(c.bold, control->font().bold()) << c.name;
      if (c.caption == nullptr) continue;
      QString caption;
      if (auto* label = qobject_cast<QLabel*>(control)) caption = label->text();
      if (auto* button = qobject_cast<QPushButton*>(control)) caption = button->text();
      if (auto* frame = qobject_cast<QGroupBox*>(control)) caption = frame->title();
      EXPECT_EQ(QString::fromUtf8(english ? c.english : c.caption), caption) << c.name;
    }
    auto* status = Find<QPlainTextEdit>("txtcom");
    EXPECT_TRUE(status->isReadOnly());
    EXPECT_EQ(Qt::ScrollBarAlwaysOn, status->verticalScrollBarPolicy());
  }
}

// No caption is cut in either language: each one's text, in the font it is drawn in, fits the
// room its control gives it at the window's fixed size.
TEST_F(WindowTest, EveryCaptionFitsItsControlInEachLanguage) {
  for (const auto& language : kLanguages) {
    folder_.Write("tervane.ini", language.settingsFile);
    Form1& window = StartShown();
    int captions = 0;
    for (QLabel* label : window.findChildren<QLabel*>()) {
      const QFontMetrics metrics(label->font());
      const QRect room = label->contentsRect();
      EXPECT_LE(metrics.horizontalAdvance(label->text()), room.width())
          << label->objectName().toStdString() << " cuts " << label->text().toStdString();
      EXPECT_LE(metrics.height(), room.height()) << label->objectName().toStdString();
      ++captions;
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      const QFontMetrics metrics(button->font());
      // The button's frame and its margins on either side take their part of the width.
      const int margins =
          2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
      EXPECT_LE(metrics.horizontalAdvance(button->text()) + margins, button->width())
          << button->objectName().toStdString() << " cuts " << button->text().toStdString();
      EXPECT_LE(metrics.height(), button->contentsRect().height())
          << button->objectName().toStdString();
      ++captions;
    }
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
      const QFontMetrics metrics(frame->font());
      const int titleMargin = frame->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
      EXPECT_LE(metrics.horizontalAdvance(frame->title()) + titleMargin, frame->width())
          << frame->objectName().toStdString() << " cuts " << frame->title().toStdString();
      ++captions;
    }
    EXPECT_EQ(10, captions);  // six labels, three buttons and the frame
  }
}

TEST_F(WindowTest, TabKeyGoesRoundTheControlsInWorkingOrder) {
  Form1& window = StartShown();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_NE(nullptr, QApplication::focusWidget());
  EXPECT_EQ("txtd", QApplication::focusWidget()->objectName());

  std::vector<std::string> visited;
  for (int i = 0; i < 9; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ((std::vector<std::string>{"txts", "txtlat", "txtLon", "File1", "Command1", "Command2",
                                      "List1", "Command3", "txtd"}),
            visited);
}

TEST_F(WindowTest, EnterOrSpaceOnAButtonPressesIt) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    Form1& window = StartShown();
    QPushButton* search = Find<QPushButton>("Command2");
    search->setFocus();
    QTest::keyClick(search, key);
    EXPECT_EQ("Файл не сконвертирован", window.StatusText()) << "key " << key;
  }
}

TEST_F(WindowTest, FileListShowsTheSourceFilesAndAClickChoosesOne) {
  folder_.Write("b.txt", "");
  folder_.Write("a.txt", "");
  folder_.Write("C.TXT", "");
  folder_.Write("conv.dat", "");
  folder_.Write("notes.txt.bak", "");
  Form1& window = StartShown();
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "C.TXT"}), Lines("File1"));
  EXPECT_EQ("", window.State().SourceFilePath);

  ClickLine("File1", 1);
  EXPECT_EQ(folder_.File("b.txt"), window.State().SourceFilePath);
}

// Files written, replaced by a rename, removed and written again while the window is open.
TEST_F(WindowTest, FileListFollowsTheFolderAndTheChoiceStaysOnItsFile) {
  folder_.Write("b.txt", "");
  folder_.Write("d.txt", "");
  Form1& window = StartShown();
  ClickLine("File1", 1);
  QListWidget* files = Find<QListWidget>("File1");
  const auto chosenLine = [&] {
    const QList<QListWidgetItem*> selected = files->selectedItems();
    return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
  };
  const auto listBecomes = [&](const std::vector<std::string>& lines) {
    return QTest::qWaitFor([&] { return Lines("File1") == lines; }, 5000);
  };

  folder_.Write("a.txt", "");
  folder_.Write("C.TXT", "");
  folder_.Write("notes.dat", "");
  folder_.Write(".e.txt.tmp", "");
  std::filesystem::rename(folder_.File(".e.txt.tmp"), folder_.File("e.txt"));
  ASSERT_TRUE(listBecomes({"a.txt", "b.txt", "C.TXT", "d.txt", "e.txt"}));
  EXPECT_EQ("d.txt", chosenLine());
  EXPECT_EQ(folder_.File("d.txt"), window.State().SourceFilePath);

  std::filesystem::remove(folder_.File("b.txt"));
  ASSERT_TRUE(listBecomes({"a.txt", "C.TXT", "d.txt", "e.txt"}));
  EXPECT_EQ("d.txt", chosenLine());

  std::filesystem::remove(folder_.File("d.txt"));
  ASSERT_TRUE(listBecomes({"a.txt", "C.TXT", "e.txt"}));
  EXPECT_EQ("", chosenLine());
  folder_.Write("d.txt", "");
  ASSERT_TRUE(listBecomes({"a.txt", "C.TXT", "d.txt", "e.txt"}));
  EXPECT_EQ("d.txt", chosenLine());
  EXPECT_EQ(folder_.File("d.txt"), window.State().SourceFilePath);
}

// «Конвертировать файл» on a file of element sets: the track of its satellite, with the word of
// which satellite and which span, and its elements beside conv.dat.
TEST_F(WindowTest, ConvertingElementSetsWritesTheTrackOfTheirSatellite) {
  folder_.Write("iss.txt", kSpaceStationElements);
  Form1& window = StartShown();
  DoubleClickLine("File1", 0);
  // Elements older than a month: the span starts on their epoch's day.
  EXPECT_EQ(
      "Спутник ISS (ZARYA), номер 25544, эпоха элементов 2008-09-20T12:25:40.104Z\r\n"
      "Трасса с 2008-09-20T00:00:00Z на 14 сут. с шагом 10 с\r\n"
      "Эпоха элементов старше 30 суток: трасса начинается в 00:00 UTC дня эпохи\r\n"
      "Количество записей= 120960\r\nФайл conv.dat записан",
      window.StatusText());
  EXPECT_TRUE(folder_.Exists("conv.dat.elements"));
  Find<QLineEdit>("txtlat")->setText("32.3");
  Find<QLineEdit>("txtLon")->setText("-79.3");
  Click("Command2");
  EXPECT_TRUE(window.State().PassElements.has_value());
}

TEST_F(WindowTest, CommandsWithNothingChosenDoNothing) {
  folder_.Write("track.txt", SourceTrack(3));
  folder_.Write("conv.dat", Track(kOnePass));
  Form1& window = StartShown();

  Click("Command1");  // no source file clicked yet
  EXPECT_EQ(" ", window.StatusText());
  EXPECT_EQ(Track(kOnePass), folder_.Read("conv.dat"));

  Click("Command3");  // no search yet
  EXPECT_EQ(" ", window.StatusText());
  EXPECT_TRUE(KmlFiles().empty());

  // A search that finds nothing leaves nothing to export either.
  folder_.Write("conv.dat", Track({3, 2, 1, 2, 3}));
  Find<QLineEdit>("txtd")->setText("1");
  Click("Command2");
  EXPECT_EQ(0, window.State().Passes.PassCount());
  const std::string afterSearch = window.StatusText();
  Click("Command3");
  EXPECT_EQ(afterSearch, window.StatusText());
  EXPECT_TRUE(KmlFiles().empty());
}

TEST_F(WindowTest, ConvertCommandWritesTheTrackOfTheChosenFile) {
  folder_.Write("track.txt", SourceTrack(3));
  Form1& window = StartShown();
  ClickLine("File1", 0);
  Click("Command1");
  EXPECT_EQ("Запись файла в нормальный вид\r\nКоличество записей= 3\r\nФайл conv.dat записан",
            window.StatusText());
  // The box shows the whole text once the job is over, however often it was redrawn meanwhile.
  EXPECT_EQ("Запись файла в нормальный вид\nКоличество записей= 3\nФайл conv.dat записан",
            Find<QPlainTextEdit>("txtcom")->toPlainText().toStdString());
  EXPECT_EQ(3u, SplitLines(folder_.Read("conv.dat")).size());
  EXPECT_TRUE(Find<QPushButton>("Command1")->isEnabled());
}

TEST_F(WindowTest, SearchListsThePassesAndExportWritesTheChosenOne) {
  folder_.Write("conv.dat", Track(kOnePass));
  Form1& window = StartShown();
  Click("Command2");
  EXPECT_EQ("Количество записей= 7\r\nКоличество прохождений= 1\r\nВыберите прохождение",
            window.StatusText());
  EXPECT_EQ((std::vector<std::string>{"01 Jun  UT 00:00:30.000  r=0.00"}), Lines("List1"));

  // Before a line is clicked the export gets pass 0: no file, only a zero step becomes 1.
  QLineEdit* step = Find<QLineEdit>("txts");
  step->setText("0");
  Click("Command3");
  EXPECT_TRUE(KmlFiles().empty());
  EXPECT_EQ(1, window.State().Settings.StepInt);
  EXPECT_EQ("0", step->text());

  ClickLine("List1", 0);
  EXPECT_EQ(1, window.State().SelectedPassNumber);
  Click("Command3");
  EXPECT_EQ((std::vector<std::string>{"01_06_00_00_30.kml"}), KmlFiles());
  EXPECT_EQ(
      "Файл 01_06_00_00_30.kml cоздан\r\nБлижайшая точка 01 Jun 00:00:30.000\r\n"
      "Расст= 0.000 км",
      window.StatusText());
  EXPECT_EQ(21u, SplitLines(folder_.Read("log.dat")).size());  // 20 seconds at a step of 1
}

TEST_F(WindowTest, ChosenPassNumberOutlivesANewSearch) {
  folder_.Write("conv.dat", Track(kTwoPasses));
  Form1& window = StartShown();
  Click("Command2");
  ASSERT_EQ(2u, Lines("List1").size());
  ClickLine("List1", 1);
  EXPECT_EQ(2, window.State().SelectedPassNumber);

  // Fewer passes now: pass 2 is no longer listed, so the export does nothing.
  folder_.Write("conv.dat", Track(kOnePass));
  Click("Command2");
  EXPECT_EQ(2, window.State().SelectedPassNumber);
  EXPECT_TRUE(Find<QListWidget>("List1")->selectedItems().isEmpty());
  const std::string afterSearch = window.StatusText();
  Click("Command3");
  EXPECT_EQ(afterSearch, window.StatusText());
  EXPECT_TRUE(KmlFiles().empty());

  // Enough passes again: the number still chosen is exported.
  folder_.Write("conv.dat", Track(kTwoPasses));
  Click("Command2");
  Click("Command3");
  EXPECT_EQ((std::vector<std::string>{"01_06_00_01_30.kml"}), KmlFiles());
}

TEST_F(WindowTest, RefillingThePassListKeepsTheChosenNumber) {
  Form1& window = StartShown();
  window.ShowPassLines({"p1", "p2", "p3", "p4", "p5"});
  ClickLine("List1", 3);
  EXPECT_EQ(4, window.State().SelectedPassNumber);
  window.ShowPassLines({"q1", "q2", "q3"});
  EXPECT_EQ((std::vector<std::string>{"q1", "q2", "q3"}), Lines("List1"));
  EXPECT_EQ(4, window.State().SelectedPassNumber);
  ClickLine("List1", 0);
  EXPECT_EQ(1, window.State().SelectedPassNumber);
}

TEST_F(WindowTest, DoubleClickOrEnterOnALineRunsItsCommand) {
  folder_.Write("track.txt", SourceTrack(7));
  Form1& window = StartShown();
  DoubleClickLine("File1", 0);
  EXPECT_EQ(folder_.File("track.txt"), window.State().SourceFilePath);
  EXPECT_EQ("Запись файла в нормальный вид\r\nКоличество записей= 7\r\nФайл conv.dat записан",
            window.StatusText());

  folder_.Write("conv.dat", Track(kOnePass));
  Click("Command2");
  DoubleClickLine("List1", 0);
  EXPECT_EQ(1, window.State().SelectedPassNumber);
  EXPECT_EQ((std::vector<std::string>{"01_06_00_00_30.kml"}), KmlFiles());

  // Enter on the current line works as the double click.
  std::filesystem::remove(folder_.File("01_06_00_00_30.kml"));
  QListWidget* passes = Find<QListWidget>("List1");
  passes->setFocus();
  QTest::keyClick(passes, Qt::Key_Return);
  EXPECT_EQ((std::vector<std::string>{"01_06_00_00_30.kml"}), KmlFiles());
}

TEST_F(WindowTest, ClicksWhileAJobLetsEventsRunStartNoSecondJob) {
  folder_.Write("track.txt", SourceTrack(3));
  Form1& window = StartShown();
  bool clickedDuringJob = false;
  window.RunJob([&] {
    window.ShowStatus("first job", true);
    EXPECT_FALSE(Find<QPushButton>("Command2")->isEnabled());
    QTimer::singleShot(0, &window, [&] {
      Click("Command2");            // would show "Файл не сконвертирован"
      DoubleClickLine("File1", 0);  // would convert track.txt
      clickedDuringJob = true;
    });
    window.ProcessPendingEvents();
  });
  EXPECT_TRUE(clickedDuringJob);
  EXPECT_EQ("first job", window.StatusText());
  EXPECT_FALSE(folder_.Exists("conv.dat"));

  // Once the job has ended the same click works.
  for (const char* button : {"Command1", "Command2", "Command3"}) {
    EXPECT_TRUE(Find<QPushButton>(button)->isEnabled()) << button;
  }
  Click("Command2");
  EXPECT_EQ("Файл не сконвертирован", window.StatusText());
}

TEST_F(WindowTest, JobEndedByAnExceptionGivesTheCommandsBack) {
  Form1& window = StartShown();
  window.RunJob([&] {
    window.ShowStatus("Чтение файла conv.dat", true);
    throw std::runtime_error("std::length_error");
  });
  EXPECT_EQ("Чтение файла conv.dat\r\nРабота прервана: std::length_error", window.StatusText());
  EXPECT_EQ("Чтение файла conv.dat\nРабота прервана: std::length_error",
            Find<QPlainTextEdit>("txtcom")->toPlainText().toStdString());
  EXPECT_FALSE(window.JobRunning());
  for (const char* button : {"Command1", "Command2", "Command3"}) {
    EXPECT_TRUE(Find<QPushButton>(button)->isEnabled()) << button;
  }
}

TEST_F(WindowTest, ClosingDuringAJobWaitsForItsEnd) {
  Form1& window = StartShown();
  window.RunJob([&] {
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(folder_.Exists("tervane.ini"));
  });
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(folder_.Exists("tervane.ini"));
}

// SIGTERM closes the window as its close button does: after the job that runs, with the settings
// saved.
TEST_F(WindowTest, TerminationSignalClosesTheWindowAfterItsJob) {
  Form1& window = StartShown();
  {
    const CloseOnSignals closeOnSignals;
    ASSERT_TRUE(closeOnSignals.Active());
    window.RunJob([&] {
      ASSERT_EQ(0, std::raise(SIGTERM));
      window.ProcessPendingEvents();
      EXPECT_TRUE(window.isVisible());
      EXPECT_FALSE(folder_.Exists("tervane.ini"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
  }
  EXPECT_TRUE(folder_.Exists("tervane.ini"));
}

// The second press of a double click does not move the selection: the double-clicked line, not
// the selected one, is acted on.
TEST_F(WindowTest, DoubleClickActsOnTheDoubleClickedLineNotTheSelectedOne) {
  folder_.Write("a.txt", SourceTrack(7));
  folder_.Write("b.txt", "");
  folder_.Write("conv.dat", Track(kTwoPasses));
  Form1& window = StartShown();
  QListWidget* files = Find<QListWidget>("File1");
  ClickLine("File1", 0);
  files->setCurrentRow(1);  // Down between the two clicks
  emit files->itemDoubleClicked(files->item(0));
  EXPECT_EQ(folder_.File("a.txt"), window.State().SourceFilePath);
  EXPECT_EQ("Запись файла в нормальный вид\r\nКоличество записей= 7\r\nФайл conv.dat записан",
            window.StatusText());

  folder_.Write("conv.dat", Track(kTwoPasses));
  Click("Command2");
  QListWidget* passes = Find<QListWidget>("List1");
  ASSERT_EQ(2, passes->count());
  ClickLine("List1", 0);
  passes->setCurrentRow(1);
  emit passes->itemDoubleClicked(passes->item(0));
  EXPECT_EQ(1, window.State().SelectedPassNumber);
  EXPECT_EQ((std::vector<std::string>{"01_06_00_00_30.kml"}), KmlFiles());
}

TEST_F(WindowTest, SecondWindowInTheFolderSaysSoAndWritesNothing) {
  folder_.Write("track.txt", SourceTrack(7));
  Form1& first = StartShown();
  folder_.Write("log.dat", "lines of the first window\r\n");

  Form1 second(folder_.Path());
  EXPECT_FALSE(second.WritesAllowed());
  EXPECT_TRUE(first.WritesAllowed());
  EXPECT_NE(std::string::npos, second.StatusText().find(folder_.Path())) << second.StatusText();
  EXPECT_NE(std::string::npos, second.StatusText().find("уже работает другое окно"));
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    auto* button = second.findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->isEnabled()) << name;
  }
  // A double click in its file list converts nothing.
  auto* files = second.findChild<QListWidget*>(QStringLiteral("File1"));
  emit files->itemDoubleClicked(files->item(0));
  EXPECT_FALSE(folder_.Exists("conv.dat"));
  second.close();
  EXPECT_EQ("lines of the first window\r\n", folder_.Read("log.dat"));
  EXPECT_FALSE(folder_.Exists("tervane.ini"));

  first.close();
  EXPECT_TRUE(folder_.Exists("tervane.ini"));
}

TEST_F(WindowTest, NamesThatAreNotUtf8AreListedAndOpenedByTheirBytes) {
  const std::string koi8Name = "\xf4\xd2\xc1\xd3\xd3\xc1.txt";
  folder_.Write(koi8Name, SourceTrack(7));
  folder_.Write("a.txt", "");
  Form1& window = StartShown();
  ASSERT_EQ(2u, Lines("File1").size());
  DoubleClickLine("File1", 1);
  EXPECT_EQ(folder_.File(koi8Name), window.State().SourceFilePath);
  EXPECT_NE(std::string::npos, window.StatusText().find("Файл conv.dat записан"))
      << window.StatusText();
}

TEST_F(WindowTest, WindowWithoutAFolderSaysWhyAndWritesNothing) {
  using Outcome = WindowFolder::Outcome;
  const struct {
    WindowFolder folder;
    std::string status;
  } cases[] = {
      {{Outcome::kExecutableUnknown, "", ""},
       "Не удалось найти папку программы: файлы не читаются и не записываются"},
      {{Outcome::kNoHome, "", ""},
       "Не удалось найти папку программы: домашняя папка (HOME) не задана полным путём; файлы не "
       "читаются и не записываются"},
      // The folder that could not be made is named, and never used.
      {{Outcome::kHomeFolderFailed, folder_.Path(), "нет прав доступа"},
       "Не удалось создать папку программы " + folder_.Path() +
           ": нет прав доступа; файлы не читаются и не записываются"},
  };
  const bool rootLog = std::filesystem::exists("/log.dat");
  const bool rootSettings = std::filesystem::exists("/tervane.ini");
  for (const auto& c : cases) {
    Form1 window(c.folder);
    EXPECT_FALSE(window.WritesAllowed());
    EXPECT_EQ(c.status, window.StatusText());
    window.close();
    EXPECT_TRUE(window.State().SettingsPath.empty());
    EXPECT_EQ(0, window.findChild<QListWidget*>(QStringLiteral("File1"))->count());
  }
  EXPECT_EQ(rootLog, std::filesystem::exists("/log.dat"));
  EXPECT_EQ(rootSettings, std::filesystem::exists("/tervane.ini"));
  EXPECT_FALSE(folder_.Exists("log.dat"));
  EXPECT_FALSE(folder_.Exists("velmora.lock"));
  EXPECT_FALSE(folder_.Exists("tervane.ini"));
}

TEST_F(WindowTest, SettingsFileThatIsNoFileStartsTheWindowWithDefaults) {
  const struct {
    const char* situation;
    bool fifo;
  } cases[] = {{"FIFO", true}, {"link to /dev/zero", false}};
  for (const auto& c : cases) {
    std::filesystem::remove(folder_.File("tervane.ini"));
    if (c.fifo) {
      ASSERT_EQ(0, ::mkfifo(folder_.File("tervane.ini").c_str(), 0600));
    } else {
      std::filesystem::create_symlink("/dev/zero", folder_.File("tervane.ini"));
    }
    Form1& window = Start();
    EXPECT_EQ("100", Text("txtd")) << c.situation;
    EXPECT_EQ(0u, window.StatusText().find("Не удалось прочитать файл tervane.ini: "))
        << window.StatusText();
    window.close();
    EXPECT_FALSE(std::filesystem::is_regular_file(folder_.File("tervane.ini"))) << c.situation;
  }
}

TEST_F(WindowTest, ClosingKeepsThePermissionBitsOfTheSettingsFile) {
  folder_.Write("tervane.ini", "[Par]\r\nMaxDist=5\r\n");
  ASSERT_EQ(0, ::chmod(folder_.File("tervane.ini").c_str(), 0600));
  Form1& window = Start();
  window.close();
  EXPECT_EQ("[Par]\r\nMaxDist= 5\r\nStepInt= 1\r\nLongitude= 0\r\nLatitude= 0\r\n",
            folder_.Read("tervane.ini"));
  EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::status(folder_.File("tervane.ini")).permissions());
}

}  // namespace

}  // namespace velmora

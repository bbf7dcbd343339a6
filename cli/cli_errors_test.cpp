// Wrong command lines, refused inputs and a folder in use: each gives its message on standard
// error, nothing on standard output, and its exit code; help goes to standard output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_test_support.h"
#include "common/app_settings.h"
#include "common/file_layer.h"
#include "common/folder_lock.h"
#include "common/settings_file.h"
#include "tests/support/recording_job_host.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

// A generated track of `days` as the folder's track.txt, converted, with a station under one of
// its points in tervane.ini, so that the folder's own settings find a pass.
void ConvertWithAStationOnTheTrack(const TempFolder& folder, int days) {
  trackgen::TrackPlan plan;
  plan.days = days;
  const auto records = WriteGeneratedSource(folder, "track.txt", plan);
  folder.Write("tervane.ini", "[Par]\r\nLatitude=" + records.at(500).lat +
                                  "\r\nLongitude=" + records.at(500).lon + "\r\nMaxDist=300\r\n");
  RecordingJobHost host;
  ConvertTrajectory(folder.File("track.txt"), ProgramFolder(folder.Path()), host);
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> words;
  int exitCode;
  std::string message;  // a part of standard error
  bool converted;       // run in a folder with conv.dat
};

const ErrorCase kErrorCases[] = {
    {"NoCommand", {}, 2, "не указана команда", false},
    {"UnknownCommand", {"frobnicate"}, 2, "неизвестная команда «frobnicate»", false},
    {"UnknownOption", {"passes", "--colour"}, 2, "неизвестный параметр «--colour»", false},
    {"OptionWithoutValue", {"passes", "--lat"}, 2, "у параметра --lat нет значения", false},
    {"NotANumber", {"passes", "--lat", "north"}, 2, "--lat: «north» — не число", false},
    {"LatitudeBeyondThePole",
     {"passes", "--lat", "91"},
     2,
     "широта должна быть от -90 до 90",
     false},
    {"UnknownFormat",
     {"passes", "--format", "xml"},
     2,
     "формат должен быть list, csv, json или ics",
     false},
    {"OptionOfAnotherCommand",
     {"passes", "--step", "1"},
     2,
     "параметр --step не относится к команде passes",
     false},
    {"OptionTwice",
     {"passes", "--lat", "1", "--lat", "2"},
     2,
     "параметр --lat указан дважды",
     false},
    {"StationsWithCoordinates",
     {"passes", "--stations", "s.csv", "--lon", "3"},
     2,
     "--stations не сочетается с --lat и --lon",
     false},
    {"ConvertWithoutSource", {"convert"}, 2, "команде convert нужен файл трека", false},
    {"ConvertOfTwoSources", {"convert", "a.txt", "b.txt"}, 2, "лишний аргумент «b.txt»", false},
    {"KmlWithoutPass", {"kml"}, 2, "команде kml нужны номера прохождений или --all", false},
    {"KmlPassZero", {"kml", "0"}, 2, "нет прохождения с номером 0", false},
    {"KmlPassNotANumber", {"kml", "first"}, 2, "«first» — не номер прохождения", false},
    {"KmlPassesAndAll", {"kml", "1", "--all"}, 2, "номера прохождений и --all вместе", false},
    {"KmlPassBeyondTheCount",
     {"kml", "99", "--lat", "0", "--lon", "0", "--max-dist", "300"},
     2,
     "нет прохождения с номером 99: найдено прохождений",
     true},
    {"SketchWithoutPass",
     {"sketch", "--out", "pass.svg"},
     2,
     "команде sketch нужен номер прохождения",
     false},
    {"SketchPassZero",
     {"sketch", "0", "--out", "pass.svg"},
     2,
     "нет прохождения с номером 0",
     false},
    {"SketchPassNotANumber",
     {"sketch", "first", "--out", "pass.svg"},
     2,
     "«first» — не номер прохождения",
     false},
    {"SketchOfTwoPasses",
     {"sketch", "1", "2", "--out", "pass.svg"},
     2,
     "лишний аргумент «2»: команде sketch нужен один номер прохождения",
     false},
    {"SketchWithoutItsFile", {"sketch", "1"}, 2, "команде sketch нужен файл рисунка", false},
    {"SketchWithAnOptionOfPasses",
     {"sketch", "1", "--format", "csv", "--out", "pass.svg"},
     2,
     "параметр --format не относится к команде sketch",
     false},
    {"SketchPassBeyondTheCount",
     {"sketch", "99", "--lat", "0", "--lon", "0", "--max-dist", "300", "--out", "pass.svg"},
     2,
     "нет прохождения с номером 99: найдено прохождений",
     true},
    {"SketchWithoutConvDat",
     {"sketch", "1", "--out", "pass.svg"},
     1,
     "Файл не сконвертирован",
     false},
    {"SketchIntoAMissingFolder",
     {"sketch", "1", "--out", "nowhere/pass.svg"},
     1,
     "Не удалось записать файл nowhere/pass.svg",
     true},
    {"NegativeWait", {"passes", "--wait", "-1"}, 2, "время ожидания должно быть от 0", false},
    {"DistanceBeyondTheSearchsReach",
     {"passes", "--max-dist", "333.96"},
     2,
     "--max-dist: поиск находит прохождения не дальше 333.95 км от станции",
     false},
    {"StationsFileDistanceBeyondTheSearchsReach",
     {"passes", "--stations", "far.csv"},
     1,
     "строка 3: max_dist_km: поиск находит прохождения не дальше 333.95 км от станции",
     true},
    {"PassesWithoutConvDat", {"passes"}, 1, "Файл не сконвертирован", false},
    {"KmlWithoutConvDat", {"kml", "--all"}, 1, "Файл не сконвертирован", false},
    {"MissingSource",
     {"convert", "missing.txt"},
     1,
     "Не удалось прочитать файл missing.txt",
     false},
    {"SourceWithTheWrongStep",
     {"convert", "slow.txt"},
     1,
     "Файл траектории не с 10-сек. шагом. Поменяйте файл.",
     true},
    {"SourceWithoutRecords", {"convert", "empty.txt"}, 1, "Проблемы с файлом", true},
    {"MissingFolder", {"--folder", "nowhere", "passes"}, 1, "Папка nowhere не найдена", false},
    {"MissingStationsFile",
     {"passes", "--stations", "none.csv"},
     1,
     "Не удалось прочитать файл станций none.csv",
     true},
    {"StationsFileWithAnotherHeader",
     {"passes", "--stations", "bad.csv"},
     1,
     "строка 1: первая строка должна быть name,latitude,longitude,max_dist_km",
     true},
    {"OutIntoAMissingFolder",
     {"passes", "--out", "nowhere/passes.csv"},
     1,
     "Не удалось записать файл nowhere/passes.csv: папка nowhere не найдена",
     true},
    {"OutNamingAMissingFolder",
     {"passes", "--out", "newdir/"},
     1,
     "Не удалось записать файл newdir/: папка newdir не найдена",
     true},
    {"OutNamingAFolder",
     {"passes", "--out", "./"},
     1,
     "Не удалось записать файл ./: это папка, а не файл",
     true},
    {"OutThroughAFile",
     {"passes", "--out", "track.txt/passes.csv"},
     1,
     "Не удалось записать файл track.txt/passes.csv: track.txt — это файл, а не папка",
     true},
    // --out never replaces what the program reads or keeps, by any name.
    {"OutNamesConvDat",
     {"passes", "--format", "csv", "--out", "conv.dat"},
     2,
     "--out conv.dat: это файл conv.dat папки, программа его не перезаписывает",
     true},
    {"OutNamesConvDatThroughALink",
     {"passes", "--out", "link-to-conv.csv"},
     2,
     "--out link-to-conv.csv: это файл conv.dat папки",
     true},
    {"OutNamesConvDatByAnotherSpelling",
     {"passes", "--out", "./conv.dat"},
     2,
     "--out ./conv.dat: это файл conv.dat папки",
     true},
    {"OutNamesTheSettingsByAHardLink",
     {"passes", "--out", "hard-link-to-settings.csv"},
     2,
     "это файл tervane.ini папки",
     true},
    // log.dat is made by the first export: its name is kept before it is there.
    {"OutNamesTheLogFile", {"sketch", "1", "--out", "log.dat"}, 2, "это файл log.dat папки", true},
    {"OutNamesTheLock",
     {"passes", "--out", "velmora.lock"},
     2,
     "это файл velmora.lock папки",
     true},
    {"OutNamesTheElements",
     {"passes", "--out", "conv.dat.elements"},
     2,
     "это файл conv.dat.elements папки",
     true},
    {"OutNamesTheStationsFile",
     {"passes", "--stations", "good.csv", "--out", "./good.csv"},
     2,
     "--out ./good.csv: это файл станций good.csv",
     true},
    {"KmlPassTwice", {"kml", "1", "2", "1"}, 2, "прохождение 1 указано дважды", false},
    {"NumberBeyondTheDouble",
     {"passes", "--max-dist", "1e400"},
     2,
     "--max-dist: «1e400» — слишком большое число",
     false},
    {"FolderThatIsAFile",
     {"--folder", "track.txt", "passes"},
     1,
     "Не удалось открыть папку track.txt: это файл, а не папка",
     true},
    {"StationNameWithAControlCharacter",
     {"passes", "--stations", "control.csv"},
     1,
     "Файл станций control.csv, строка 3: в имени станции управляющий символ (код 27)",
     true},
    {"StationsFileBeyondItsLimit",
     {"passes", "--stations", "huge.csv"},
     1,
     "Файл станций huge.csv слишком велик: 2147483648 байт, наибольший — 8388608 байт",
     true},
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class CliErrorsTest : public testing::TestWithParam<ErrorCase> {
 protected:
  static void SetUpTestSuite() {
    converted_ = new TempFolder("cli-converted");
    ConvertWithAStationOnTheTrack(*converted_, 1);
    std::string slow(120, ' ');
    slow +=
        "\n15 Jun 2012 00:00:00.000  10.0 20.0 700.0\n15 Jun 2012 00:00:20.000  10.5 20.5 "
        "700.0\n";
    converted_->Write("slow.txt", slow);
    converted_->Write("empty.txt", std::string(200, 'x'));
    converted_->Write("bad.csv", "station,lat,lon\r\nA,1,2\r\n");
    converted_->Write("good.csv", "name,latitude,longitude,max_dist_km\r\nA,1,2,\r\n");
    converted_->Write("control.csv",
                      "name,latitude,longitude,max_dist_km\r\nA,1,2,\r\n\x1B[2J,3,4,\r\n");
    converted_->Write("conv.dat.elements", "kept\n");
    converted_->Write(kLockFileName, "");
    std::filesystem::create_symlink("conv.dat", converted_->File("link-to-conv.csv"));
    std::filesystem::create_hard_link(converted_->File("tervane.ini"),
                                      converted_->File("hard-link-to-settings.csv"));
    // Sparse: refused by its size, never read.
    converted_->Write("huge.csv", "");
    std::filesystem::resize_file(converted_->File("huge.csv"), std::uintmax_t{2} << 30);
    converted_->Write("far.csv",
                      "name,latitude,longitude,max_dist_km\r\nA,1,2,333.95\r\nB,1,3,400\r\n");
  }
  static void TearDownTestSuite() {
    delete converted_;
    converted_ = nullptr;
  }
  static TempFolder* converted_;
};

TempFolder* CliErrorsTest::converted_ = nullptr;

// The names of the folder's files with a hash of their contents (their sizes alone for large
// ones), so that a difference shows as a name.
std::map<std::string, std::size_t> FolderContents(const TempFolder& folder) {
  constexpr std::uintmax_t kCompared = std::uintmax_t{1} << 20;
  std::map<std::string, std::size_t> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    contents[name] = size < kCompared ? std::hash<std::string>{}(folder.Read(name)) : size;
  }
  return contents;
}

TEST_P(CliErrorsTest, GivesItsMessageAndExitCode) {
  const ErrorCase& c = GetParam();
  TempFolder empty("cli-empty");
  TempFolder scratch("cli-scratch");
  const std::string folder = c.converted ? converted_->Path() : empty.Path();
  const std::string convBefore = converted_->Read("conv.dat");
  const std::map<std::string, std::size_t> before = FolderContents(*converted_);
  const ProgramRun run = RunVelmoraCli(c.words, folder, scratch);
  EXPECT_EQ(c.exitCode, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
  EXPECT_EQ("", run.out);
  // A wrong command line shows how the program is used.
  EXPECT_EQ(c.exitCode == 2, run.err.find("Использование: velmora-cli") != std::string::npos)
      << run.err;
  // A refused conversion leaves conv.dat as it was; a refused sketch writes no picture.
  EXPECT_EQ(convBefore, converted_->Read("conv.dat"));
  EXPECT_FALSE(empty.Exists("conv.dat"));
  EXPECT_FALSE(converted_->Exists("pass.svg"));
  EXPECT_FALSE(empty.Exists("pass.svg"));
  // Nothing is written, nothing is left behind.
  EXPECT_EQ(before, FolderContents(*converted_));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliErrorsTest, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& param) {
                           return std::string(param.param.name);
                         });

// A tervane.ini that cannot be read, or that gives a value out of the range its option is held
// to, is refused with the window's message or one naming the key and the value (exit 1); a
// MaxDist beyond the search's reach is searched within it, with a warning. A value an option
// gives in place of the file's is not looked at.
TEST_F(CliErrorsTest, SettingsFileIsReadAsTheWindowReadsItAndItsValuesChecked) {
  struct Case {
    const char* name;
    std::string ini;  // "" for a folder in its place, "fifo" for a FIFO
    std::vector<std::string> words;
    int exitCode;
    std::string err;  // the whole of standard error
  };
  const std::string par = "[Par]\r\nLatitude=10\r\nLongitude=20\r\n";
  const std::string beyond =
      "tervane.ini: MaxDist=500: поиск находит прохождения не дальше 333.95 км от станции; "
      "прохождения ищутся в этих пределах\n";
  const Case cases[] = {
      {"folder",
       "",
       {"passes"},
       1,
       "Не удалось прочитать файл tervane.ini: это папка, а не файл\n"},
      {"FIFO", "fifo", {"passes"}, 1, ""},
      {"oversized",
       std::string((1 << 20) + 1, ';'),
       {"passes"},
       1,
       "Не удалось прочитать файл tervane.ini: файл слишком велик для файла настроек\n"},
      {"latitude",
       "[Par]\r\nLatitude=555,7\r\n",
       {"passes"},
       1,
       "tervane.ini: Latitude=555,7: широта должна быть от -90 до 90 градусов\n"},
      {"longitude",
       "[Par]\r\nLongitude= -200\r\n",
       {"sketch", "1", "--out", "pass.svg"},
       1,
       "tervane.ini: Longitude= -200: долгота должна быть от -180 до 180 градусов\n"},
      {"negative distance",
       par + "MaxDist=-5\r\n",
       {"kml", "--all"},
       1,
       "tervane.ini: MaxDist=-5: расстояние не может быть отрицательным\n"},
      {"negative step",
       par + "StepInt=-1\r\n",
       {"kml", "--all"},
       1,
       "tervane.ini: StepInt=-1: шаг не может быть отрицательным\n"},
      {"options in place of the file's",
       "[Par]\r\nLatitude=555\r\nStepInt=-1\r\n",
       {"kml", "--all", "--lat", "10", "--lon", "20", "--step", "1"},
       0,
       ""},
      {"stations in place of the file's",
       "[Par]\r\nLatitude=555\r\n",
       {"passes", "--stations", "far.csv", "--max-dist", "10"},
       1,
       ""},
      {"step of no use to passes", par + "StepInt=-1\r\n", {"passes"}, 0, ""},
      {"distance beyond the reach", par + "MaxDist=500\r\n", {"passes"}, 0, beyond},
  };
  for (const Case& c : cases) {
    TempFolder folder("cli-settings");
    TempFolder scratch("cli-scratch");
    folder.Write("conv.dat", converted_->Read("conv.dat"));
    folder.Write("far.csv", converted_->Read("far.csv"));
    const std::string ini = folder.File("tervane.ini");
    if (c.ini.empty()) {
      std::filesystem::create_directory(ini);
    } else if (c.ini == "fifo") {
      ASSERT_EQ(0, ::mkfifo(ini.c_str(), 0644));
    } else {
      folder.Write("tervane.ini", c.ini);
    }
    const ProgramRun run = RunVelmoraCli(c.words, folder.Path(), scratch);
    EXPECT_EQ(c.exitCode, run.exitCode) << c.name << ": " << run.err;
    if (c.ini == "fifo") {
      // The window's message, whatever the reason reads.
      std::string text;
      std::string reason;
      ASSERT_EQ(SettingsRead::kFailed, ReadSettingsText(ini, text, reason));
      EXPECT_EQ(SettingsUnreadableMessage(reason) + "\n", run.err) << c.name;
    } else if (c.exitCode == 0) {
      EXPECT_EQ(c.err, run.err) << c.name;
    } else if (!c.err.empty()) {
      EXPECT_EQ(c.err, run.err) << c.name;
      EXPECT_EQ("", run.out) << c.name;
    }
  }
}

// A MaxDist beyond the reach finds the passes a distance of the reach finds.
TEST_F(CliErrorsTest, DistanceBeyondTheReachInTheSettingsFileSearchesWithinIt) {
  TempFolder folder("cli-settings");
  TempFolder scratch("cli-scratch");
  folder.Write("conv.dat", converted_->Read("conv.dat"));
  std::string ini = converted_->Read("tervane.ini");
  ini.replace(ini.find("MaxDist=300"), 11, "MaxDist=20000");
  folder.Write("tervane.ini", ini);
  const ProgramRun beyond = RunVelmoraCli({"passes", "--format", "csv"}, folder.Path(), scratch);
  const ProgramRun within = RunVelmoraCli({"passes", "--format", "csv", "--max-dist", "333.9594"},
                                          folder.Path(), scratch);
  ASSERT_EQ(0, beyond.exitCode) << beyond.err;
  ASSERT_EQ(0, within.exitCode) << within.err;
  EXPECT_NE(std::string::npos, beyond.out.find("\r\n,1,")) << beyond.out;
  EXPECT_EQ(within.out, beyond.out);
}

TEST(CliHelpTest, HelpOfTheProgramAndOfEachCommandGoesToStandardOutput) {
  TempFolder folder("cli-help");
  TempFolder scratch("cli-scratch");
  const struct {
    std::vector<std::string> words;
    std::string part;
  } cases[] = {
      {{"--help"}, "Коды завершения:"},
      {{"-h"}, "convert ИСТОЧНИК"},
      {{"convert", "--help"}, "velmora-cli [общие параметры] convert ИСТОЧНИК"},
      {{"passes", "-h", "--format", "nonsense"}, "--stations ФАЙЛ"},
      {{"passes", "--help"}, "не больше\n                    333.95 км: дальше 3° дуги"},
      {{"kml", "--help"}, "--all"},
      {{"sketch", "--help"}, "--out ФАЙЛ.svg"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunVelmoraCli(c.words, folder.Path(), scratch);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_NE(std::string::npos, run.out.find(c.part)) << run.out;
    EXPECT_EQ("", run.err);
  }
  EXPECT_FALSE(folder.Exists("velmora.lock"));  // help touches no folder
}

class CliFolderLockTest : public testing::Test {
 protected:
  void SetUp() override {
    trackgen::TrackPlan plan;
    WriteGeneratedSource(folder_, "track.txt", plan);
  }
  TempFolder folder_{"cli-lock"};
  TempFolder scratch_{"cli-scratch"};
};

TEST_F(CliFolderLockTest, RefusesAFolderThatAnotherProgramHolds) {
  FolderLock window;
  ASSERT_EQ(FolderLock::Outcome::kHeld, window.Take(folder_.Path()));
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"convert", "track.txt"},
        std::vector<std::string>{"--wait", "0.2", "convert", "track.txt"}}) {
    const ProgramRun run = RunVelmoraCli(words, folder_.Path(), scratch_);
    EXPECT_EQ(3, run.exitCode);
    EXPECT_NE(std::string::npos, run.err.find("занята другой программой Velmora")) << run.err;
    EXPECT_EQ("", run.out);
  }
  EXPECT_FALSE(folder_.Exists("conv.dat"));
}

TEST_F(CliFolderLockTest, WaitsForTheFolderToBeLetGo) {
  FolderLock window;
  ASSERT_EQ(FolderLock::Outcome::kHeld, window.Take(folder_.Path()));
  std::thread release([&window] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window.Release();
  });
  const ProgramRun run =
      RunVelmoraCli({"convert", "track.txt", "--wait", "60"}, folder_.Path(), scratch_);
  release.join();
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_TRUE(folder_.Exists("conv.dat"));
}

// --out is written whole or not at all: a failed search leaves the file that was there.
TEST_F(CliFolderLockTest, OutFileIsReplacedOnlyByACompleteOutput) {
  folder_.Write("passes.csv", "old");
  ProgramRun run =
      RunVelmoraCli({"passes", "--format", "csv", "--out", "passes.csv"}, folder_.Path(), scratch_);
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ("old", folder_.Read("passes.csv"));
  ASSERT_EQ(0, RunVelmoraCli({"convert", "track.txt"}, folder_.Path(), scratch_).exitCode);
  const ProgramRun toStdout =
      RunVelmoraCli({"passes", "--format", "csv"}, folder_.Path(), scratch_);
  run = RunVelmoraCli({"passes", "--format=csv", "--out", "passes.csv"}, folder_.Path(), scratch_);
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.out);
  EXPECT_EQ(toStdout.out, folder_.Read("passes.csv"));
  EXPECT_FALSE(folder_.Exists("passes.csv.tmp"));
}

// A folder nobody may write, where no program ever made its lock file, still serves the
// commands that only read; the others say why they cannot take the folder. (Run as root, the
// folder's permissions do not hold, so the test has nothing to show there.)
TEST_F(CliFolderLockTest, AReadOnlyFolderWithoutALockFileServesTheCommandsThatRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ASSERT_EQ(0, RunVelmoraCli({"convert", "track.txt"}, folder_.Path(), scratch_).exitCode);
  std::filesystem::remove(folder_.File(kLockFileName));
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const ProgramRun passes =
      RunVelmoraCli({"passes", "--max-dist", "300"}, folder_.Path(), scratch_);
  const ProgramRun convert = RunVelmoraCli({"convert", "track.txt"}, folder_.Path(), scratch_);
  std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(0, passes.exitCode) << passes.err;
  EXPECT_EQ("", passes.err);
  EXPECT_EQ(1, convert.exitCode);
  EXPECT_NE(std::string::npos, convert.err.find("velmora.lock: нет прав доступа")) << convert.err;
  EXPECT_FALSE(folder_.Exists(kLockFileName));
}

// A symbolic link --out writes the file it leads to and stays a link; a FIFO is written directly.
TEST_F(CliFolderLockTest, OutThroughALinkWritesItsTargetAndAFifoIsWrittenDirectly) {
  ASSERT_EQ(0, RunVelmoraCli({"convert", "track.txt"}, folder_.Path(), scratch_).exitCode);
  const std::string table =
      RunVelmoraCli({"passes", "--format", "csv"}, folder_.Path(), scratch_).out;
  TempFolder elsewhere("cli-elsewhere");
  elsewhere.Write("shared.csv", "old");
  std::filesystem::create_symlink(elsewhere.File("shared.csv"), folder_.File("linked.csv"));
  ProgramRun run =
      RunVelmoraCli({"passes", "--format", "csv", "--out", "linked.csv"}, folder_.Path(), scratch_);
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.File("linked.csv")));
  EXPECT_EQ(table, elsewhere.Read("shared.csv"));

  ASSERT_EQ(0, ::mkfifo(folder_.File("pipe").c_str(), 0600));
  std::string received;
  std::thread reader([&] { received = ReadWholeFile(folder_.File("pipe")); });
  run = RunVelmoraCli({"passes", "--format", "csv", "--out", "pipe"}, folder_.Path(), scratch_);
  reader.join();
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(table, received);
  EXPECT_TRUE(std::filesystem::is_fifo(folder_.File("pipe")));
}

// A month the import did not know is stored as 0: the list shows "???" as the window does, the
// tables refuse the pass rather than write a day of the year before.
TEST_F(CliFolderLockTest, TablesRefuseAPassWithoutACalendarDate) {
  ASSERT_EQ(0, RunVelmoraCli({"convert", "track.txt"}, folder_.Path(), scratch_).exitCode);
  constexpr std::size_t kZone = 14;  // the month is the second zone of a conv.dat line
  std::string track = folder_.Read("conv.dat");
  for (std::size_t line = 0; line < track.size(); line = track.find('\n', line) + 1) {
    track.replace(line + kZone, kZone, std::string("0").append(kZone - 1, ' '));
  }
  folder_.Write("conv.dat", track);
  folder_.Write("passes.csv", "old");
  // A station under the 500th point.
  const std::string point = track.substr(track.find('\n') * 499 + 499, track.find('\n'));
  const auto zone = [&](int n) {
    const std::string text = point.substr(n * kZone, kZone);
    const std::size_t first = text.find_first_not_of(' ');
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  const std::vector<std::string> station = {"--lat", zone(7),      "--lon",
                                            zone(6), "--max-dist", "300"};
  std::vector<std::string> words = {"passes"};
  words.insert(words.end(), station.begin(), station.end());
  const ProgramRun list = RunVelmoraCli(words, folder_.Path(), scratch_);
  ASSERT_EQ(0, list.exitCode) << list.err;
  ASSERT_NE(std::string::npos, list.out.find(" ???  UT ")) << list.out;
  for (const char* format : {"csv", "json", "ics"}) {
    for (const bool toFile : {false, true}) {
      std::vector<std::string> table = words;
      table.insert(table.end(), {"--format", format});
      if (toFile) table.insert(table.end(), {"--out", "passes.csv"});
      const ProgramRun run = RunVelmoraCli(table, folder_.Path(), scratch_);
      EXPECT_EQ(1, run.exitCode) << format;
      EXPECT_EQ("", run.out) << format;
      EXPECT_NE(std::string::npos, run.err.find("Прохождение 1: в строке ")) << run.err;
      EXPECT_NE(std::string::npos,
                run.err.find(" файла conv.dat не календарная дата (день 15, месяц 0, год 2012)"))
          << run.err;
      EXPECT_EQ("old", folder_.Read("passes.csv"));
    }
  }
}

// Standard streams that fail or are closed: no output is lost unsaid, no message lands in a file.
enum class Stream { kFile, kFull, kClosed, kPipeWithoutReader };

struct StreamCase {
  const char* name;
  std::vector<std::string> words;
  Stream out;
  Stream err;
  int exitCode;
  std::string message;  // standard error, whole, when it is a file
};

// Runs velmora-cli in `folder` with its standard output and error as the case says; gives the
// exit code and standard error.
ProgramRun RunWithStreams(const StreamCase& c, const TempFolder& folder,
                          const TempFolder& scratch) {
  std::vector<std::string> words = {VELMORA_CLI_PATH};
  words.insert(words.end(), c.words.begin(), c.words.end());
  std::vector<char*> argv = ArgumentVector(words);
  const std::string errPath = scratch.File("stderr.txt");
  int pipeEnds[2] = {-1, -1};
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Opened files move to their number, so that a closed stream below stays closed.
    const auto moveTo = [](int opened, int descriptor) {
      if (opened < 0 || opened == descriptor) return opened >= 0;
      const bool moved = ::dup2(opened, descriptor) >= 0;
      ::close(opened);
      return moved;
    };
    const auto place = [&](Stream stream, int descriptor, const std::string& file) {
      switch (stream) {
        case Stream::kFile:
          return moveTo(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), descriptor);
        case Stream::kFull:
          return moveTo(::open("/dev/full", O_WRONLY), descriptor);
        case Stream::kClosed:
          return ::close(descriptor) == 0;
        case Stream::kPipeWithoutReader:
          ::signal(SIGPIPE, SIG_IGN);  // as a parent that ignores it hands it down
          return ::dup2(pipeEnds[1], descriptor) >= 0;
      }
      return false;
    };
    ::close(pipeEnds[0]);
    if (::chdir(folder.Path().c_str()) != 0 || !place(c.out, 1, scratch.File("stdout.txt")) ||
        !place(c.err, 2, errPath)) {
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[0]);  // nobody reads
  ::close(pipeEnds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (c.err == Stream::kFile) run.err = ReadWholeFile(errPath);
  return run;
}

const StreamCase kStreamCases[] = {
    {"TableOnAFullDisk",
     {"passes", "--format", "json"},
     Stream::kFull,
     Stream::kFile,
     1,
     "Не удалось записать в стандартный вывод: нет места на диске\n"},
    {"ListOnAFullDisk",
     {"passes"},
     Stream::kFull,
     Stream::kFile,
     1,
     "Не удалось записать в стандартный вывод: нет места на диске\n"},
    {"KmlNamesOnAFullDisk",
     {"kml", "--all"},
     Stream::kFull,
     Stream::kFile,
     1,
     "Не удалось записать в стандартный вывод: нет места на диске\n"},
    {"ReaderGoneEndsQuietly",
     {"passes", "--format", "csv"},
     Stream::kPipeWithoutReader,
     Stream::kFile,
     1,
     ""},
    {"BothStreamsClosed", {"kml", "1", "--step", "1e-7"}, Stream::kClosed, Stream::kClosed, 1, ""},
    {"ErrorClosed", {"kml", "1", "--step", "1e-7"}, Stream::kFile, Stream::kClosed, 1, ""},
    {"OutputClosed", {"passes"}, Stream::kClosed, Stream::kFile, 0, ""},
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class CliStreamsTest : public testing::TestWithParam<StreamCase> {};

TEST_P(CliStreamsTest, NoOutputIsLostUnsaidAndNoMessageLandsInAFile) {
  const StreamCase& c = GetParam();
  TempFolder folder("cli-streams");
  TempFolder scratch("cli-scratch");
  ConvertWithAStationOnTheTrack(folder, 1);
  folder.Write("log.dat", "earlier\r\n");
  const ProgramRun run = RunWithStreams(c, folder, scratch);
  EXPECT_EQ(c.exitCode, run.exitCode);
  if (c.err == Stream::kFile) {
    EXPECT_EQ(c.message, run.err);
  }
  // The descriptors of closed streams are taken by /dev/null, never by the program's files: the
  // log holds its earlier line and the points of exports, no Russian message.
  const std::string log = folder.Read("log.dat");
  EXPECT_EQ("earlier\r\n", log.substr(0, 9));
  EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](char b) { return (b & 0x80) == 0; })) << log;
  EXPECT_EQ("", folder.Read(kLockFileName));
}

INSTANTIATE_TEST_SUITE_P(Cases, CliStreamsTest, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& param) {
                           return std::string(param.param.name);
                         });

// A signal that ends the program removes the temporary file being written and ends it as the
// signal does; the old --out file stays.
class CliEndingSignalTest : public testing::TestWithParam<int> {};

TEST_P(CliEndingSignalTest, RemovesTheTemporaryFileAndEndsAsTheSignalDoes) {
  TempFolder folder("cli-signal");
  ConvertWithAStationOnTheTrack(folder, 3);
  std::string stations = "name,latitude,longitude,max_dist_km\n";
  for (int i = 0; i < 40000; ++i) {
    stations += "s" + std::to_string(i) + "," + std::to_string(-80 + (i % 161)) + "," +
                std::to_string(-179.5 + 0.0089 * i) + ",300\n";
  }
  folder.Write("stations.csv", stations);
  folder.Write("passes.ics", "old");
  std::string program = VELMORA_CLI_PATH;
  std::vector<std::string> words = {program,    "passes", "--stations", "stations.csv",
                                    "--format", "ics",    "--out",      "passes.ics"};
  std::vector<char*> argv = ArgumentVector(words);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::chdir(folder.Path().c_str()) != 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const auto temporaryThere = [&folder] {
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      if (IsTemporaryName(entry.path().filename().string())) return true;
    }
    return false;
  };
  bool seen = false;
  int status = 0;
  bool ended = false;
  while (!seen && !ended) {
    seen = temporaryThere();
    ended = ::waitpid(child, &status, WNOHANG) == child;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ended) {
    ::kill(child, GetParam());
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(seen) << "the temporary file never showed";
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(GetParam(), WTERMSIG(status));
  EXPECT_FALSE(temporaryThere());
  EXPECT_EQ("old", folder.Read("passes.ics"));
}

INSTANTIATE_TEST_SUITE_P(Signals, CliEndingSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

}  // namespace
}  // namespace velmora

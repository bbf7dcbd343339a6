// Wrong command lines, refused inputs and a folder in use: each gives its message on standard
// error, nothing on standard output, and its exit code; help goes to standard output.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_test_support.h"
#include "common/folder_lock.h"
#include "tests/support/recording_job_host.h"
#include "track/trajectory_import.h"

namespace velmora {
namespace {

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
     "Не удалось записать файл nowhere/passes.csv",
     true},
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class CliErrorsTest : public testing::TestWithParam<ErrorCase> {
 protected:
  static void SetUpTestSuite() {
    converted_ = new TempFolder("cli-converted");
    trackgen::TrackPlan plan;
    plan.days = 1;
    const auto records = WriteGeneratedSource(*converted_, "track.txt", plan);
    // A station under a point of the track, so that the folder's own settings find a pass.
    converted_->Write("tervane.ini", "[Par]\r\nLatitude=" + records.at(500).lat + "\r\nLongitude=" +
                                         records.at(500).lon + "\r\nMaxDist=300\r\n");
    RecordingJobHost host;
    ConvertTrajectory(converted_->File("track.txt"), ProgramFolder(converted_->Path()), host);
    std::string slow(120, ' ');
    slow +=
        "\n15 Jun 2012 00:00:00.000  10.0 20.0 700.0\n15 Jun 2012 00:00:20.000  10.5 20.5 "
        "700.0\n";
    converted_->Write("slow.txt", slow);
    converted_->Write("empty.txt", std::string(200, 'x'));
    converted_->Write("bad.csv", "station,lat,lon\r\nA,1,2\r\n");
  }
  static void TearDownTestSuite() {
    delete converted_;
    converted_ = nullptr;
  }
  static TempFolder* converted_;
};

TempFolder* CliErrorsTest::converted_ = nullptr;

TEST_P(CliErrorsTest, GivesItsMessageAndExitCode) {
  const ErrorCase& c = GetParam();
  TempFolder empty("cli-empty");
  TempFolder scratch("cli-scratch");
  const std::string folder = c.converted ? converted_->Path() : empty.Path();
  const std::string convBefore = converted_->Read("conv.dat");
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
}

INSTANTIATE_TEST_SUITE_P(Cases, CliErrorsTest, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& param) {
                           return std::string(param.param.name);
                         });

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

}  // namespace
}  // namespace velmora

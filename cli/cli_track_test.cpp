// velmora-cli track, and convert of element sets: the track files it writes and reads back, the
// satellites it takes, and every wrong command line or faulty file with its message and code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "common/folder_lock.h"
#include "tests/support/published_element_sets.h"
#include "tests/support/text_lines.h"

namespace velmora {
namespace {

// The same satellite on a later day: the set a file of both gives.
constexpr const char* kIssLater =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   08265.51782528 -.00002182  00000-0 -11606-4 0  2928\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\n";

class CliTrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("two.txt", std::string(kSpaceStationElements) + "\r\n" + kDecayingDebrisElements);
    folder_.Write("iss.txt", kSpaceStationElements);
  }
  ProgramRun Run(const std::vector<std::string>& words) {
    return RunVelmoraCli(words, folder_.Path(), scratch_);
  }
  TempFolder folder_;
  TempFolder scratch_;
};

TEST_F(CliTrackTest, OneFilePerSatelliteEachReadBackByConvert) {
  const ProgramRun run = Run({"track", "two.txt", "--all", "--from", "2006-06-19", "--days", "1",
                              "--step", "7", "--quiet"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(
      "Файл ./ISS__ZARYA_.txt записан: спутник ISS (ZARYA) (25544), записей 12343\n"
      "Файл ./SL_14_DEB.txt записан: спутник SL-14 DEB (29141), записей 6929\n",
      run.out);
  EXPECT_EQ(
      "Спутник SL-14 DEB (29141): в 2006-06-19T13:28:23Z расчёт остановлен, ошибка 6: спутник "
      "сошёл с орбиты; трасса кончается последней верной точкой\n",
      run.err);
  const std::string text = folder_.Read("ISS__ZARYA_.txt");
  EXPECT_EQ("ISS (ZARYA) 25544\nSGP4 epoch 2008-09-20T12:25:40.104Z\n2006-06-19T00:00:00Z 1 d 7 s",
            text.substr(0, text.find_last_not_of(" \n", 99) + 1));
  EXPECT_EQ(std::string::npos, text.find('\r'));
  EXPECT_EQ("19 Jun 2006 23:59:54.000", text.substr(text.rfind('\n', text.size() - 2) + 1, 24));

  const ProgramRun converted = Run({"convert", "SL_14_DEB.txt"});
  ASSERT_EQ(0, converted.exitCode) << converted.err;
  EXPECT_EQ("Количество записей= 6929\nФайл conv.dat записан\n",
            converted.out.substr(converted.out.find('\n') + 1));
}

TEST_F(CliTrackTest, WritesBesideAnOpenWindowAndPicksSatellitesByNameOrNumber) {
  FolderLock window;
  ASSERT_EQ(FolderLock::Outcome::kHeld, window.Take(folder_.Path()));
  folder_.Write("history.txt",
                std::string(kSpaceStationElements) + kIssLater + kDecayingDebrisElements);
  std::filesystem::create_directory(folder_.File("out"));
  const ProgramRun run = Run({"track", "history.txt", "--satellite", " iss (zarya) ", "--satellite",
                              "29141", "--satellite", "25544", "--from", "2008-09-21T06:00:00Z",
                              "--days", "1", "--out-dir", "out"});
  // The debris was lost two years before: not a single point, no file, and a failed run.
  EXPECT_EQ(1, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("взят набор с самой поздней эпохой"));
  EXPECT_NE(std::string::npos,
            folder_.Read("out/ISS__ZARYA_.txt").find("SGP4 epoch 2008-09-21T12:25:40.104Z"));
  EXPECT_NE(std::string::npos,
            folder_.Read("out/ISS__ZARYA_.txt").find("\n21 Sep 2008 06:00:00.000 "));
  EXPECT_FALSE(folder_.Exists("out/SL_14_DEB.txt"));
  EXPECT_NE(std::string::npos, run.err.find("расчёт невозможен")) << run.err;
}

TEST_F(CliTrackTest, SatellitesOfOneNameGetFilesOfTheirOwn) {
  std::string twins = kDecayingDebrisElements;
  twins +=
      "SL-14 DEB\n"
      "1 29142U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   719\n"
      "2 29142  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6829\n";
  folder_.Write("twins.txt", twins);
  const ProgramRun run =
      Run({"track", "twins.txt", "--all", "--from", "2006-06-19", "--days", "1"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_TRUE(folder_.Exists("SL_14_DEB.txt"));
  EXPECT_TRUE(folder_.Exists("SL_14_DEB_29142.txt"));
}

TEST_F(CliTrackTest, ConvertTakesOneSetAndRefusesSeveral) {
  const ProgramRun one = Run({"convert", "iss.txt"});
  ASSERT_EQ(0, one.exitCode) << one.err;
  EXPECT_EQ(0u, one.out.rfind("Спутник ISS (ZARYA), номер 25544, эпоха элементов "
                              "2008-09-20T12:25:40.104Z\nТрасса с 2008-09-20T00:00:00Z на 14 "
                              "сут. с шагом 10 с\n",
                              0))
      << one.out;
  EXPECT_TRUE(folder_.Exists("conv.dat.elements"));
  const std::string convDat = folder_.Read("conv.dat");

  // The track is written, but its elements cannot be beside it: the run fails, saying so.
  std::filesystem::remove(folder_.File("conv.dat.elements"));
  std::filesystem::create_directory(folder_.File("conv.dat.elements"));
  const ProgramRun withoutElements = Run({"convert", "iss.txt"});
  EXPECT_EQ(1, withoutElements.exitCode);
  EXPECT_NE(std::string::npos,
            withoutElements.out.find("Не удалось записать файл conv.dat.elements: "))
      << withoutElements.out;
  EXPECT_EQ(0u, withoutElements.err.rfind("Не удалось записать файл conv.dat.elements: ", 0));
  EXPECT_EQ(convDat, folder_.Read("conv.dat"));
  std::filesystem::remove(folder_.File("conv.dat.elements"));
  ASSERT_EQ(0, Run({"convert", "iss.txt"}).exitCode);

  const ProgramRun several = Run({"convert", "two.txt"});
  EXPECT_EQ(1, several.exitCode);
  EXPECT_EQ("", several.out);
  EXPECT_NE(std::string::npos, several.err.find("наборов элементов: 2"));
  EXPECT_NE(std::string::npos, several.err.find("velmora-cli track two.txt --satellite"));
  EXPECT_EQ(convDat, folder_.Read("conv.dat"));
  EXPECT_TRUE(folder_.Exists("conv.dat.elements"));
}

// Passes of a track computed from elements name the satellite and the elements' age in every
// table; a track converted afterwards from a ground-track file names none.
TEST_F(CliTrackTest, PassTablesTellTheElementsOfTheirTrack) {
  ASSERT_EQ(0, Run({"convert", "iss.txt"}).exitCode);
  const std::vector<std::string> station = {"--lat", "32.3", "--lon", "-79.3", "--max-dist", "300"};
  const auto passes = [&](const char* format) {
    std::vector<std::string> words = {"passes", "--format", format};
    words.insert(words.end(), station.begin(), station.end());
    const ProgramRun run = Run(words);
    EXPECT_EQ(0, run.exitCode) << run.err;
    return run.out;
  };
  const std::vector<std::string> csv = SplitLines(passes("csv"));
  ASSERT_GT(csv.size(), 2u);
  EXPECT_TRUE(
      csv[0].ends_with(",value3,satellite,catalog_number,elements_epoch_utc,elements_age_days"));
  for (std::size_t i = 1; i < csv.size(); ++i) {
    const std::size_t at = csv[i].find(",ISS (ZARYA),25544,2008-09-20T12:25:40.104Z,");
    ASSERT_NE(std::string::npos, at) << csv[i];
    const double age = std::stod(csv[i].substr(csv[i].rfind(',') + 1));
    EXPECT_GT(age, -1);
    EXPECT_LT(age, 14);
  }
  const std::string json = passes("json");
  EXPECT_NE(std::string::npos,
            json.find("\"satellite\": \"ISS (ZARYA)\",\n    \"catalog_number\": 25544,"));
  std::string ics = passes("ics");
  for (std::size_t fold; (fold = ics.find("\r\n ")) != std::string::npos;) ics.erase(fold, 3);
  EXPECT_NE(std::string::npos, ics.find("SUMMARY:Velmora: прохождение спутника ISS (ZARYA)\\, r="));
  EXPECT_NE(std::string::npos, ics.find("Возраст элементов: "));

  std::string ground(100, '#');
  ground +=
      "\n15 Jun 2012 08:20:10.000  32.3 -79.3 3.0\n15 Jun 2012 08:20:20.000  32.4 -79.3 3.0\n";
  folder_.Write("ground.txt", ground);
  ASSERT_EQ(0, Run({"convert", "ground.txt"}).exitCode);
  EXPECT_FALSE(folder_.Exists("conv.dat.elements"));
  EXPECT_EQ(std::string::npos, passes("csv").find("ISS"));
}

TEST_F(CliTrackTest, WrongCommandLinesAndFaultyFilesSayWhy) {
  std::string badChecksum = kSpaceStationElements;
  badChecksum[badChecksum.find("2927")] = '3';
  folder_.Write("bad.txt", badChecksum);
  folder_.Write("ground.txt", std::string(100, '#') + "\n15 Jun 2012 08:20:10.000  1.0 2.0 3.0\n");
  const struct {
    std::vector<std::string> words;
    int exitCode;
    std::string message;
  } cases[] = {
      {{"track", "two.txt"}, 2, "наборов элементов: 2; укажите спутник"},
      {{"track", "two.txt", "--satellite", "ISS"}, 2, "в файле two.txt нет спутника «ISS»"},
      {{"track", "two.txt", "--satellite", "25544", "--all"}, 2, "--satellite и --all вместе"},
      {{"track", "two.txt", "--all", "--out", "a.txt"}, 2, "--out называет один файл"},
      {{"track", "iss.txt", "--out", "a.txt", "--out-dir", "."}, 2, "--out и --out-dir вместе"},
      {{"track", "iss.txt", "--out", "iss.txt"}, 2, "это исходный файл iss.txt"},
      {{"track", "iss.txt", "--days", "367"}, 2, "--days: длина трассы должна быть"},
      {{"track", "iss.txt", "--days", "0"}, 2, "--days: длина трассы должна быть"},
      {{"track", "iss.txt", "--step", "0.5"}, 2, "--step: шаг трассы должен быть"},
      {{"track", "iss.txt", "--step", "11"}, 2, "--step: шаг трассы должен быть"},
      {{"track", "iss.txt", "--from", "2012-13-01"}, 2, "--from: «2012-13-01» — не дата"},
      {{"track", "iss.txt", "--from", "2012-06-15T24:00:00Z"}, 2, "— не дата"},
      {{"track", "iss.txt", "--from", "9999-12-31"}, 2, "трасса должна кончаться до 10000 года"},
      {{"track"}, 2, "команде track нужен файл элементов орбиты"},
      {{"track", "bad.txt"}, 1, "нет ни одного годного набора элементов"},
      {{"track", "ground.txt"}, 1, "не содержит наборов элементов орбиты"},
      {{"track", "missing.txt"}, 1, "missing.txt"},
      {{"convert", "bad.txt"}, 1, "нет ни одного годного набора элементов"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Run(c.words);
    EXPECT_EQ(c.exitCode, run.exitCode) << c.words.back() << ": " << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.words.back() << ": " << run.err;
    EXPECT_EQ("", run.out) << c.words.back();
  }
  EXPECT_FALSE(folder_.Exists("a.txt"));
  EXPECT_FALSE(folder_.Exists("conv.dat"));
}

}  // namespace
}  // namespace velmora

// Hostile surroundings of the files the program writes: names planted where a temporary file
// would once go (links, dangling links, hard links), replaced files with their own permission
// bits, a settings file that is a link the user made or not a file at all, something in the way
// of a temporary file, a step that would fill the disk, and a folder of files that are not
// regular. Each row names the situation; the program must keep every file outside its target
// untouched and say in Russian what it refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/file_access.h"
#include "common/file_layer.h"
#include "common/log_file.h"
#include "common/settings_file.h"
#include "common/source_files.h"
#include "export/kml_export.h"
#include "tests/reliability/reliability_fixtures.h"
#include "tests/support/output_checks.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/settings_keys.h"
#include "tests/support/temp_folder.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;
using reliability::kPassKmlName;
using reliability::OnePass;
using reliability::PassTrack;
using reliability::SourceText;

constexpr const char* kSettingsName = "tervane.ini";
const std::string kOutsideText = "a file outside the program folder\r\n";
const std::string kOtherTrackText = "another track of the folder\r\n";

// One of the three jobs that replace a file of the program folder, run in `folder`; gives what
// the status box (or the settings write) said.
struct WrittenTarget {
  const char* name;
  std::function<std::string(const ProgramFolder& folder)> run;
};

std::string Convert(const ProgramFolder& folder) {
  WriteWholeFile(folder.File("track.txt"), SourceText(30));
  RecordingJobHost host;
  ConvertTrajectory(folder.File("track.txt"), folder, host);
  return host.statusText;
}

std::string Export(const ProgramFolder& folder) {
  LogFile log;
  log.Open(folder.File("log.dat"), LogFile::Start::kAppend);
  AppSettings settings;
  settings.StepInt = 1;
  RecordingJobHost host;
  ExportPassKml(1, folder, settings, PassTrack(), OnePass(), log, host);
  return host.statusText;
}

std::string SaveSettings(const ProgramFolder& folder) {
  std::string error;
  const bool written = WriteSettingsText(folder.File(kSettingsName), "[Par]\r\nMaxDist= 7\r\n",
                                         folder.Files(), &error);
  return written ? "written" : error;
}

const WrittenTarget kTargets[] = {
    {"conv.dat", Convert},
    {kPassKmlName, Export},
    {kSettingsName, SaveSettings},
};

bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

mode_t PermissionBits(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
  return status.st_mode & 0777;
}

TEST(WrittenFilesTest, PlantedTemporaryNamesAreNeverFollowed) {
  enum class Plant { kLinkOutside, kDanglingLinkOutside, kHardLinkToOtherTrack };
  const struct {
    const char* situation;
    Plant plant;
  } plants[] = {
      {"link to a file outside", Plant::kLinkOutside},
      {"dangling link to a path outside", Plant::kDanglingLinkOutside},
      {"hard link to another track", Plant::kHardLinkToOtherTrack},
  };
  for (const WrittenTarget& target : kTargets) {
    for (const auto& row : plants) {
      TempFolder folder;
      TempFolder outside("outside");
      const std::string planted = folder.File(std::string(target.name) + ".tmp");
      switch (row.plant) {
        case Plant::kLinkOutside:
          outside.Write("victim", kOutsideText);
          fs::create_symlink(outside.File("victim"), planted);
          break;
        case Plant::kDanglingLinkOutside:
          fs::create_symlink(outside.File("created"), planted);
          break;
        case Plant::kHardLinkToOtherTrack:
          folder.Write("other.txt", kOtherTrackText);
          fs::create_hard_link(folder.File("other.txt"), planted);
          break;
      }
      const std::string said = target.run(folder.Path());
      const std::string where = std::string(target.name) + ", " + row.situation + ": " + said;

      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.File(target.name)))) << where;
      EXPECT_FALSE(IsLink(folder.File(target.name))) << where;
      EXPECT_EQ(1u, fs::hard_link_count(folder.File(target.name))) << where;
      switch (row.plant) {
        case Plant::kLinkOutside:
          EXPECT_EQ(kOutsideText, outside.Read("victim")) << where;
          break;
        case Plant::kDanglingLinkOutside:
          EXPECT_FALSE(outside.Exists("created")) << where;
          break;
        case Plant::kHardLinkToOtherTrack:
          EXPECT_EQ(kOtherTrackText, folder.Read("other.txt")) << where;
          break;
      }
      EXPECT_TRUE(SomethingAt(planted)) << where;  // the plant itself is left alone
    }
  }
}

TEST(WrittenFilesTest, ReplacedFilesKeepTheirPermissionBits) {
  for (const WrittenTarget& target : kTargets) {
    for (const mode_t bits : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
      TempFolder folder;
      folder.Write(target.name, "the earlier file\r\n");
      ASSERT_EQ(0, ::chmod(folder.File(target.name).c_str(), bits));
      const std::string said = target.run(folder.Path());
      EXPECT_NE("the earlier file\r\n", folder.Read(target.name)) << target.name << ": " << said;
      EXPECT_EQ(bits, PermissionBits(folder.File(target.name))) << target.name << " " << bits;
    }
  }
}

// A file layer whose temporary names are known beforehand, so that something can stand there.
class KnownTemporaryNames : public FileLayer {
 public:
  std::string TemporaryName(std::string_view targetName) override {
    return std::string(targetName) + ".known.tmp";
  }
};

TEST(WrittenFilesTest, SomethingInTheWayOfTheTemporaryFileIsNamed) {
  const struct {
    const char* situation;
    const char* named;  // what the message calls it
    std::function<void(const std::string& path)> plant;
  } inTheWay[] = {
      {"a folder", "папка", [](const std::string& path) { fs::create_directory(path); }},
      {"a link", "символическая ссылка",
       [](const std::string& path) { fs::create_symlink("/nowhere", path); }},
  };
  KnownTemporaryNames known;
  for (const WrittenTarget& target : kTargets) {
    for (const auto& row : inTheWay) {
      TempFolder folder;
      const std::string temporaryName = std::string(target.name) + ".known.tmp";
      row.plant(folder.File(temporaryName));
      const std::string said = target.run(ProgramFolder(folder.Path(), known));
      EXPECT_NE(std::string::npos, said.find(temporaryName)) << target.name << ": " << said;
      EXPECT_NE(std::string::npos, said.find(row.named)) << target.name << ": " << said;
      EXPECT_TRUE(HasCyrillic(said)) << said;
      EXPECT_FALSE(folder.Exists(target.name)) << target.name << ", " << row.situation;
    }
  }
}

TEST(WrittenFilesTest, SettingsLinkOfTheUserIsWrittenThrough) {
  TempFolder folder;
  TempFolder shared("shared");
  shared.Write("station.ini", "; shared\r\n[Par]\r\nMaxDist= 1\r\n");
  ASSERT_EQ(0, ::chmod(shared.File("station.ini").c_str(), 0640));
  fs::create_symlink(shared.File("station.ini"), folder.File(kSettingsName));

  ASSERT_TRUE(WriteSetting(folder.File(kSettingsName), "Par", "MaxDist", " 250"));
  EXPECT_TRUE(IsLink(folder.File(kSettingsName)));
  EXPECT_EQ("; shared\r\n[Par]\r\nMaxDist= 250\r\n", shared.Read("station.ini"));
  EXPECT_EQ(mode_t{0640}, PermissionBits(shared.File("station.ini")));
  EXPECT_FALSE(TemporaryFileLeft(shared.File("station.ini")));
  EXPECT_FALSE(TemporaryFileLeft(folder.File(kSettingsName)));
}

TEST(WrittenFilesTest, SettingsFileThatIsNoFileIsRefusedWithoutWaiting) {
  const struct {
    const char* situation;
    std::function<void(const TempFolder& folder)> make;
  } cases[] = {
      {"a FIFO",
       [](const TempFolder& folder) {
         ASSERT_EQ(0, ::mkfifo(folder.File(kSettingsName).c_str(), 0600));
       }},
      {"a link to /dev/zero",
       [](const TempFolder& folder) {
         fs::create_symlink("/dev/zero", folder.File(kSettingsName));
       }},
      {"a folder",
       [](const TempFolder& folder) { fs::create_directory(folder.File(kSettingsName)); }},
      {"a link whose file is gone",
       [](const TempFolder& folder) {
         fs::create_symlink(folder.File("gone.ini"), folder.File(kSettingsName));
       }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    c.make(folder);
    std::string text = "untouched";
    std::string error;
    EXPECT_EQ(SettingsRead::kFailed, ReadSettingsText(folder.File(kSettingsName), text, error))
        << c.situation;
    EXPECT_EQ("", text) << c.situation;
    EXPECT_TRUE(HasCyrillic(error)) << c.situation << ": " << error;
    EXPECT_EQ("100", ReadSetting(folder.File(kSettingsName), "Par", "MaxDist", "100"));
    EXPECT_FALSE(WriteSetting(folder.File(kSettingsName), "Par", "MaxDist", " 2")) << c.situation;
    EXPECT_TRUE(SomethingAt(folder.File(kSettingsName))) << c.situation;
    EXPECT_FALSE(folder.Exists("gone.ini")) << c.situation;
  }
}

TEST(WrittenFilesTest, ExportOverTheLimitIsRefusedBeforeAnythingIsWritten) {
  const struct {
    double step;
    bool written;
    std::string firstLine;
  } cases[] = {
      {0.00001, false,
       std::string("Шаг интерполяции слишком мал: наименьший шаг 0.0001 сек, файл ") +
           kPassKmlName + " не записан"},
      {1e-6, false,
       std::string("Шаг интерполяции слишком мал: наименьший шаг 0.0001 сек, файл ") +
           kPassKmlName + " не записан"},
      {1e-12, false,  // too small for a 32-bit count: the message it has always had
       std::string("Шаг интерполяции слишком мал: файл ") + kPassKmlName + " не записан"},
      {0.0001, true, std::string("Файл ") + kPassKmlName + " cоздан"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("log.dat", "earlier lines\r\n");
    LogFile log;
    ASSERT_TRUE(log.Open(folder.File("log.dat"), LogFile::Start::kAppend));
    AppSettings settings;
    settings.StepInt = c.step;
    RecordingJobHost host;
    ExportPassKml(1, folder.Path(), settings, PassTrack(), OnePass(), log, host);
    log.Close();
    ASSERT_FALSE(host.messages.empty()) << c.step;
    EXPECT_EQ(c.firstLine, host.messages.front().text) << c.step;
    EXPECT_EQ(c.written, folder.Exists(kPassKmlName)) << c.step;
    EXPECT_FALSE(TemporaryFileLeft(folder.File(kPassKmlName))) << c.step;
    if (!c.written) {
      EXPECT_EQ("earlier lines\r\n", folder.Read("log.dat")) << c.step;
      continue;
    }
    // The largest export allowed: every instant is in the file and in the log.
    const std::string kml = folder.Read(kPassKmlName);
    std::size_t placemarks = 0;
    for (std::size_t at = kml.find("<Placemark>"); at != std::string::npos;
         at = kml.find("<Placemark>", at + 1)) {
      ++placemarks;
    }
    EXPECT_EQ(200001u, placemarks);
    const std::string logText = folder.Read("log.dat");
    EXPECT_EQ(200002, std::count(logText.begin(), logText.end(), '\n'));
    EXPECT_EQ(0u, logText.find("earlier lines\r\n"));
  }
}

TEST(WrittenFilesTest, OnlyRegularTxtFilesAreListedWhateverTheirNames) {
  TempFolder folder;
  const std::string koi8Name = "\xf4\xd2\xc1\xd3\xd3\xc1.txt";  // "Трасса" in KOI8-R
  folder.Write("a.txt", SourceText(3));
  folder.Write(koi8Name, SourceText(3));
  folder.Write("notes.txt.bak", "");
  fs::create_symlink(folder.File("a.txt"), folder.File("link.txt"));
  ASSERT_EQ(0, ::mkfifo(folder.File("pipe.txt").c_str(), 0600));
  fs::create_symlink("/dev/zero", folder.File("zero.txt"));
  fs::create_symlink(folder.File("gone"), folder.File("gone.txt"));
  fs::create_directory(folder.File("folder.txt"));

  EXPECT_EQ((std::vector<std::string>{"a.txt", "link.txt", koi8Name}),
            ListSourceFiles(folder.Path()));

  // A name that is not UTF-8 converts like any other.
  RecordingJobHost host;
  ConvertTrajectory(folder.File(koi8Name), folder.Path(), host);
  EXPECT_NE(std::string::npos, host.statusText.find("Файл conv.dat записан")) << host.statusText;
}

TEST(WrittenFilesTest, LogLinkOfTheUserKeepsWorking) {
  TempFolder folder;
  TempFolder shared("shared");
  shared.Write("station.log", "");
  fs::create_symlink(shared.File("station.log"), folder.File("log.dat"));
  const std::string said = Export(folder.Path());
  EXPECT_EQ(0u, said.find("Файл ")) << said;
  EXPECT_TRUE(IsLink(folder.File("log.dat")));
  EXPECT_FALSE(shared.Read("station.log").empty());
}

}  // namespace

}  // namespace velmora

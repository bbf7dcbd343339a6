// Writes that fail as on a full disk: at the first byte, halfway through, and when the complete
// file is committed. conv.dat, the KML file and tervane.ini keep their previous content byte for
// byte and no temporary file stays behind; the jobs say so in the status box, the settings write
// only returns false. A log.dat that cannot be written does not stop the KML export.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/file_access.h"
#include "common/log_file.h"
#include "common/settings_file.h"
#include "export/kml_export.h"
#include "tests/reliability/reliability_fixtures.h"
#include "tests/support/full_disk.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/settings_keys.h"
#include "tests/support/temp_folder.h"
#include "time/month_names.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

using reliability::kPassKmlName;
using reliability::OnePass;
using reliability::PassTrack;
using reliability::SourceText;

enum class FaultAt { kFirstByte, kHalfway, kCommit };

const char* Name(FaultAt at) {
  switch (at) {
    case FaultAt::kFirstByte:
      return "at the first byte";
    case FaultAt::kHalfway:
      return "halfway";
    case FaultAt::kCommit:
      return "at the commit";
  }
  return "";
}

// The byte at which the write of a file of `completeSize` bytes fails; a fault at the complete
// size lets every byte through and fails the commit.
std::int64_t FaultByte(FaultAt at, std::size_t completeSize) {
  switch (at) {
    case FaultAt::kFirstByte:
      return 0;
    case FaultAt::kHalfway:
      return static_cast<std::int64_t>(completeSize / 2);
    case FaultAt::kCommit:
      return static_cast<std::int64_t>(completeSize);
  }
  return 0;
}

struct FaultCase {
  FaultAt at;
  bool previousFile;  // whether an earlier version of the file exists
};
constexpr FaultCase kFaultCases[] = {
    {FaultAt::kFirstByte, true},  {FaultAt::kHalfway, true},  {FaultAt::kCommit, true},
    {FaultAt::kFirstByte, false}, {FaultAt::kHalfway, false}, {FaultAt::kCommit, false},
};

std::string Describe(const FaultCase& c) {
  return std::string("write failing ") + Name(c.at) +
         (c.previousFile ? ", previous file present" : ", no previous file");
}

class WriteFaultTest : public ::testing::Test {
 protected:
  // What a fault-free export of the pass writes, and what it reports.
  struct Export {
    std::string kml;
    std::vector<std::string> status;
  };
  static Export ExportWithoutFault(double stepSeconds) {
    TempFolder folder;
    LogFile log;
    EXPECT_TRUE(log.Open(folder.File("log.dat")));
    AppSettings settings;
    settings.StepInt = stepSeconds;
    RecordingJobHost host;
    ExportPassKml(1, folder.Path(), settings, PassTrack(), OnePass(), log, host);
    return {folder.Read(kPassKmlName), host.StatusLines()};
  }
};

TEST_F(WriteFaultTest, ConversionKeepsThePreviousTrackFile) {
  const std::string source = SourceText(40);
  std::string complete;
  {
    TempFolder clean;
    clean.Write("track.txt", source);
    RecordingJobHost host;
    ConvertTrajectory(clean.File("track.txt"), clean.Path(), host);
    complete = clean.Read(kTrackFileName);
    ASSERT_EQ("Файл conv.dat записан", host.StatusLines().back());
  }
  // The previous conv.dat is the conversion of another, shorter track.
  std::string previous;
  {
    TempFolder earlier;
    earlier.Write("track.txt", SourceText(3, 40));
    RecordingJobHost host;
    ConvertTrajectory(earlier.File("track.txt"), earlier.Path(), host);
    previous = earlier.Read(kTrackFileName);
    ASSERT_FALSE(previous.empty());
  }

  for (const FaultCase& c : kFaultCases) {
    TempFolder folder;
    folder.Write("track.txt", source);
    if (c.previousFile) folder.Write(kTrackFileName, previous);
    FullDiskFileLayer fullDisk(kTrackFileName, FaultByte(c.at, complete.size()));
    RecordingJobHost host;
    ConvertTrajectory(folder.File("track.txt"), ProgramFolder(folder.Path(), fullDisk), host);

    if (c.previousFile) {
      EXPECT_EQ(previous, folder.Read(kTrackFileName)) << Describe(c);
    } else {
      EXPECT_FALSE(folder.Exists(kTrackFileName)) << Describe(c);
    }
    EXPECT_FALSE(TemporaryFileLeft(folder.File("conv.dat"))) << Describe(c);
    const std::vector<std::string> lines = host.StatusLines();
    EXPECT_EQ("Запись файла в нормальный вид", lines.front()) << Describe(c);
    EXPECT_EQ("Не удалось записать файл conv.dat: нет места на диске", lines.back())
        << Describe(c) << "\n"
        << host.statusText;
    for (const std::string& line : lines) EXPECT_NE("Файл conv.dat записан", line) << Describe(c);
  }
}

TEST_F(WriteFaultTest, ExportKeepsThePreviousKmlFile) {
  const Export complete = ExportWithoutFault(1);
  const Export previous = ExportWithoutFault(5);
  ASSERT_NE(complete.kml, previous.kml);

  for (const FaultCase& c : kFaultCases) {
    TempFolder folder;
    if (c.previousFile) folder.Write(kPassKmlName, previous.kml);
    LogFile log;
    ASSERT_TRUE(log.Open(folder.File("log.dat")));
    AppSettings settings;
    settings.StepInt = 1;
    FullDiskFileLayer fullDisk(kPassKmlName, FaultByte(c.at, complete.kml.size()));
    RecordingJobHost host;
    ExportPassKml(1, ProgramFolder(folder.Path(), fullDisk), settings, PassTrack(), OnePass(), log,
                  host);

    if (c.previousFile) {
      EXPECT_EQ(previous.kml, folder.Read(kPassKmlName)) << Describe(c);
    } else {
      EXPECT_FALSE(folder.Exists(kPassKmlName)) << Describe(c);
    }
    EXPECT_FALSE(TemporaryFileLeft(folder.File(kPassKmlName))) << Describe(c);
    EXPECT_EQ(std::string("Не удалось записать файл ") + kPassKmlName + ": нет места на диске",
              host.statusText)
        << Describe(c);
  }
}

TEST_F(WriteFaultTest, SettingsWriteFailsSilentlyAndKeepsThePreviousFile) {
  const std::string previous =
      "[Par]\r\nMaxDist= 100\r\nStepInt= 1\r\nLongitude= 37.6\r\nLatitude= 55.7\r\n";
  const auto completeSize = [&](bool previousFile) {
    TempFolder clean;
    if (previousFile) clean.Write("tervane.ini", previous);
    EXPECT_TRUE(WriteSetting(clean.File("tervane.ini"), "Par", "MaxDist", " 55.5"));
    return clean.Read("tervane.ini").size();
  };

  for (const FaultCase& c : kFaultCases) {
    TempFolder folder;
    if (c.previousFile) folder.Write("tervane.ini", previous);
    FullDiskFileLayer fullDisk("tervane.ini", FaultByte(c.at, completeSize(c.previousFile)));
    EXPECT_FALSE(WriteSetting(folder.File("tervane.ini"), "Par", "MaxDist", " 55.5", fullDisk))
        << Describe(c);

    if (c.previousFile) {
      EXPECT_EQ(previous, folder.Read("tervane.ini")) << Describe(c);
      EXPECT_EQ(" 100", ReadSetting(folder.File("tervane.ini"), "Par", "MaxDist", "100"));
    } else {
      EXPECT_FALSE(folder.Exists("tervane.ini")) << Describe(c);
    }
    EXPECT_FALSE(TemporaryFileLeft(folder.File("tervane.ini"))) << Describe(c);
  }
}

TEST_F(WriteFaultTest, UnwritableLogDoesNotStopTheExport) {
  const Export complete = ExportWithoutFault(1);
  ASSERT_EQ(3u, complete.status.size());

  struct LogCase {
    const char* description;
    std::optional<std::int64_t> failAtByte;  // none: log.dat cannot even be created
  };
  const LogCase cases[] = {
      {"first log line fails", 0},
      {"log fails after a few lines", 100},
      {"log.dat cannot be created", std::nullopt},
  };
  for (const LogCase& c : cases) {
    TempFolder folder;
    LogFile log;
    FullDiskFileLayer fullDisk("log.dat", c.failAtByte.value_or(0));
    if (c.failAtByte) {
      ASSERT_TRUE(log.Open(folder.File("log.dat"), LogFile::Start::kEmpty, fullDisk));
    } else {
      std::filesystem::create_directory(folder.File("log.dat"));
      ASSERT_FALSE(log.Open(folder.File("log.dat")));
    }
    AppSettings settings;
    settings.StepInt = 1;
    RecordingJobHost host;
    ExportPassKml(1, folder.Path(), settings, PassTrack(), OnePass(), log, host);

    EXPECT_EQ(complete.kml, folder.Read(kPassKmlName)) << c.description;
    const std::vector<std::string> lines = host.StatusLines();
    ASSERT_GE(lines.size(), 3u) << c.description;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(complete.status[i], lines[i]) << c.description;
  }
}

}  // namespace

}  // namespace velmora

// Inputs that are large or strange: a million colons, a 2 GB source, a conv.dat of one enormous
// line, NUL bytes, a source that is a folder or a broken link, and a program folder whose names
// hold blanks and Cyrillic letters. Each gives the normal result or a Russian message, and the
// memory it takes stays far below the size of the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "common/log_file.h"
#include "common/settings_file.h"
#include "export/kml_export.h"
#include "tests/reliability/reliability_fixtures.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/settings_keys.h"
#include "tests/support/temp_folder.h"
#include "time/month_names.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

using reliability::HasCyrillic;
using reliability::PeakResidentBytes;
using reliability::SourceText;

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;
// A sanity bound on the memory of a test whose file is far larger than this: the readers must
// not hold what they do not need. Loose enough for the sanitizers' own bookkeeping.
constexpr std::int64_t kMemoryBound = 400 * kMegabyte;

// A conv.dat made by the import, for a folder to start from.
std::string ConvertedTrack(const std::string& source) {
  TempFolder folder;
  folder.Write("track.txt", source);
  RecordingJobHost host;
  ConvertTrajectory(folder.File("track.txt"), folder.Path(), host);
  return folder.Read(kTrackFileName);
}

// Whether the status lines report a conv.dat that was written.
bool ReportsTrackWritten(const RecordingJobHost& host) {
  for (const std::string& line : host.StatusLines()) {
    if (line == "Файл conv.dat записан") return true;
  }
  return false;
}

class StrangeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousTrack_ = ConvertedTrack(SourceText(3));
    ASSERT_FALSE(previousTrack_.empty());
    folder_.Write(kTrackFileName, previousTrack_);
  }

  // Converts the source at the path; the conv.dat of the folder was previousTrack_.
  RecordingJobHost Convert(const std::string& sourcePath) {
    RecordingJobHost host;
    ConvertTrajectory(sourcePath, folder_.Path(), host);
    return host;
  }
  bool TrackUnchanged() const { return folder_.Read(kTrackFileName) == previousTrack_; }

  TempFolder folder_;
  std::string previousTrack_;
};

TEST_F(StrangeInputTest, MillionColonsGiveTheNoRecordMessage) {
  // Every colon opens a record in which no decimal point follows: none can be taken apart.
  folder_.Write("colons.txt", std::string(100, ' ') + std::string(1000000, ':'));
  const RecordingJobHost host = Convert(folder_.File("colons.txt"));
  EXPECT_EQ("Проблемы с файлом", host.statusText);
  EXPECT_TRUE(TrackUnchanged());
}

TEST_F(StrangeInputTest, TwoGigabyteSourceIsReadOnlyUpToItsFirstCarriageReturn) {
  // Sparse files: only the first line holds data, the rest reads as NUL bytes without taking
  // space on the disk.
  constexpr std::uintmax_t kSourceSize = (std::uintmax_t{2} << 30) + 10;
  struct Case {
    const char* description;
    std::string firstLine;
    int expectedPoints;  // 0: "Проблемы с файлом" and conv.dat unchanged
  };
  const Case cases[] = {
      {"empty first line", "", 0},
      {"three records on the first line", SourceText(3, 30), 3},
  };
  for (const Case& c : cases) {
    reliability::ResetPeakResidentBytes();
    const std::string path = folder_.File("big.txt");
    WriteWholeFile(path, c.firstLine + "\r");
    std::filesystem::resize_file(path, kSourceSize);
    const RecordingJobHost host = Convert(path);
    std::filesystem::remove(path);

    if (c.expectedPoints == 0) {
      EXPECT_EQ("Проблемы с файлом", host.statusText) << c.description;
      EXPECT_TRUE(TrackUnchanged()) << c.description;
    } else {
      EXPECT_EQ(ConvertedTrack(c.firstLine), folder_.Read(kTrackFileName)) << c.description;
      EXPECT_EQ("Количество записей= 3", host.StatusLines().at(1)) << c.description;
    }
    EXPECT_LT(PeakResidentBytes(), kMemoryBound) << c.description;
  }
}

TEST_F(StrangeInputTest, NulBytesInTheHeaderAreNotExamined) {
  std::string source = SourceText(5);
  for (std::size_t i = 0; i < 100; i += 3) source[i] = '\0';
  folder_.Write("nul.txt", source);
  const RecordingJobHost host = Convert(folder_.File("nul.txt"));
  EXPECT_EQ(ConvertedTrack(SourceText(5)), folder_.Read(kTrackFileName));
  EXPECT_TRUE(ReportsTrackWritten(host)) << host.statusText;
}

TEST_F(StrangeInputTest, SourceThatIsNoFileIsReported) {
  std::filesystem::create_directory(folder_.File("folder.txt"));
  std::filesystem::create_symlink(folder_.File("nowhere"), folder_.File("broken.txt"));
  for (const char* name : {"folder.txt", "broken.txt", "vanished.txt"}) {
    const std::string path = folder_.File(name);
    const RecordingJobHost host = Convert(path);
    EXPECT_TRUE(TrackUnchanged()) << name;
    ASSERT_EQ(2u, host.messages.size()) << name;
    EXPECT_TRUE(host.messages[1].replace) << name;
    EXPECT_NE(std::string::npos, host.statusText.find(path)) << host.statusText;
    EXPECT_TRUE(HasCyrillic(host.statusText.substr(0, host.statusText.find(path))))
        << host.statusText;
  }
}

TEST_F(StrangeInputTest, TrackFileThatIsAFolderIsLeftAlone) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File(kTrackFileName));
  folder.Write(std::string(kTrackFileName) + "/inside", "kept");
  folder.Write("track.txt", SourceText(4));

  RecordingJobHost convertHost;
  ConvertTrajectory(folder.File("track.txt"), folder.Path(), convertHost);
  EXPECT_FALSE(ReportsTrackWritten(convertHost)) << convertHost.statusText;
  EXPECT_EQ(0u, convertHost.statusText.find(
                    "Запись файла в нормальный вид\r\nНе удалось записать файл conv.dat: "))
      << convertHost.statusText;
  EXPECT_EQ("kept", folder.Read(std::string(kTrackFileName) + "/inside"));
  EXPECT_FALSE(TemporaryFileLeft(folder.File("conv.dat")));

  TrackTable table;
  RecordingJobHost loadHost;
  EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder.Path(), table, loadHost));
  EXPECT_EQ(0, table.TrackCount());
  ASSERT_EQ(2u, loadHost.messages.size());
  EXPECT_TRUE(HasCyrillic(loadHost.messages[1].text)) << loadHost.messages[1].text;
}

TEST_F(StrangeInputTest, TrackFileOfOneEnormousLine) {
  // 100,000 points written on one line, their line ends replaced by blanks, load as the same
  // points; a single number of 16 million digits is refused with a message.
  constexpr int kPoints = 100000;
  reliability::ResetPeakResidentBytes();
  const std::string lines = ConvertedTrack(SourceText(2));
  std::string oneLine;
  for (int i = 0; i < kPoints / 2; ++i) oneLine += lines;
  for (std::size_t at = oneLine.find("\r\n"); at != std::string::npos;
       at = oneLine.find("\r\n", at)) {
    oneLine.replace(at, 2, "  ");
  }
  oneLine += "\r\n";
  TrackTable expected;
  {
    TempFolder reference;
    reference.Write(kTrackFileName, lines);
    RecordingJobHost host;
    ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(reference.Path(), expected, host));
    ASSERT_EQ(2, expected.TrackCount());
  }

  TempFolder folder;
  folder.Write(kTrackFileName, oneLine);
  TrackTable table;
  RecordingJobHost host;
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(folder.Path(), table, host)) << host.statusText;
  ASSERT_EQ(kPoints, table.TrackCount());
  EXPECT_EQ(kPoints / 500, host.eventRuns);
  for (int i = 1; i <= kPoints; ++i) {
    const TrackPoint& got = table.Point(i);
    const TrackPoint& want = expected.Point(2 - i % 2);
    ASSERT_TRUE(got.Second == want.Second && got.Lon == want.Lon && got.Lat == want.Lat &&
                got.Aux == want.Aux && got.Minute == want.Minute)
        << "point " << i;
  }

  folder.Write(kTrackFileName, std::string(16 * kMegabyte, '7') + "\r\n");
  RecordingJobHost hugeHost;
  EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder.Path(), table, hugeHost));
  EXPECT_EQ(0, table.TrackCount());
  ASSERT_EQ(2u, hugeHost.messages.size());
  EXPECT_TRUE(HasCyrillic(hugeHost.messages[1].text));
  EXPECT_LT(hugeHost.messages[1].text.size(), 400u) << "the message quotes the whole number";
  EXPECT_LT(PeakResidentBytes(), kMemoryBound);
}

TEST_F(StrangeInputTest, NulByteInTrackFileStopsAfterTheCompletePoints) {
  std::string track = ConvertedTrack(SourceText(4));
  const std::size_t fourthLine =
      track.find("\r\n", track.find("\r\n", track.find("\r\n") + 2) + 2) + 2;
  track[fourthLine + 20] = '\0';
  TempFolder folder;
  folder.Write(kTrackFileName, track);
  TrackTable table;
  RecordingJobHost host;
  EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder.Path(), table, host));
  EXPECT_EQ(3, table.TrackCount());
  ASSERT_EQ(2u, host.messages.size());
  EXPECT_TRUE(HasCyrillic(host.messages[1].text)) << host.messages[1].text;
}

TEST(ProgramFolderNames, BlanksAndCyrillicLettersInEveryName) {
  TempFolder root;
  const std::string folder = root.File("Станция наблюдения №1") + "/";
  std::filesystem::create_directory(folder);
  const std::string source = folder + "трасса июнь 2012.txt";
  WriteWholeFile(source, SourceText(6));

  RecordingJobHost convertHost;
  ConvertTrajectory(source, folder, convertHost);
  EXPECT_EQ("Чтение файла " + source, convertHost.messages.front().text);
  EXPECT_EQ(ConvertedTrack(SourceText(6)), ReadWholeFile(folder + kTrackFileName));

  TrackTable track;
  RecordingJobHost loadHost;
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(folder, track, loadHost));
  ASSERT_EQ(6, track.TrackCount());

  PassTable passes;
  passes.Append(3);
  AppSettings settings;
  settings.StepInt = 1;
  LogFile log;
  ASSERT_TRUE(log.Open(folder + "log.dat"));
  RecordingJobHost exportHost;
  ExportPassKml(1, folder, settings, track, passes, log, exportHost);
  log.Close();
  // Records 10 s apart from 08:20:00 on 15 June: the third is the closest point.
  const std::string kmlName = "15_06_08_20_20.kml";
  EXPECT_EQ("Файл " + kmlName + " c\u043e\u0437\u0434\u0430\u043d", exportHost.StatusLines().at(0));
  EXPECT_NE(std::string::npos, ReadWholeFile(folder + kmlName).find("</kml>"));
  EXPECT_FALSE(ReadWholeFile(folder + "log.dat").empty());

  const std::string settingsPath = folder + "tervane.ini";
  ASSERT_TRUE(WriteSetting(settingsPath, "Par", "MaxDist", " 55.5"));
  EXPECT_EQ(" 55.5", ReadSetting(settingsPath, "Par", "MaxDist", "100"));
}

}  // namespace

}  // namespace velmora

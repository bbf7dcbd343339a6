// Tests of the file access helpers and the log file: a file is replaced whole or not at all,
// reading stops at the stop byte, and failures are described in Russian.
#include "common/file_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/log_file.h"
#include "tests/support/full_disk.h"
#include "tests/support/output_checks.h"
#include "tests/support/temp_folder.h"

namespace velmora {

namespace {

const std::string kOld = "old content\r\n";
const std::string kNew = "0123456789new content\r\n";

TEST(FileWriterTest, CommitReplacesTheTarget) {
  TempFolder folder;
  folder.Write("conv.dat", kOld);
  FileWriter writer(folder.File("conv.dat"));
  ASSERT_TRUE(writer.Open());
  ASSERT_TRUE(writer.Write(kNew.substr(0, 10)));
  ASSERT_TRUE(writer.Write(kNew.substr(10)));
  EXPECT_EQ(kOld, folder.Read("conv.dat"));  // nothing changes before the commit
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(kNew, folder.Read("conv.dat"));
  EXPECT_FALSE(TemporaryFileLeft(folder.File("conv.dat")));
}

TEST(FileWriterTest, CommitCreatesAMissingTarget) {
  TempFolder folder;
  FileWriter writer(folder.File("new.kml"));
  ASSERT_TRUE(writer.Open());
  ASSERT_TRUE(writer.Write(kNew));
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(kNew, folder.Read("new.kml"));
}

TEST(FileWriterTest, DiscardedWriterLeavesTheOldFile) {
  TempFolder folder;
  folder.Write("conv.dat", kOld);
  {
    FileWriter writer(folder.File("conv.dat"));
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(kNew));
    EXPECT_TRUE(TemporaryFileLeft(folder.File("conv.dat")));
  }  // destroyed without a commit
  EXPECT_EQ(kOld, folder.Read("conv.dat"));
  EXPECT_FALSE(TemporaryFileLeft(folder.File("conv.dat")));

  FileWriter writer(folder.File("conv.dat"));
  ASSERT_TRUE(writer.Open());
  ASSERT_TRUE(writer.Write(kNew));
  writer.Discard();
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ(kOld, folder.Read("conv.dat"));
  EXPECT_FALSE(TemporaryFileLeft(folder.File("conv.dat")));
}

TEST(FileWriterTest, FullDiskLeavesTheOldFile) {
  // At the first byte, in the middle, and a content that fits but fails when committed.
  const std::int64_t faults[] = {0, 12, static_cast<std::int64_t>(kNew.size())};
  for (const std::int64_t failAt : faults) {
    TempFolder folder;
    folder.Write("conv.dat", kOld);
    FullDiskFileLayer fullDisk("conv.dat", failAt);
    FileWriter writer(folder.File("conv.dat"), fullDisk);
    ASSERT_TRUE(writer.Open()) << failAt;
    const bool written = writer.Write(kNew);
    EXPECT_EQ(failAt >= static_cast<std::int64_t>(kNew.size()), written) << failAt;
    EXPECT_FALSE(writer.Commit()) << failAt;
    EXPECT_EQ("нет места на диске", writer.Error()) << failAt;
    EXPECT_FALSE(writer.Write("more")) << failAt;  // a failed writer takes nothing more
    EXPECT_EQ(kOld, folder.Read("conv.dat")) << failAt;
    EXPECT_FALSE(TemporaryFileLeft(folder.File("conv.dat"))) << failAt;
  }
}

TEST(FileWriterTest, FaultOnlyHitsItsFile) {
  TempFolder folder;
  FullDiskFileLayer fullDisk("conv.dat", 0);
  FileWriter writer(folder.File("pass.kml"), fullDisk);
  ASSERT_TRUE(writer.Open());
  EXPECT_TRUE(writer.Write(kNew));
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(kNew, folder.Read("pass.kml"));
}

TEST(FileWriterTest, OpenInAMissingFolderFails) {
  TempFolder folder;
  FileWriter writer(folder.File("missing/conv.dat"));
  EXPECT_FALSE(writer.Open());
  EXPECT_EQ("файл или папка не найдены", writer.Error());
  EXPECT_FALSE(writer.Write(kNew));
  EXPECT_FALSE(writer.Commit());
}

// Texts with and without the stop byte, for both readers.
TEST(FileExistsTest, SeesFilesAndFolders) {
  TempFolder folder;
  folder.Write("tervane.ini", "");
  EXPECT_TRUE(FileExists(folder.File("tervane.ini")));
  EXPECT_TRUE(FileExists(folder.Path()));
  EXPECT_FALSE(FileExists(folder.File("missing.ini")));
}

TEST(LogFileTest, WritesWholeLinesAtTheEndInOneGo) {
  TempFolder folder;
  folder.Write("log.dat", "from the last run\r\n");
  LogFile log;
  EXPECT_FALSE(log.WriteWholeLines("not open\r\n"));
  ASSERT_TRUE(log.Open(folder.File("log.dat")));
  EXPECT_EQ("", folder.Read("log.dat"));  // emptied at start
  EXPECT_TRUE(log.WriteWholeLines("12 Jan 10:00:01\r\n"));
  EXPECT_TRUE(log.WriteWholeLines("\r\n"));
  EXPECT_TRUE(log.Flush());
  EXPECT_EQ("12 Jan 10:00:01\r\n\r\n", folder.Read("log.dat"));
  log.Close();
  EXPECT_FALSE(log.IsOpen());
}

TEST(LogFileTest, SurvivesAFullDisk) {
  TempFolder folder;
  LogFile log;
  FullDiskFileLayer fullDisk("log.dat", 8);
  ASSERT_TRUE(log.Open(folder.File("log.dat"), LogFile::Start::kEmpty, fullDisk));
  EXPECT_TRUE(log.WriteWholeLines("line1\r\n"));  // 7 bytes
  EXPECT_TRUE(log.Flush());
  EXPECT_TRUE(log.WriteWholeLines("line2\r\n"));
  EXPECT_FALSE(log.Flush());  // the disk is full at its second byte
  EXPECT_EQ("нет места на диске", log.Error());
  EXPECT_TRUE(log.WriteWholeLines("line3\r\n"));
  EXPECT_FALSE(log.Flush());
  log.Close();
  EXPECT_EQ("line1\r\nl", folder.Read("log.dat"));
}

TEST(LogFileTest, OpenInAMissingFolderFails) {
  TempFolder folder;
  LogFile log;
  EXPECT_FALSE(log.Open(folder.File("missing/log.dat")));
  EXPECT_EQ("файл или папка не найдены", log.Error());
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(log.WriteWholeLines("line\r\n"));
}

TEST(FileWriterTest, TemporaryNamesAreFreshAndBesideTheTarget) {
  std::vector<std::string> names;
  names.reserve(50);
  for (int i = 0; i < 50; ++i) names.push_back(SystemFileLayer().TemporaryName("conv.dat"));
  for (const std::string& name : names) {
    ASSERT_EQ(std::string::npos, name.find('/')) << name;
    EXPECT_EQ(0u, name.find("conv.dat.")) << name;
    EXPECT_EQ(std::string("conv.dat.").size() + 12 + 4, name.size()) << name;
    EXPECT_EQ(name.size() - 4, name.rfind(".tmp")) << name;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
}

// The replaced file is held across the rename and let go afterwards by the helper; once it has,
// the process holds no descriptor more than before.
TEST(FileWriterTest, ReplacedFileIsLetGoAfterTheCommit) {
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  TempFolder folder;
  folder.Write("conv.dat", kOld);
  WaitForReplacedFilesLetGo();
  const auto before = openDescriptors();
  for (int i = 0; i < 3; ++i) {
    FileWriter writer(folder.File("conv.dat"));
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(kNew));
    ASSERT_TRUE(writer.Commit());
  }
  WaitForReplacedFilesLetGo();
  EXPECT_EQ(before, openDescriptors());
  EXPECT_EQ(kNew, folder.Read("conv.dat"));
}

}  // namespace

}  // namespace velmora

// Tests of the folder lock: one holder at a time, waiting for it, lock files that are not what
// they should be, and the leftover temporary files a holder removes.
#include "common/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/file_access.h"
#include "common/file_layer.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

TEST(FolderLockTest, OneHolderAtATime) {
  TempFolder folder;
  FolderLock first;
  ASSERT_EQ(FolderLock::Outcome::kHeld, first.Take(folder.Path()));
  EXPECT_TRUE(folder.Exists(kLockFileName));
  FolderLock second;
  EXPECT_EQ(FolderLock::Outcome::kInUse, second.Take(folder.Path()));
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(FolderLock::Outcome::kHeld, second.Take(folder.Path()));
}

TEST(FolderLockTest, WaitsForTheHolderToLetGo) {
  TempFolder folder;
  FolderLock first;
  ASSERT_EQ(FolderLock::Outcome::kHeld, first.Take(folder.Path()));
  std::thread releaser([&first] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.Release();
  });
  FolderLock second;
  EXPECT_EQ(FolderLock::Outcome::kHeld, second.Take(folder.Path(), 30));
  releaser.join();
}

TEST(FolderLockTest, ALockFileThatIsNoPlainFileIsRefused) {
  TempFolder folder;
  TempFolder elsewhere;
  struct Case {
    const char* what;
    void (*plant)(const TempFolder& folder, const TempFolder& elsewhere);
    const char* error;  // what is said of it
  };
  const Case cases[] = {
      {"a link to a file elsewhere",
       [](const TempFolder& f, const TempFolder& e) {
         std::filesystem::create_symlink(e.File("target"), f.File(kLockFileName));
       },
       "velmora.lock: это символическая ссылка, а не файл"},
      {"a folder",
       [](const TempFolder& f, const TempFolder&) {
         std::filesystem::create_directory(f.File(kLockFileName));
       },
       "velmora.lock: это папка, а не файл"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder.File(kLockFileName));
    c.plant(folder, elsewhere);
    FolderLock lock;
    EXPECT_EQ(FolderLock::Outcome::kFailed, lock.Take(folder.Path())) << c.what;
    EXPECT_EQ(c.error, lock.Error()) << c.what;
    EXPECT_FALSE(elsewhere.Exists("target")) << c.what;
  }
}

// Whoever takes the lock removes the temporary files a killed run left: regular files whose names
// are temporary names exactly, none that a writer still holds, never through a link.
TEST(FolderLockTest, TakingTheLockRemovesLeftoverTemporaryFiles) {
  TempFolder folder;
  TempFolder elsewhere;
  elsewhere.Write("precious", "kept");
  const std::string leftovers[] = {"conv.dat.AbCdEfGhIj12.tmp",
                                   "22_06_14_35_20.kml.0123456789ab.tmp",
                                   "passes.csv.ZZZZZZZZZZZZ.tmp"};
  for (const std::string& name : leftovers) folder.Write(name, "half a file");
  const std::string kept[] = {
      "conv.dat.tmp",      "conv.dat.AbCdEfGhIj1.tmp",  "conv.dat.AbCdEfGhIj123.tmp",
      ".AbCdEfGhIj12.tmp", "conv.dat.AbCdEf-hIj12.tmp", "conv.dat.AbCdEfGhIj12.txt",
      "conv.dat"};
  for (const std::string& name : kept) folder.Write(name, "mine");
  std::filesystem::create_symlink(elsewhere.File("precious"), folder.File("link.AbCdEfGhIj12.tmp"));
  std::filesystem::create_directory(folder.File("folder.AbCdEfGhIj12.tmp"));
  ASSERT_EQ(0, ::mkfifo(folder.File("fifo.AbCdEfGhIj12.tmp").c_str(), 0600));
  // A file being written here by a program that holds another folder.
  FileWriter writing(folder.File("shared.ini"));
  ASSERT_TRUE(writing.Open());
  ASSERT_TRUE(writing.Write("new"));

  FolderLock lock;
  ASSERT_EQ(FolderLock::Outcome::kHeld, lock.Take(folder.Path()));
  for (const std::string& name : leftovers) EXPECT_FALSE(folder.Exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ("mine", folder.Read(name)) << name;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.AbCdEfGhIj12.tmp")));
  EXPECT_EQ("kept", elsewhere.Read("precious"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("folder.AbCdEfGhIj12.tmp")));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.File("fifo.AbCdEfGhIj12.tmp")));
  ASSERT_TRUE(writing.Commit()) << writing.Error();
  EXPECT_EQ("new", folder.Read("shared.ini"));
}

TEST(FolderLockTest, TemporaryNamesAreTheNamesTheWriterGives) {
  for (const std::string target : {"conv.dat", "tervane.ini", "a"}) {
    const std::string name = SystemFileLayer().TemporaryName(target);
    EXPECT_TRUE(IsTemporaryName(name)) << name;
    EXPECT_FALSE(IsTemporaryName(name.substr(target.size()))) << name;
  }
}

}  // namespace
}  // namespace velmora

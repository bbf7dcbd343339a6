// Tests of the folder lock: one holder at a time, waiting for it, and lock files that are not
// what they should be.
#include "common/folder_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

}  // namespace
}  // namespace velmora

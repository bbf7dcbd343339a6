// Tests of the window's choice of its program folder: a copy of the program in a folder of its
// own works there; an installed one (a system folder, or a folder it may not write) works in
// ~/Velmora, made for the user alone at the first start; without a usable home nothing is made.
#include "common/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace velmora {

namespace {

using Outcome = WindowFolder::Outcome;

mode_t PermissionBits(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(0, ::stat(path.c_str(), &status)) << path;
  return status.st_mode & 07777;
}

TEST(ProgramFolderTest, SystemFoldersAreTheInstalledPrograms) {
  const struct {
    const char* folder;
    bool system;
  } cases[] = {
      {"/usr/bin/", true},
      {"/usr/local/bin/", true},
      {"/bin/", true},
      {"/sbin/", true},
      {"/usr", true},
      {"/usr/lib/velmora/", true},
      {"/usrlocal/velmora/", false},
      {"/binaries/", false},
      {"/home/station/velmora/", false},
      {"/opt/velmora/", false},
      {"/tmp/usr/bin/", false},
      {"/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.system, IsSystemFolder(c.folder)) << c.folder;
}

TEST(ProgramFolderTest, AFolderOfItsOwnIsTheProgramFolder) {
  TempFolder executable;
  TempFolder home;
  const WindowFolder chosen = ChooseWindowFolder(executable.Path(), home.Path().c_str());
  EXPECT_EQ(Outcome::kExecutableFolder, chosen.outcome);
  EXPECT_EQ(executable.Path(), chosen.path);
  EXPECT_FALSE(home.Exists(kHomeProgramFolderName));
}

// Root may write /usr/bin, and still gets a folder in its home.
TEST(ProgramFolderTest, AnInstalledProgramMakesItsFolderInTheHomeFolder) {
  TempFolder home;
  const ::mode_t umask = ::umask(022);
  const WindowFolder chosen = ChooseWindowFolder("/usr/bin/", home.Path().c_str());
  ::umask(umask);
  EXPECT_EQ(Outcome::kHomeFolder, chosen.outcome);
  EXPECT_EQ(home.File("Velmora/"), chosen.path);
  EXPECT_TRUE(std::filesystem::is_directory(chosen.path));
  EXPECT_EQ(0700u, PermissionBits(chosen.path));

  // The next start finds it as it was; a home named with trailing slashes is the same home.
  home.Write("Velmora/track.txt", "kept");
  ::chmod(chosen.path.c_str(), 0750);
  const std::string homeWithSlashes = home.Path() + "//";
  const WindowFolder again = ChooseWindowFolder("/usr/bin/", homeWithSlashes.c_str());
  EXPECT_EQ(Outcome::kHomeFolder, again.outcome);
  EXPECT_EQ(chosen.path, again.path);
  EXPECT_EQ("kept", home.Read("Velmora/track.txt"));
  EXPECT_EQ(0750u, PermissionBits(chosen.path));
}

TEST(ProgramFolderTest, ALinkedHomeProgramFolderIsUsed) {
  TempFolder home;
  TempFolder elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.Path(), home.File("Velmora"));
  const WindowFolder chosen = ChooseWindowFolder("/usr/bin/", home.Path().c_str());
  EXPECT_EQ(Outcome::kHomeFolder, chosen.outcome);
  EXPECT_EQ(home.File("Velmora/"), chosen.path);
}

// Root may create files anywhere but on a read-only disk, so this case needs another user.
TEST(ProgramFolderTest, AFolderTheUserMayNotWriteSendsTheProgramHome) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every folder";
  TempFolder executable;
  TempFolder home;
  ::chmod(executable.Path().c_str(), 0555);
  const WindowFolder chosen = ChooseWindowFolder(executable.Path(), home.Path().c_str());
  EXPECT_EQ(Outcome::kHomeFolder, chosen.outcome);
  EXPECT_EQ(home.File("Velmora/"), chosen.path);
}

TEST(ProgramFolderTest, WithoutAUsableHomeNothingIsMade) {
  TempFolder home;
  home.Write("Velmora", "a file, not a folder");
  const std::string file = home.Path();
  const std::string missing = home.File("missing");
  const std::string relative = "station";
  const std::string dangling = home.File("dangling-home");
  std::filesystem::create_directory(dangling);
  std::filesystem::create_symlink(home.File("nowhere"), dangling + "/Velmora");
  const struct {
    const char* home;
    Outcome outcome;
    std::string path;
    std::string error;
  } cases[] = {
      {nullptr, Outcome::kNoHome, "", ""},
      {"", Outcome::kNoHome, "", ""},
      {relative.c_str(), Outcome::kNoHome, "", ""},
      {file.c_str(), Outcome::kHomeFolderFailed, home.File("Velmora/"), "такое имя уже занято"},
      {missing.c_str(), Outcome::kHomeFolderFailed, missing + "/Velmora/",
       "файл или папка не найдены"},
      {dangling.c_str(), Outcome::kHomeFolderFailed, dangling + "/Velmora/",
       "такое имя уже занято"},
  };
  for (const auto& c : cases) {
    const std::string shown = c.home == nullptr ? "(unset)" : c.home;
    const WindowFolder chosen = ChooseWindowFolder("/usr/bin/", c.home);
    EXPECT_EQ(c.outcome, chosen.outcome) << shown;
    EXPECT_EQ(c.path, chosen.path) << shown;
    EXPECT_EQ(c.error, chosen.error) << shown;
  }
  EXPECT_EQ("a file, not a folder", home.Read("Velmora"));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(relative));
  EXPECT_FALSE(std::filesystem::exists(home.File("nowhere")));
}

TEST(ProgramFolderTest, AnUnknownExecutableFolderMakesNothing) {
  TempFolder home;
  const WindowFolder chosen = ChooseWindowFolder("", home.Path().c_str());
  EXPECT_EQ(Outcome::kExecutableUnknown, chosen.outcome);
  EXPECT_TRUE(chosen.path.empty());
  EXPECT_FALSE(home.Exists(kHomeProgramFolderName));
}

}  // namespace

}  // namespace velmora

// Tests of the settings file: reading one key, and rewriting the file so that only that key's
// value changes.
#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/file_access.h"
#include "common/number_text.h"
#include "tests/support/full_disk.h"
#include "tests/support/output_checks.h"
#include "tests/support/settings_keys.h"
#include "tests/support/temp_folder.h"

namespace velmora {

namespace {

constexpr const char* kFileName = "tervane.ini";

TEST(SettingsFileTest, FirstStartWritesTheFourKeysIntoANewFile) {
  TempFolder folder;
  const std::string path = folder.File(kFileName);
  EXPECT_EQ("100", ReadSetting(path, "Par", "MaxDist", "100"));
  EXPECT_EQ("1.0", ReadSetting(path, "Par", "StepInt", "1.0"));
  EXPECT_EQ("0.0", ReadSetting(path, "Par", "Latitude", "0.0"));

  EXPECT_TRUE(WriteSetting(path, "Par", "MaxDist", NumberText(100.0)));
  EXPECT_TRUE(WriteSetting(path, "Par", "StepInt", NumberText(1.0)));
  EXPECT_TRUE(WriteSetting(path, "Par", "Longitude", NumberText(0.0)));
  EXPECT_TRUE(WriteSetting(path, "Par", "Latitude", NumberText(0.0)));
  EXPECT_EQ("[Par]\r\nMaxDist= 100\r\nStepInt= 1\r\nLongitude= 0\r\nLatitude= 0\r\n",
            folder.Read(kFileName));
  EXPECT_EQ(" 100", ReadSetting(path, "Par", "MaxDist", "100"));
  EXPECT_FALSE(TemporaryFileLeft(folder.File(kFileName)));
}

TEST(SettingsFileTest, ReadsTheValueOfTheKeyInItsSection) {
  struct Case {
    std::string file;
    const char* key;
    std::string expected;
  };
  const std::string longValue(300, 'x');
  const Case cases[] = {
      {"[Par]\r\nMaxDist= 100\r\n", "MaxDist", " 100"},
      {"[par]\r\nmaxdist=55,5\r\n", "MaxDist", "55,5"},
      {"  [ PAR ]  ; station\r\n  MaxDist  = 7 \r\n", "MaxDist", " 7 "},
      {"[Par]\nMaxDist=12\nStepInt=3", "StepInt", "3"},
      {"[Par]\r\nMaxDist=\r\n", "MaxDist", ""},
      {"[Par]\r\nMaxDist=a=b\r\n", "MaxDist", "a=b"},
      {"[Other]\r\nMaxDist=1\r\n[Par]\r\nMaxDist=2\r\n", "MaxDist", "2"},
      {"[Other]\r\nMaxDist=1\r\n[Par]\r\nStepInt=2\r\n", "MaxDist", "default"},
      {"[Other]\r\nNote=[Par]\r\nMaxDist=1\r\n", "MaxDist", "default"},
      {"MaxDist=1\r\n[Par]\r\n", "MaxDist", "default"},
      {"[Par]\r\n; MaxDist=1\r\n", "MaxDist", "default"},
      {"[Par]\r\nMaxDistance=1\r\n", "MaxDist", "default"},
      {"[Par]\r\nMaxDist=1\r\nMaxDist=2\r\n", "MaxDist", "1"},
      {"", "MaxDist", "default"},
      {"[Par]\r\nMaxDist=" + longValue + "\r\n", "MaxDist", longValue.substr(0, 254)},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    folder.Write(kFileName, c.file);
    EXPECT_EQ(c.expected, ReadSetting(folder.File(kFileName), "Par", c.key, "default")) << c.file;
  }
}

TEST(SettingsFileTest, MissingFileOrFolderGivesTheDefault) {
  TempFolder folder;
  EXPECT_EQ("1.0", ReadSetting(folder.File("none.ini"), "Par", "StepInt", "1.0"));
  EXPECT_EQ("1.0", ReadSetting(folder.Path(), "Par", "StepInt", "1.0"));
  EXPECT_EQ(std::string(254, 'd'),
            ReadSetting(folder.File("none.ini"), "Par", "StepInt", std::string(300, 'd')));
}

TEST(SettingsFileTest, WriteChangesOnlyItsKey) {
  struct Case {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      // The value of an existing key is replaced; its key text and line end stay.
      {"; settings\r\n[Other]\r\nMaxDist=9\r\n\r\n[par]\r\n  maxdist = 1\r\nStepInt=2\r\n",
       "MaxDist", " 55.5",
       "; settings\r\n[Other]\r\nMaxDist=9\r\n\r\n[par]\r\n  maxdist = 55.5\r\nStepInt=2\r\n"},
      // Lines that end with a line feed alone are kept so.
      {"[Par]\nMaxDist=1\nStepInt=2\n", "StepInt", " 3", "[Par]\nMaxDist=1\nStepInt= 3\n"},
      // A new key goes after the last key line of its section, before blank lines and comments.
      {"[Par]\r\nMaxDist=1\r\n\r\n; next\r\n[Other]\r\nA=1\r\n", "StepInt", " 1",
       "[Par]\r\nMaxDist=1\r\nStepInt= 1\r\n\r\n; next\r\n[Other]\r\nA=1\r\n"},
      {"[Par]\r\n[Other]\r\nA=1\r\n", "StepInt", " 1", "[Par]\r\nStepInt= 1\r\n[Other]\r\nA=1\r\n"},
      // A missing section is added at the end, after a line end for a last line without one.
      {"[Other]\r\nA=1", "MaxDist", " 100", "[Other]\r\nA=1\r\n[Par]\r\nMaxDist= 100\r\n"},
      {"[Par]\r\nMaxDist=1", "StepInt", " 1", "[Par]\r\nMaxDist=1\r\nStepInt= 1\r\n"},
      // A last line ending in a lone carriage return gets only the line feed it lacks, so its
      // value does not pick up the carriage return.
      {"[Par]\r\nLatitude= 55.7\r", "MaxDist", " 100",
       "[Par]\r\nLatitude= 55.7\r\nMaxDist= 100\r\n"},
      {"", "MaxDist", " 100", "[Par]\r\nMaxDist= 100\r\n"},
      // A key of the same name elsewhere and "[Par]" inside a value are left alone.
      {"[Other]\r\nMaxDist=1\r\nNote=[Par]\r\n", "MaxDist", " 2",
       "[Other]\r\nMaxDist=1\r\nNote=[Par]\r\n[Par]\r\nMaxDist= 2\r\n"},
      // Line breaks in the value become blanks.
      {"[Par]\r\nMaxDist=1\r\n", "MaxDist", "a\r\nb\nc", "[Par]\r\nMaxDist=a  b c\r\n"},
  };
  TempFolder folder;
  const std::string path = folder.File(kFileName);
  for (const Case& c : cases) {
    folder.Write(kFileName, c.before);
    EXPECT_TRUE(WriteSetting(path, "Par", c.key, c.value)) << c.before;
    EXPECT_EQ(c.after, folder.Read(kFileName)) << c.before;
    if (std::string_view(c.value).find('\n') == std::string_view::npos) {
      EXPECT_EQ(c.value, ReadSetting(path, "Par", c.key, "default")) << c.before;
    }
    EXPECT_EQ(std::string::npos, ReadSetting(path, "Par", "Latitude", "").find('\r')) << c.before;
  }
}

TEST(SettingsFileTest, ValueBelowOneReadsBack) {
  TempFolder folder;
  const std::string path = folder.File(kFileName);
  ASSERT_TRUE(WriteSetting(path, "Par", "StepInt", NumberText(0.5)));
  EXPECT_EQ("[Par]\r\nStepInt= .5\r\n", folder.Read(kFileName));
  EXPECT_EQ(0.5, ParseNumber(ReadSetting(path, "Par", "StepInt", "1.0")));
}

TEST(SettingsFileTest, FailedWriteLeavesTheOldFile) {
  TempFolder folder;
  const std::string path = folder.File(kFileName);
  const std::string before = "; kept\r\n[Par]\r\nMaxDist=1\r\n";
  for (const std::int64_t failAt : {0, 10, 1000}) {
    folder.Write(kFileName, before);
    FullDiskFileLayer fullDisk(kFileName, failAt);
    EXPECT_FALSE(WriteSetting(path, "Par", "MaxDist", " 2", fullDisk)) << failAt;
    EXPECT_EQ(before, folder.Read(kFileName)) << failAt;
    EXPECT_FALSE(TemporaryFileLeft(folder.File(kFileName))) << failAt;
  }
}

TEST(SettingsFileTest, UnreadableFileIsNotReplaced) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File(kFileName));
  EXPECT_FALSE(WriteSetting(folder.File(kFileName), "Par", "MaxDist", " 2"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.File(kFileName)));
  EXPECT_FALSE(WriteSetting(folder.File("missing/tervane.ini"), "Par", "MaxDist", " 2"));
  EXPECT_FALSE(folder.Exists("missing"));
}

}  // namespace

}  // namespace velmora

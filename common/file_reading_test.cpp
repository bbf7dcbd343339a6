// Tests of file reading: regular files only, up to a stop byte, never beyond their size.
#include "common/file_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

TEST(OpenRegularFileTest, OpensRegularFilesAndNamesWhatElseStandsThere) {
  TempFolder folder;
  folder.Write("track.txt", "12345");
  std::filesystem::create_symlink(folder.File("track.txt"), folder.File("link.txt"));
  std::filesystem::create_directory(folder.File("folder.txt"));
  ASSERT_EQ(0, ::mkfifo(folder.File("fifo.txt").c_str(), 0600));
  std::filesystem::create_symlink(folder.File("fifo.txt"), folder.File("fifo-link.txt"));
  std::filesystem::create_symlink("/dev/zero", folder.File("zero.txt"));
  struct Case {
    const char* name;
    std::uint64_t size;  // of a file that opens
    const char* error;   // of one that does not
  };
  const Case cases[] = {
      {"track.txt", 5, ""},
      {"link.txt", 5, ""},
      {"folder.txt", 0, "это папка, а не файл"},
      {"fifo.txt", 0, "это канал, а не файл"},
      {"fifo-link.txt", 0, "это канал, а не файл"},
      {"zero.txt", 0, "это устройство, а не файл"},
      {"missing.txt", 0, "файл или папка не найдены"},
  };
  for (const Case& c : cases) {
    std::uint64_t size = 0;
    std::string error;
    const int descriptor = OpenRegularFile(folder.File(c.name), size, error);
    if (*c.error == '\0') {
      ASSERT_GE(descriptor, 0) << c.name << ": " << error;
      EXPECT_EQ(c.size, size) << c.name;
      ::close(descriptor);
    } else {
      EXPECT_EQ(-1, descriptor) << c.name;
      EXPECT_EQ(c.error, error) << c.name;
    }
  }
}

struct StopByteCase {
  std::string bytes;
  std::string expected;
};
std::vector<StopByteCase> StopByteCases() {
  return {
      {"first line\rsecond line\r", "first line"},
      {"no stop byte", "no stop byte"},
      {"\rstarts with it", ""},
      {"", ""},  // nothing to map: the file is read instead
      {std::string("with\0zero\r", 10), std::string("with\0zero", 9)},
      {std::string(70000, 'x') + "\r" + std::string(9000, 'y'), std::string(70000, 'x')},
  };
}

TEST(FileTextTest, HoldsTheTextUpToTheStopByte) {
  TempFolder folder;
  for (const StopByteCase& c : StopByteCases()) {
    folder.Write("track.txt", c.bytes);
    FileText text;
    std::string error;
    ASSERT_TRUE(text.Open(folder.File("track.txt"), '\r', error)) << error;
    EXPECT_EQ(c.expected, text.Text()) << c.bytes.substr(0, 40);
    text.Release();
    EXPECT_TRUE(text.Text().empty());
  }
}

TEST(FileTextTest, DescribesFailuresInRussian) {
  TempFolder folder;
  FileText text;
  std::string error;
  EXPECT_FALSE(text.Open(folder.File("missing.txt"), '\r', error));
  EXPECT_EQ("файл или папка не найдены", error);
  EXPECT_FALSE(text.Open(folder.Path(), '\r', error));
  EXPECT_EQ("это папка, а не файл", error);
  EXPECT_TRUE(text.Text().empty());
}

}  // namespace
}  // namespace velmora

// Files the conversion and the search read that are not what they seem: a source or a conv.dat
// that is a FIFO, a device, a socket or a folder (directly or behind a link), a file another
// program cuts short or writes over while it is read, and a sparse conv.dat of 100 GiB. Each is
// refused with a Russian message that names it, without blocking and without eating memory, and
// conv.dat stays as it was.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "common/file_reading.h"
#include "tests/reliability/reliability_fixtures.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "track/track_file.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

using reliability::PeakResidentBytes;
using reliability::SourceText;

constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

// A job host that does something to the files when the job lets events run for the n-th time,
// as another program could at that moment.
class InterferingJobHost : public RecordingJobHost {
 public:
  InterferingJobHost(int atEventRun, std::function<void()> interfere)
      : atEventRun_(atEventRun), interfere_(std::move(interfere)) {}
  void ProcessPendingEvents() override {
    RecordingJobHost::ProcessPendingEvents();
    if (eventRuns == atEventRun_) interfere_();
  }

 private:
  int atEventRun_;
  std::function<void()> interfere_;
};

// A listening Unix socket at the path, as a program would leave one; removed with the folder.
void MakeSocket(const std::string& path) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(0, ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address));
  ::close(listener);
}

// What can stand in a file's place, and what the readers say of it.
struct NotAFileCase {
  const char* description;
  std::function<void(const std::string& path, const TempFolder& folder)> make;
  const char* reason;
};

std::vector<NotAFileCase> NotAFileCases() {
  return {
      {"a FIFO", [](const std::string& path, const TempFolder&) { ::mkfifo(path.c_str(), 0600); },
       "это канал, а не файл"},
      {"a link to a FIFO",
       [](const std::string& path, const TempFolder& folder) {
         ::mkfifo(folder.File("fifo").c_str(), 0600);
         std::filesystem::create_symlink(folder.File("fifo"), path);
       },
       "это канал, а не файл"},
      {"a link to /dev/zero",
       [](const std::string& path, const TempFolder&) {
         std::filesystem::create_symlink("/dev/zero", path);
       },
       "это устройство, а не файл"},
      {"a socket", [](const std::string& path, const TempFolder&) { MakeSocket(path); },
       "это сокет, а не файл"},
      {"a link to a folder",
       [](const std::string& path, const TempFolder& folder) {
         std::filesystem::create_directory(folder.File("inside"));
         std::filesystem::create_symlink(folder.File("inside"), path);
       },
       "это папка, а не файл"},
  };
}

TEST(SourceFilesTest, SourceThatIsNotARegularFileIsRefusedWithoutReadingIt) {
  const std::string previous = "previous conv.dat\r\n";
  for (const NotAFileCase& c : NotAFileCases()) {
    TempFolder folder;
    folder.Write("conv.dat", previous);
    const std::string path = folder.File("z.txt");
    c.make(path, folder);
    RecordingJobHost host;
    ConvertTrajectory(path, folder.Path(), host);
    EXPECT_EQ("Не удалось прочитать файл " + path + ": " + c.reason, host.statusText)
        << c.description;
    EXPECT_EQ(previous, folder.Read("conv.dat")) << c.description;
  }
}

TEST(SourceFilesTest, TrackFileThatIsNotARegularFileIsRefusedWithoutReadingIt) {
  for (const NotAFileCase& c : NotAFileCases()) {
    TempFolder folder;
    c.make(folder.File("conv.dat"), folder);
    TrackTable table;
    table.Append(TrackPoint{});
    RecordingJobHost host;
    EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder.Path(), table, host)) << c.description;
    EXPECT_EQ(
        "Чтение файла conv.dat\r\nНе удалось прочитать файл conv.dat: " + std::string(c.reason),
        host.statusText)
        << c.description;
    EXPECT_EQ(0, table.TrackCount()) << c.description;
  }
}

TEST(SourceFilesTest, SourceChangedWhileConvertedLeavesTheTrackFileAlone) {
  // The source is changed when the conversion first reports its progress (after 500 records),
  // while its text is being taken apart.
  const std::string source = SourceText(1200);
  struct Case {
    const char* description;
    std::function<void(const std::string& path)> change;
  };
  const Case cases[] = {
      {"cut to nothing", [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
      {"cut to half",
       [&source](const std::string& path) {
         std::filesystem::resize_file(path, source.size() / 2);
       }},
      {"written over with text of the same length",
       [&source](const std::string& path) {
         WriteWholeFile(path, std::string(source.size(), ' '));
       }},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.Write("conv.dat", "previous\r\n");
    const std::string path = folder.File("track.txt");
    folder.Write("track.txt", source);
    // An hour old, so that a change within the clock's resolution still shows.
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    // The first event run comes before the source is opened, the second with the progress.
    InterferingJobHost host(2, [&] { c.change(path); });
    ConvertTrajectory(path, folder.Path(), host);
    EXPECT_EQ("Не удалось прочитать файл " + path + ": файл изменился во время чтения",
              host.statusText)
        << c.description;
    EXPECT_EQ("previous\r\n", folder.Read("conv.dat")) << c.description;
    EXPECT_FALSE(folder.Exists("conv.dat.tmp")) << c.description;
  }
}

TEST(SourceFilesTest, TrackFileCutShortWhileLoadedIsReported) {
  // More than one read chunk of lines, so that the cut falls between two reads.
  const std::string line =
      "1             6             2012          0             0             10.000        "
      "-170.0000     60.0000       100.000\r\n";
  std::string text;
  while (text.size() < kTrackReadChunk + kTrackReadChunk / 2) text += line;
  TempFolder folder;
  folder.Write("conv.dat", text);
  InterferingJobHost host(
      1, [&] { std::filesystem::resize_file(folder.File("conv.dat"), kTrackReadChunk + 10); });
  TrackTable table;
  EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder.Path(), table, host));
  EXPECT_EQ("Не удалось прочитать файл conv.dat: файл изменился во время чтения",
            host.StatusLines().back());
}

TEST(SourceFilesTest, FileTextReportsAFileCutShortBeforeItWasRead) {
  TempFolder folder;
  folder.Write("track.txt", std::string(100000, 'x'));
  std::uint64_t size = 0;
  std::string error;
  const int descriptor = OpenRegularFile(folder.File("track.txt"), size, error);
  ASSERT_GE(descriptor, 0) << error;
  std::filesystem::resize_file(folder.File("track.txt"), 1000);
  FileText text;
  EXPECT_FALSE(text.Read(descriptor, size, '\r', error));
  EXPECT_EQ("файл изменился во время чтения", error);
  EXPECT_TRUE(text.Text().empty());
}

TEST(SourceFilesTest, SparseTrackFileOfNulBytesIsReportedAsNoNumber) {
  // 100 GiB of NUL bytes that take no space on the disk: the loader reserves no memory for
  // lines it has not read, and names the real fault.
  constexpr std::uintmax_t kSize = std::uintmax_t{100} << 30;
  TempFolder folder;
  folder.Write("conv.dat", "");
  std::error_code sparseError;
  std::filesystem::resize_file(folder.File("conv.dat"), kSize, sparseError);
  if (sparseError) GTEST_SKIP() << "no sparse file of 100 GiB here: " << sparseError.message();
  reliability::ResetPeakResidentBytes();
  TrackTable table;
  RecordingJobHost host;
  EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder.Path(), table, host));
  EXPECT_EQ(0u, host.StatusLines().back().find("Ошибка в файле conv.dat, строка 1: не число «"))
      << host.statusText;
  EXPECT_LT(PeakResidentBytes(), 400 * kMegabyte);
}

}  // namespace

}  // namespace velmora

// The loader of conv.dat, which reads the file a chunk at a time through the conv.dat reader.
#include "track/track_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_access.h"
#include "common/file_reading.h"
#include "common/number_text.h"
#include "common/translation.h"
#include "track/conv_dat_reader.h"

namespace velmora {

namespace {

// Makes room for the points a file of this size holds at most, as the import writes it. The
// room is address space only: pages are taken as points fill them, so a file of any size (a
// sparse one of NUL bytes too) costs memory only for the lines it really holds; where even the
// address space cannot be had, the table grows as the lines come. The table's storage serves
// again when it is large enough; a larger one is taken only after the old one is let go, so the
// two are never held together.
void ReserveFor(std::uint64_t size, TrackTable& table) {
  TrackPoints& points = table.Points();
  points.clear();
  const std::uint64_t expected = size / kShortestWrittenLine + 1;
  if (expected <= points.capacity()) return;
  TrackPoints().swap(points);
  if (expected > points.max_size()) return;
  try {
    points.reserve(static_cast<std::size_t>(expected));
  } catch (const std::bad_alloc&) {
    // The lines are read all the same; the table then grows as they come.
  }
}

// The bytes of the reading: each chunk is read to the start of a page, behind room for the number
// carried from the chunk before and the bytes the reader may look at before the data. The kernel
// copies into a page-aligned buffer several times faster than into one that starts a few bytes
// into a page, where its writes run just ahead of its reads of the page cache.
class ReadBuffer {
 public:
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kFront =
      (ConvDatReader::kLead + ConvDatReader::kMaxNumberLength + kPage - 1) / kPage * kPage;

  ReadBuffer()
      : bytes_(static_cast<char*>(::operator new (kFront + kTrackReadChunk + ConvDatReader::kSlack,
                                                  std::align_val_t{kPage}))) {
    std::memset(bytes_, ' ', kFront);  // what the reader may see before the first chunk
  }
  ~ReadBuffer() { ::operator delete (bytes_, std::align_val_t{kPage}); }
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  char* Chunk() const { return bytes_ + kFront; }

 private:
  char* bytes_;
};

// The host of a load as the reader sees it: before each of its event runs, the share of the file
// read so far goes to the job's host, judged from the points read and the length of the file's
// first line (the import writes the lines alike).
class LoadProgressHost : public JobHost {
 public:
  LoadProgressHost(JobHost& host, const TrackTable& table, std::uint64_t size)
      : host_(host), table_(table), size_(size) {}

  void JudgeLinesBy(const char* data, std::size_t bytes) {
    const void* lineEnd = std::memchr(data, '\n', bytes);
    lineBytes_ = lineEnd == nullptr
                     ? static_cast<double>(bytes)
                     : static_cast<double>(static_cast<const char*>(lineEnd) - data + 1);
  }

  void ShowStatus(std::string_view message, bool replace) override {
    host_.ShowStatus(message, replace);
  }
  void ProcessPendingEvents() override {
    const double read = static_cast<double>(table_.TrackCount()) * lineBytes_;
    host_.ShowProgress(JobStage::kLoadingTrack,
                       std::min(kMostBeforeEnd, read / static_cast<double>(size_)));
    host_.ProcessPendingEvents();
  }
  void ShowProgress(JobStage stage, double fraction) override {
    host_.ShowProgress(stage, fraction);
  }
  void ShowMaxDistanceText(std::string_view text) override { host_.ShowMaxDistanceText(text); }
  void ShowPassLines(const std::vector<std::string>& lines) override { host_.ShowPassLines(lines); }

 private:
  // The share never shows as complete before the load ends.
  static constexpr double kMostBeforeEnd = 0.99;

  JobHost& host_;
  const TrackTable& table_;
  std::uint64_t size_;
  double lineBytes_ = 0;
};

struct DescriptorCloser {
  int descriptor;
  ~DescriptorCloser() { ::close(descriptor); }
};

}  // namespace

LoadOutcome LoadTrack(const ProgramFolder& folder, TrackTable& table, JobHost& host) {
  const std::string path = folder.File(kTrackFileName);
  if (!FileExists(path)) {
    host.ShowStatus(Tr("Файл conv.dat не обнаружен"), true);
    host.ShowStatus(Tr("Сконвертируйте исходный файл"), false);
    return LoadOutcome::kMissing;
  }
  host.ShowStatus(Tr("Чтение файла conv.dat"), true);

  const auto fail = [&host](const std::string& message) {
    host.ShowStatus(message, false);
    return LoadOutcome::kFailed;
  };
  const auto unreadable = [&fail](const std::string& reason) {
    return fail(FillIn(Tr("Не удалось прочитать файл conv.dat: {reason}"), {{"reason", reason}}));
  };

  table.Clear();
  std::uint64_t size = 0;
  std::string openError;
  const int descriptor = OpenRegularFile(path, size, openError);
  if (descriptor < 0) return unreadable(openError);
  const DescriptorCloser closer{descriptor};
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0) return unreadable(SystemErrorText(errno));
  ReserveFor(size, table);

  LoadProgressHost progress(host, table, size);
  ConvDatReader reader(table, progress);
  const ReadBuffer buffer;
  std::size_t carried = 0;
  std::uint64_t left = size;  // never more than the size is read
  while (true) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kTrackReadChunk, left));
    const std::int64_t got = ReadFully(descriptor, buffer.Chunk(), wanted);
    if (got < 0) return unreadable(SystemErrorText(errno));
    if (static_cast<std::size_t>(got) < wanted) return unreadable(Tr(kFileChangedWhileRead));
    const bool firstChunk = left == size;
    left -= static_cast<std::uint64_t>(got);
    const bool atEnd = left == 0;
    char* const data = buffer.Chunk() - carried;
    const std::size_t bytes = carried + static_cast<std::size_t>(got);
    if (firstChunk) progress.JudgeLinesBy(data, bytes);
    std::size_t carry = 0;
    if (!reader.Read(data, bytes, atEnd, carry)) return fail(reader.Error());
    if (atEnd) break;
    // The number the chunk ends in goes just before the next chunk.
    std::memmove(buffer.Chunk() - carry, data + bytes - carry, carry);
    carried = carry;
  }
  if (!FileUnchanged(descriptor, opened)) return unreadable(Tr(kFileChangedWhileRead));
  if (!reader.Finish()) return fail(reader.Error());
  return LoadOutcome::kLoaded;
}

}  // namespace velmora

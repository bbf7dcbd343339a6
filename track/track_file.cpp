// The loader of conv.dat, which reads the file a chunk at a time through the conv.dat reader.
#include "track/track_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/file_access.h"
#include "common/number_text.h"
#include "track/conv_dat_reader.h"

namespace velmora {

namespace {

// Makes room for the points a file of this size holds at most, as the import writes it. The
// table's storage serves again when it is large enough; a larger one is taken only after the
// old one is let go, so the two are never held together.
void ReserveFor(const std::string& path, TrackTable& table) {
  std::vector<TrackPoint>& points = table.Points();
  points.clear();
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (sizeError) return;
  const auto expected = static_cast<std::size_t>(size / kShortestWrittenLine + 1);
  if (expected <= points.capacity()) return;
  std::vector<TrackPoint>().swap(points);
  points.reserve(expected);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

LoadOutcome LoadTrack(const ProgramFolder& folder, TrackTable& table, JobHost& host) {
  const std::string path = folder.File(kTrackFileName);
  if (!FileExists(path)) {
    host.ShowStatus("Файл conv.dat не обнаружен", true);
    host.ShowStatus("Сконвертируйте исходный файл", false);
    return LoadOutcome::kMissing;
  }
  host.ShowStatus("Чтение файла conv.dat", true);

  const auto fail = [&host](const std::string& message) {
    host.ShowStatus(message, false);
    return LoadOutcome::kFailed;
  };
  const auto unreadable = [&fail](int errorNumber) {
    return fail("Не удалось прочитать файл conv.dat: " + SystemErrorText(errorNumber));
  };

  ReserveFor(path, table);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return unreadable(errno);

  ConvDatReader reader(table, host);
  // Room for a number carried from the chunk before, the chunk, and the bytes behind it.
  const auto buffer = std::make_unique_for_overwrite<char[]>(
      ConvDatReader::kMaxNumberLength + kTrackReadChunk + ConvDatReader::kSlack);
  std::size_t carried = 0;
  while (true) {
    errno = 0;
    const std::size_t got = std::fread(buffer.get() + carried, 1, kTrackReadChunk, file.get());
    if (std::ferror(file.get())) return unreadable(errno != 0 ? errno : EIO);
    const bool atEnd = std::feof(file.get()) != 0;
    std::size_t carry = 0;
    if (!reader.Read(buffer.get(), carried + got, atEnd, carry)) return fail(reader.Error());
    if (atEnd) break;
    std::memmove(buffer.get(), buffer.get() + carried + got - carry, carry);
    carried = carry;
  }
  if (!reader.Finish()) return fail(reader.Error());
  return LoadOutcome::kLoaded;
}

}  // namespace velmora

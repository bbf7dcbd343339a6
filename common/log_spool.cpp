// Log lines held aside in memory and, beyond a megabyte, in an unnamed file (O_TMPFILE) of the
// program folder: it has no name anybody could plant or find, and it is gone with its descriptor.
#include "common/log_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/file_access.h"

namespace velmora {

LogSpool::~LogSpool() {
  if (spool_ >= 0) ::close(spool_);
}

void LogSpool::AddLine(std::string_view line) {
  held_.append(line).append("\r\n");
  if (held_.size() >= kHeldBytes) Spool();
}

// Where no unnamed file can be had, the lines stay in memory, as a short pass's lines do.
void LogSpool::Spool() {
  if (failed_) return;
  if (spool_ < 0) {
    spool_ = ::open(folderPath_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (spool_ < 0) return;
  }
  for (std::size_t put = 0; put < held_.size();) {
    const ssize_t count = ::pwrite(spool_, held_.data() + put, held_.size() - put, spooled_);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      failed_ = true;
      error_ = SystemErrorText(count < 0 ? errno : EIO);
      return;
    }
    put += static_cast<std::size_t>(count);
    spooled_ += count;
  }
  held_.clear();
}

bool LogSpool::AppendTo(LogFile& log) {
  if (failed_) return false;
  if (Empty()) return true;
  if (!log.IsOpen()) return false;
  std::string chunk;
  std::int64_t from = 0;
  while (from < spooled_) {
    chunk.resize(static_cast<std::size_t>(std::min<std::int64_t>(kHeldBytes, spooled_ - from)));
    const ssize_t count = ::pread(spool_, chunk.data(), chunk.size(), from);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error_ = SystemErrorText(count < 0 ? errno : EIO);
      return false;
    }
    chunk.resize(static_cast<std::size_t>(count));
    // Whole lines only: what follows the last line end comes again with the next chunk.
    const std::size_t lineEnd = chunk.rfind('\n');
    if (lineEnd == std::string::npos) {
      error_ = SystemErrorText(EIO);
      return false;
    }
    chunk.resize(lineEnd + 1);
    from += static_cast<std::int64_t>(chunk.size());
    if (!log.WriteWholeLines(chunk) || !log.Flush()) return false;
  }
  return log.WriteWholeLines(held_) && log.Flush();
}

}  // namespace velmora

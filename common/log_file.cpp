// The log file log.dat, opened for appending so that every write lands at the end of the file.
#include "common/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/file_access.h"

namespace velmora {

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const std::string& path, Start start, FileLayer& files) {
  Close();
  path_ = path;
  files_ = &files;
  written_ = 0;
  error_.clear();
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  if (start == Start::kEmpty) flags |= O_TRUNC;
  descriptor_ = ::open(path.c_str(), flags, 0666);
  if (descriptor_ < 0) {
    error_ = SystemErrorText(errno);
    return false;
  }
  return true;
}

bool LogFile::WriteWholeLines(std::string_view lines) {
  if (descriptor_ < 0) return false;
  pending_.append(lines);
  return true;
}

bool LogFile::Flush() {
  if (descriptor_ < 0) return false;
  std::string bytes;
  bytes.swap(pending_);
  for (std::size_t put = 0; put < bytes.size();) {
    const ssize_t count =
        files_->Write(path_, descriptor_, written_, bytes.data() + put, bytes.size() - put);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error_ = SystemErrorText(count < 0 ? errno : EIO);
      return false;
    }
    put += static_cast<std::size_t>(count);
    written_ += count;
  }
  return true;
}

void LogFile::Close() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  descriptor_ = -1;
  pending_.clear();
}

}  // namespace velmora

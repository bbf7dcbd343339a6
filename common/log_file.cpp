// The log file log.dat, written through the same fault hook as every other file.
#include "common/log_file.h"

#include <cerrno>

#include "common/file_access.h"

namespace velmora {

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const std::string& path) {
  Close();
  path_ = path;
  written_ = 0;
  error_.clear();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error_ = SystemErrorText(errno);
    return false;
  }
  return true;
}

bool LogFile::WriteLine(std::string_view line) {
  if (file_ == nullptr) return false;
  std::string bytes;
  bytes.reserve(line.size() + 2);
  bytes.append(line).append("\r\n");
  bool injectedFault = false;
  const std::size_t allowed =
      file_access_detail::AllowedBytes(path_, written_, bytes.size(), injectedFault);
  const std::size_t put = std::fwrite(bytes.data(), 1, allowed, file_);
  written_ += static_cast<std::int64_t>(put);
  if (put != allowed || injectedFault) {
    error_ = SystemErrorText(injectedFault ? ENOSPC : errno);
    return false;
  }
  return true;
}

bool LogFile::Flush() {
  if (file_ == nullptr) return false;
  if (std::fflush(file_) != 0) {
    error_ = SystemErrorText(errno);
    return false;
  }
  return true;
}

void LogFile::Close() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace velmora

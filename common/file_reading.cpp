// File reading: the regular-file opener and the file text.
#include "common/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "common/file_access.h"
#include "common/translation.h"

namespace velmora {
namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 24;

}  // namespace

int OpenRegularFile(const std::string& path, std::uint64_t& size, std::string& error) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    const int openErrno = errno;
    // A socket cannot be opened at all (ENXIO): what stands there is named all the same.
    struct stat status {};
    if (openErrno == ENXIO && ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      error = NotARegularFileText(status.st_mode);
    } else {
      error = SystemErrorText(openErrno);
    }
    return -1;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    error = SystemErrorText(errno);
    ::close(descriptor);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    error = NotARegularFileText(status.st_mode);
    ::close(descriptor);
    return -1;
  }
  // Reading a regular file never blocks in the sense O_NONBLOCK means; the flag goes again so
  // that the reads behave as usual.
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  size = static_cast<std::uint64_t>(status.st_size);
  return descriptor;
}

std::int64_t ReadFully(int descriptor, char* data, std::size_t wanted) {
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t read = ::read(descriptor, data + got, wanted - got);
    if (read < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  return static_cast<std::int64_t>(got);
}

bool FileText::Open(const std::string& path, char stop, std::string& error) {
  Release();
  std::uint64_t size = 0;
  const int descriptor = OpenRegularFile(path, size, error);
  if (descriptor < 0) return false;
  return Read(descriptor, size, stop, error);
}

bool FileText::Read(int descriptor, std::uint64_t size, char stop, std::string& error) {
  Release();
  descriptor_ = descriptor;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    error = SystemErrorText(errno);
    Release();
    return false;
  }
  opened_ = status;
  opened_.st_size = static_cast<off_t>(size);
  if (size == 0) return true;
  if (size > std::numeric_limits<std::size_t>::max() || !buffer_.Reserve(size)) {
    error = SystemErrorText(ENOMEM);
    Release();
    return false;
  }
  char* const begin = buffer_.Data();
  std::size_t got = 0;
  const void* hit = nullptr;
  while (got < size && hit == nullptr) {
    const std::size_t chunk = std::min<std::size_t>(kReadChunk, size - got);
    const ssize_t read = ::read(descriptor, begin + got, chunk);
    if (read < 0) {
      if (errno == EINTR) continue;
      error = SystemErrorText(errno);
      Release();
      return false;
    }
    if (read == 0) {
      error = Tr(kFileChangedWhileRead);
      Release();
      return false;
    }
    hit = std::memchr(begin + got, stop, static_cast<std::size_t>(read));
    got += static_cast<std::size_t>(read);
  }
  const std::size_t length =
      hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - begin) : got;
  text_ = std::string_view(begin, length);
  return true;
}

bool FileUnchanged(int descriptor, const struct stat& before) {
  struct stat now {};
  return ::fstat(descriptor, &now) == 0 && now.st_size == before.st_size &&
         now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

bool FileText::Changed() const { return descriptor_ >= 0 && !FileUnchanged(descriptor_, opened_); }

void FileText::Release() {
  text_ = {};
  buffer_.Release();
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

}  // namespace velmora

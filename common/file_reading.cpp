// File reading: the regular-file opener, reading up to a stop byte, and the file text.
#include "common/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "common/file_access.h"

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

bool ReadFileUntil(const std::string& path, char stop, std::string& bytes, std::string& error) {
  bytes.clear();
  std::error_code sizeError;
  const auto status = std::filesystem::status(path, sizeError);
  if (std::filesystem::is_directory(status)) {
    error = SystemErrorText(EISDIR);
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = SystemErrorText(errno);
    return false;
  }
  // The whole length is reserved up front, so a long first line is read without the copies of
  // a growing buffer; the chunks bound what is read past the stop byte, so only the part that is
  // kept (plus one chunk) is ever held, however long the file.
  const auto size = std::filesystem::is_regular_file(status)
                        ? std::filesystem::file_size(path, sizeError)
                        : std::uintmax_t{0};
  if (!sizeError && size > 0 && size < bytes.max_size()) {
    bytes.reserve(static_cast<std::size_t>(size) + 1);
  }
  while (true) {
    const std::size_t before = bytes.size();
    const std::size_t room = bytes.capacity() - before;
    const std::size_t chunk = room > 0 && room < kReadChunk ? room : kReadChunk;
    bytes.resize(before + chunk);
    const std::size_t got = std::fread(bytes.data() + before, 1, chunk, file);
    bytes.resize(before + got);
    if (const void* hit = std::memchr(bytes.data() + before, stop, got)) {
      bytes.resize(static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()));
      break;
    }
    if (got < chunk) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (failed) {
    bytes.clear();
    error = SystemErrorText(readErrno);
    return false;
  }
  // Give back a reservation the stop byte left mostly unused (a long file with a short first line).
  if (bytes.size() < bytes.capacity() / 2) bytes.shrink_to_fit();
  return true;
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
  size_ = size;
  modifiedSeconds_ = status.st_mtim.tv_sec;
  modifiedNanoseconds_ = status.st_mtim.tv_nsec;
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
      error = kFileChangedWhileRead;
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

bool FileText::Changed() const {
  if (descriptor_ < 0) return false;
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) return true;
  return static_cast<std::uint64_t>(status.st_size) != size_ ||
         status.st_mtim.tv_sec != modifiedSeconds_ ||
         status.st_mtim.tv_nsec != modifiedNanoseconds_;
}

void FileText::Release() {
  text_ = {};
  buffer_.Release();
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

}  // namespace velmora

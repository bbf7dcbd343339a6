// File reading: the regular-file opener, reading up to a stop byte, and the mapped file text.
#include "common/file_reading.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/file_access.h"

namespace velmora {
namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 24;

}  // namespace

int OpenRegularFile(const std::string& path, std::uint64_t& size, std::string& error) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    error = SystemErrorText(errno);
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
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = SystemErrorText(errno);
    return false;
  }
  struct stat status {};
  void* mapping = MAP_FAILED;
  std::size_t size = 0;
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    size = static_cast<std::size_t>(status.st_size);
    mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
  }
  ::close(descriptor);  // a mapping outlives its descriptor
  if (mapping == MAP_FAILED) {
    // Folders, devices, empty files and files that cannot be mapped.
    if (!ReadFileUntil(path, stop, bytes_, error)) return false;
    text_ = bytes_;
    return true;
  }
  mapping_ = mapping;
  mappedSize_ = size;
  const char* const begin = static_cast<const char*>(mapping);
  const void* const hit = std::memchr(begin, stop, size);
  text_ = std::string_view(
      begin,
      hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - begin) : size);
  return true;
}

void FileText::Release() {
  text_ = {};
  std::string().swap(bytes_);
  if (mapping_ != nullptr) {
    ::munmap(mapping_, mappedSize_);
    mapping_ = nullptr;
    mappedSize_ = 0;
  }
}

}  // namespace velmora

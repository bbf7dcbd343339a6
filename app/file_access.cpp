// File access: path test, reading up to a stop byte, and the all-or-nothing file writer.
#include "app/file_access.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

struct WriteFault {
  std::string fileNameEnding;
  std::int64_t failAtByte = 0;
};
std::optional<WriteFault> g_writeFault;

bool FaultApplies(const std::string& path) {
  if (!g_writeFault) return false;
  const std::string& ending = g_writeFault->fileNameEnding;
  return path.size() >= ending.size() &&
         path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
}

constexpr std::size_t kReadChunk = std::size_t{1} << 24;

}  // namespace

namespace file_access_detail {

std::size_t AllowedBytes(const std::string& path, std::int64_t offset, std::size_t count,
                         bool& fails) {
  fails = false;
  if (!FaultApplies(path)) return count;
  const std::int64_t room = g_writeFault->failAtByte - offset;
  if (room >= static_cast<std::int64_t>(count)) return count;
  fails = true;
  return room > 0 ? static_cast<std::size_t>(room) : 0;
}

bool CommitFails(const std::string& path) { return FaultApplies(path); }

}  // namespace file_access_detail

void InjectWriteFault(std::string fileNameEnding, std::int64_t failAtByte) {
  g_writeFault = WriteFault{std::move(fileNameEnding), failAtByte};
}

void ClearWriteFault() { g_writeFault.reset(); }

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::string SystemErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      return "нет места на диске";
    case EACCES:
    case EPERM:
      return "нет прав доступа";
    case EROFS:
      return "диск только для чтения";
    case ENOENT:
      return "файл или папка не найдены";
    case EISDIR:
      return "это папка, а не файл";
    case ENOTDIR:
      return "путь проходит через файл, а не папку";
    case ELOOP:
      return "слишком много символических ссылок";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case EIO:
      return "ошибка ввода-вывода";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case ENOMEM:
      return "не хватает памяти";
    default:
      return std::string("системная ошибка ") + std::to_string(errorNumber) + " (" +
             std::strerror(errorNumber) + ")";
  }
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

FileWriter::FileWriter(std::string targetPath)
    : targetPath_(std::move(targetPath)), tempPath_(targetPath_ + ".tmp") {}

FileWriter::~FileWriter() { Discard(); }

bool FileWriter::Fail(int errorNumber) {
  error_ = SystemErrorText(errorNumber);
  Discard();
  return false;
}

bool FileWriter::Open() {
  Discard();
  written_ = 0;
  error_.clear();
  file_ = std::fopen(tempPath_.c_str(), "wb");
  if (file_ == nullptr) {
    error_ = SystemErrorText(errno);
    return false;
  }
  return true;
}

bool FileWriter::Write(std::string_view bytes) {
  if (file_ == nullptr) return false;
  bool injectedFault = false;
  const std::size_t allowed =
      file_access_detail::AllowedBytes(targetPath_, written_, bytes.size(), injectedFault);
  const std::size_t put = std::fwrite(bytes.data(), 1, allowed, file_);
  written_ += static_cast<std::int64_t>(put);
  if (put != allowed) return Fail(errno != 0 ? errno : EIO);
  if (injectedFault) return Fail(ENOSPC);
  return true;
}

bool FileWriter::Commit() {
  if (file_ == nullptr) return false;
  if (file_access_detail::CommitFails(targetPath_)) return Fail(ENOSPC);
  // The data must be on the disk before the rename makes it the file's content.
  if (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0) return Fail(errno);
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) {
    const int closeErrno = errno;
    std::remove(tempPath_.c_str());
    error_ = SystemErrorText(closeErrno);
    return false;
  }
  std::error_code renameError;
  std::filesystem::rename(tempPath_, targetPath_, renameError);
  if (renameError) {
    std::remove(tempPath_.c_str());
    error_ = SystemErrorText(renameError.value());
    return false;
  }
  return true;
}

void FileWriter::Discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  std::remove(tempPath_.c_str());
}

// File access: path test, reading up to a stop byte, and the all-or-nothing file writer.
#include "common/file_access.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 24;

}  // namespace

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

FileWriter::FileWriter(std::string targetPath, FileLayer& files)
    : targetPath_(std::move(targetPath)), tempPath_(targetPath_ + ".tmp"), files_(&files) {}

FileWriter::~FileWriter() { Discard(); }

bool FileWriter::Fail(int errorNumber) {
  error_ = SystemErrorText(errorNumber);
  Discard();
  return false;
}

bool FileWriter::Open() {
  Discard();
  written_ = 0;
  writebackFrom_ = 0;
  error_.clear();
  descriptor_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor_ < 0) {
    error_ = SystemErrorText(errno);
    return false;
  }
  return true;
}

bool FileWriter::Write(std::string_view bytes) {
  if (descriptor_ < 0) return false;
  for (std::size_t put = 0; put < bytes.size();) {
    const ssize_t count =
        files_->Write(targetPath_, descriptor_, written_, bytes.data() + put, bytes.size() - put);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return Fail(count < 0 ? errno : EIO);
    put += static_cast<std::size_t>(count);
    written_ += count;
  }
  StartWriteback();
  return true;
}

// A large file's pages start on their way to the disk while the rest is still being written, so
// that the sync of Commit has little left to wait for.
void FileWriter::StartWriteback() {
#ifdef SYNC_FILE_RANGE_WRITE
  if (written_ - writebackFrom_ < kWritebackChunk) return;
  // Only a hint: should it fail, Commit's sync writes the pages all the same.
  ::sync_file_range(descriptor_, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
  writebackFrom_ = written_;
#endif
}

bool FileWriter::Commit() {
  if (descriptor_ < 0) return false;
  // The data must be on the disk before the rename makes it the file's content.
  if (files_->Sync(targetPath_, descriptor_) != 0) return Fail(errno);
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) {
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
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  descriptor_ = -1;
  std::remove(tempPath_.c_str());
}

}  // namespace velmora

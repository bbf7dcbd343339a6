// File access: path test, reading up to a stop byte, and the all-or-nothing file writer.
#include "common/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace {}  // namespace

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

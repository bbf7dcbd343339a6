// File access: path test, Russian error texts, and the all-or-nothing file writer with the helper
// that lets replaced files go.
#include "common/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/translation.h"

namespace velmora {

namespace {

// Tries at a fresh temporary name before the writer gives up: with random names a clash is
// already next to impossible, so a run of them means something is planted on purpose.
constexpr int kTemporaryNameTries = 16;
// Links followed from a settings file to the file it stands for, as the system allows.
constexpr int kMostLinksFollowed = 40;

// The helper thread that closes the descriptors of replaced files. Closing the last descriptor
// of a large file makes the disk discard its blocks, which takes a good part of a second; the
// job hands the descriptor over and goes on. The thread does nothing else.
class ReplacedFileReleaser {
 public:
  static ReplacedFileReleaser& Instance() {
    static ReplacedFileReleaser releaser;
    return releaser;
  }
  ~ReplacedFileReleaser() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Release(int descriptor) {
    {
      const std::lock_guard lock(mutex_);
      if (!thread_.joinable()) {
        try {
          thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
          ::close(descriptor);  // no thread to be had: the job lets the file go itself
          return;
        }
      }
      waiting_.push_back(descriptor);
    }
    wake_.notify_all();
  }

  void WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !closing_; });
  }

 private:
  ReplacedFileReleaser() = default;

  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (waiting_.empty()) return;  // stopping, with nothing left to close
      const int descriptor = waiting_.front();
      waiting_.pop_front();
      closing_ = true;
      lock.unlock();
      ::close(descriptor);
      lock.lock();
      closing_ = false;
      if (waiting_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<int> waiting_;
  bool closing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The folder part of a path, ending with "/" ("./" for a bare name), and the name after it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = "./";
    name = path;
  } else {
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

// The path a symbolic link leads to, read relative to the link's own folder; false when the
// link cannot be read.
bool LinkTarget(const std::string& linkPath, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(linkPath.c_str(), buffer, sizeof buffer);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<std::size_t>(length));
  if (target.empty() || target.front() != '/') {
    std::string folder;
    std::string name;
    SplitPath(linkPath, folder, name);
    target = folder + target;
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::string NotARegularFileText(mode_t mode) {
  if (S_ISDIR(mode)) return SystemErrorText(EISDIR);
  if (S_ISFIFO(mode)) return Tr("это канал, а не файл");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Tr("это устройство, а не файл");
  if (S_ISSOCK(mode)) return Tr("это сокет, а не файл");
  if (S_ISLNK(mode)) return Tr("это символическая ссылка, а не файл");
  return Tr("это не обычный файл");
}

std::string SystemErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      return Tr("нет места на диске");
    case EACCES:
    case EPERM:
      return Tr("нет прав доступа");
    case EROFS:
      return Tr("диск только для чтения");
    case ENOENT:
      return Tr("файл или папка не найдены");
    case EISDIR:
      return Tr("это папка, а не файл");
    case ENOTDIR:
      return Tr("путь проходит через файл, а не папку");
    case ELOOP:
      return Tr("слишком много символических ссылок");
    case ENAMETOOLONG:
      return Tr("слишком длинное имя");
    case EIO:
      return Tr("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE:
      return Tr("открыто слишком много файлов");
    case ENOMEM:
      return Tr("не хватает памяти");
    case EEXIST:
      return Tr("такое имя уже занято");
    default:
      return FillIn(
          Tr("системная ошибка {number} ({reason})"),
          {{"number", std::to_string(errorNumber)}, {"reason", std::strerror(errorNumber)}});
  }
}

FileWriter::FileWriter(std::string targetPath, FileLayer& files, Links links)
    : targetPath_(std::move(targetPath)), files_(&files), links_(links) {}

FileWriter::~FileWriter() { Discard(); }

bool FileWriter::Fail(std::string error) {
  error_ = std::move(error);
  Discard();
  return false;
}

// Where the file is written: beside the target, or, for a link the user made to another file
// when links are followed, beside the file the link leads to. A link that leads nowhere is
// replaced like any other name.
bool FileWriter::ResolveTarget() {
  std::string path = targetPath_;
  if (links_ == Links::kFollow) {
    for (int followed = 0; followed < kMostLinksFollowed; ++followed) {
      struct stat status {};
      if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
      std::string next;
      if (!LinkTarget(path, next)) break;
      struct stat leadsTo {};
      if (::stat(next.c_str(), &leadsTo) != 0) break;  // dangling: the link itself is replaced
      path = std::move(next);
    }
  }
  SplitPath(path, folderPath_, name_);
  if (name_.empty()) return Fail(SystemErrorText(EISDIR));
  return true;
}

// Only a regular file, a symbolic link (replaced, never followed) or nothing may stand at the
// target's name; a regular file's permission bits go over to its successor.
bool FileWriter::CheckTarget() {
  replacing_ = false;
  struct stat status {};
  if (::fstatat(folder_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return true;
    return FailErrno(errno);
  }
  if (S_ISLNK(status.st_mode)) return true;
  if (!S_ISREG(status.st_mode)) return Fail(name_ + " — " + NotARegularFileText(status.st_mode));
  replacing_ = true;
  replacedMode_ = status.st_mode & 0777;
  return true;
}

// A new file under a fresh name: O_EXCL never opens what is already there and O_NOFOLLOW never
// goes through a link, so nothing planted in the folder can catch the bytes.
bool FileWriter::CreateTemporary() {
  const EndingSignalsHeld held;  // until the new file is known, see below
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    tempName_ = files_->TemporaryName(name_);
    descriptor_ = ::openat(folder_, tempName_.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor_ >= 0) break;
    if (errno != EEXIST) {
      const int openErrno = errno;
      tempName_.clear();
      return FailErrno(openErrno);
    }
  }
  if (descriptor_ < 0) {
    // Every name tried was taken: say what stands in the way of the last one.
    struct stat status {};
    std::string what = Tr("файл");
    if (::fstatat(folder_, tempName_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(status.st_mode)) {
      what = S_ISDIR(status.st_mode)    ? Tr("папка")
             : S_ISLNK(status.st_mode)  ? Tr("символическая ссылка")
             : S_ISFIFO(status.st_mode) ? Tr("канал")
             : S_ISSOCK(status.st_mode) ? Tr("сокет")
                                        : Tr("устройство");
    }
    const std::string inTheWay = tempName_;
    tempName_.clear();
    return Fail(FillIn(Tr("временный файл не создан: на его месте уже есть {what} {name}"),
                       {{"what", what}, {"name", inTheWay}}));
  }
  // Held, so that a program that takes the lock of this folder while the file is written here
  // from elsewhere leaves it alone; known, so that a signal that ends this one removes it.
  ::flock(descriptor_, LOCK_EX | LOCK_NB);
  known_ = KnownTemporary(folder_, tempName_);
  // The mode given to open is cut by the umask; the replaced file's bits are set as they were.
  if (replacing_ && ::fchmod(descriptor_, replacedMode_) != 0) return FailErrno(errno);
  return true;
}

bool FileWriter::Open() {
  Discard();
  written_ = 0;
  writebackFrom_ = 0;
  error_.clear();
  if (!ResolveTarget()) return false;
  folder_ = ::open(folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return FailErrno(errno);
  return CheckTarget() && CreateTemporary();
}

bool FileWriter::Write(std::string_view bytes) {
  if (descriptor_ < 0) return false;
  for (std::size_t put = 0; put < bytes.size();) {
    const ssize_t count =
        files_->Write(targetPath_, descriptor_, written_, bytes.data() + put, bytes.size() - put);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return FailErrno(count < 0 ? errno : EIO);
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
  if (files_->Sync(targetPath_, descriptor_) != 0) return FailErrno(errno);
  const int descriptor = descriptor_;
  descriptor_ = -1;
  // A second descriptor keeps the temporary file's lock until the rename is done.
  const int held = ::dup(descriptor);
  const auto letGo = [this, held] {
    known_.Forget();
    if (held >= 0) ::close(held);
  };
  if (::close(descriptor) != 0) {
    const int closeErrno = errno;
    ::unlinkat(folder_, tempName_.c_str(), 0);
    tempName_.clear();
    letGo();
    return Fail(SystemErrorText(closeErrno));
  }
  // Held across the rename, so that the old file's blocks are let go on the helper thread rather
  // than by the rename itself.
  int replaced = -1;
  if (replacing_) {
    replaced =
        ::openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  }
  if (::renameat(folder_, tempName_.c_str(), folder_, name_.c_str()) != 0) {
    const int renameErrno = errno;
    if (replaced >= 0) ::close(replaced);
    ::unlinkat(folder_, tempName_.c_str(), 0);
    tempName_.clear();
    letGo();
    return Fail(SystemErrorText(renameErrno));
  }
  tempName_.clear();
  letGo();
  if (replaced >= 0) ReplacedFileReleaser::Instance().Release(replaced);
  // The new name itself must survive a power cut; a folder that cannot be synced at all (some
  // file systems refuse) has nothing more to give.
  const bool folderSynced = ::fsync(folder_) == 0 || errno == EINVAL;
  const int syncErrno = errno;
  CloseFolder();
  if (!folderSynced) {
    error_ = SystemErrorText(syncErrno);
    return false;
  }
  return true;
}

void FileWriter::CloseFolder() {
  if (folder_ < 0) return;
  ::close(folder_);
  folder_ = -1;
}

void FileWriter::Discard() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!tempName_.empty() && folder_ >= 0) ::unlinkat(folder_, tempName_.c_str(), 0);
  tempName_.clear();
  known_.Forget();
  CloseFolder();
}

void WaitForReplacedFilesLetGo() { ReplacedFileReleaser::Instance().WaitUntilIdle(); }

}  // namespace velmora

// The --out file: what stands at the name decides how it is written.
#include "cli/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/app_settings.h"
#include "common/folder_lock.h"
#include "common/log_file.h"
#include "common/translation.h"
#include "track/conv_dat_elements.h"
#include "track/conv_dat_layout.h"

namespace velmora {
namespace {

// The folder part of a path ("" for a bare name), without its trailing "/".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Says plainly why a file cannot be made at `path`, where the file writer's reason would be a
// bare system error: the folder is missing or is no folder, or the name is a folder's.
std::string FolderReason(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct stat status {};
  if (!folder.empty() && ::stat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT) return FillIn(Tr("папка {folder} не найдена"), {{"folder", folder}});
    return {};
  }
  if (!folder.empty() && !S_ISDIR(status.st_mode)) {
    return FillIn(Tr("{folder} — это файл, а не папка"), {{"folder", folder}});
  }
  if (path.back() == '/') return SystemErrorText(EISDIR);
  return {};
}

}  // namespace

OutFile::OutFile(std::string path) : path_(std::move(path)) {}

OutFile::~OutFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool OutFile::Fail(std::string reason) {
  reason_ = std::move(reason);
  return false;
}

bool OutFile::Open() {
  if (const std::string reason = FolderReason(path_); !reason.empty()) return Fail(reason);
  struct stat status {};
  if (::stat(path_.c_str(), &status) == 0 &&
      (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) return Fail(SystemErrorText(errno));
    return true;
  }
  writer_ = std::make_unique<FileWriter>(path_, SystemFileLayer(), FileWriter::Links::kFollow);
  if (!writer_->Open()) return Fail(writer_->Error());
  return true;
}

bool OutFile::Write(std::string_view text) {
  if (!reason_.empty()) return false;
  if (writer_) return writer_->Write(text) || Fail(writer_->Error());
  for (std::size_t put = 0; put < text.size();) {
    const ssize_t count = ::write(descriptor_, text.data() + put, text.size() - put);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return Fail(SystemErrorText(count < 0 ? errno : EIO));
    put += static_cast<std::size_t>(count);
  }
  return true;
}

bool OutFile::Commit() {
  if (!reason_.empty()) return false;
  if (writer_) return writer_->Commit() || Fail(writer_->Error());
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) return Fail(SystemErrorText(errno));
  return true;
}

std::string OutFile::ErrorMessage() const {
  return FillIn(Tr("Не удалось записать файл {file}: {reason}"),
                {{"file", path_}, {"reason", reason_}});
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the two paths name one entry of one folder, whether or not a file is there yet.
bool SameName(const std::string& a, const std::string& b) {
  const std::size_t slashA = a.find_last_of('/');
  const std::size_t slashB = b.find_last_of('/');
  const std::string nameA = slashA == std::string::npos ? a : a.substr(slashA + 1);
  const std::string nameB = slashB == std::string::npos ? b : b.substr(slashB + 1);
  if (nameA != nameB || nameA.empty()) return false;
  const std::string folderA = FolderOf(a);
  const std::string folderB = FolderOf(b);
  struct stat statusA {};
  struct stat statusB {};
  return ::stat(folderA.empty() ? "." : folderA.c_str(), &statusA) == 0 &&
         ::stat(folderB.empty() ? "." : folderB.c_str(), &statusB) == 0 &&
         SameFile(statusA, statusB);
}

}  // namespace

std::string KeptFileNamed(const std::string& outPath, const std::vector<KeptFile>& kept) {
  struct stat out {};
  const bool outExists = ::stat(outPath.c_str(), &out) == 0;
  for (const KeptFile& file : kept) {
    struct stat status {};
    if (::stat(file.path.c_str(), &status) == 0) {
      if (outExists && SameFile(status, out)) return file.description;
    } else if (SameName(outPath, file.path)) {
      // Not there yet (a log.dat that the first export makes): its name is kept all the same.
      return file.description;
    }
  }
  return {};
}

std::vector<KeptFile> KeptFiles(const ProgramFolder& folder, const std::string& source,
                                const std::string& stationsFile) {
  std::vector<KeptFile> kept;
  for (const char* name :
       {kTrackFileName, kElementsFileName, kSettingsFileName, kLogFileName, kLockFileName}) {
    kept.push_back({folder.File(name), FillIn(Tr("файл {name} папки"), {{"name", name}})});
  }
  if (!source.empty()) {
    kept.push_back({source, FillIn(Tr("исходный файл {file}"), {{"file", source}})});
  }
  if (!stationsFile.empty()) {
    kept.push_back({stationsFile, FillIn(Tr("файл станций {file}"), {{"file", stationsFile}})});
  }
  return kept;
}

}  // namespace velmora

// File access: the path test, the Russian texts of system errors, and the writer that replaces a
// file only once its new content is complete. Every file the program writes goes through FileWriter
// or LogFile, and they write through a file layer, so the tests can make any write fail at a chosen
// byte.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_layer.h"
#include "common/temporary_files.h"

namespace velmora {

// True when something (a file or a folder) exists at the path.
bool FileExists(const std::string& path);

// A Russian description of a system error number, for the status box.
std::string SystemErrorText(int errorNumber);

// Why something that is not a regular file cannot be used as one, by its kind ("это папка, а не
// файл", "это канал, а не файл", "это устройство, а не файл", ...); `mode` is a stat st_mode.
std::string NotARegularFileText(mode_t mode);

// Writes a file whole or not at all. The bytes go to a new temporary file in the target's folder,
// created exclusively under a fresh unpredictable name (never an existing path, never through a
// link); Commit syncs it, renames it over the target and syncs the folder, so that after a
// failure or a power cut the target is either the old file or the new one, byte for byte. The
// temporary file is held under an advisory lock and known to the ending signals until it is
// renamed or removed (common/temporary_files.h). A
// replaced file's permission bits go over to the new one. A writer destroyed without a successful
// Commit removes its temporary file and leaves the target as it was. Only a regular file (or
// nothing) is ever replaced: a folder, a FIFO, a device or a socket at the target's name is left
// alone and named in the error.
class FileWriter {
 public:
  // What happens when the target's name is a symbolic link.
  enum class Links {
    kReplace,  // the link is replaced by the new file, which stays in the link's folder
    kFollow,   // the file the link leads to gets the new content, in its own folder: a link
               // the user made to a shared file keeps working
  };

  explicit FileWriter(std::string targetPath, FileLayer& files = SystemFileLayer(),
                      Links links = Links::kReplace);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool Open();
  bool Write(std::string_view bytes);
  bool Commit();
  void Discard();

  // Why the last call failed, in Russian ("нет места на диске").
  const std::string& Error() const { return error_; }

 private:
  // Writeback is started after every this many bytes.
  static constexpr std::int64_t kWritebackChunk = std::int64_t{8} << 20;

  bool ResolveTarget();
  bool CheckTarget();
  bool CreateTemporary();
  bool Fail(std::string error);
  bool FailErrno(int errorNumber) { return Fail(SystemErrorText(errorNumber)); }
  void StartWriteback();
  void CloseFolder();

  std::string targetPath_;  // as the caller named it; the file layer sees this path
  FileLayer* files_;
  Links links_;
  std::string folderPath_;  // the folder the file is written in, ending with "/"
  std::string name_;        // the file's name in that folder
  std::string tempName_;
  KnownTemporary known_;  // so that an ending signal removes it
  int folder_ = -1;       // descriptor of the folder
  int descriptor_ = -1;   // the temporary file
  bool replacing_ = false;
  mode_t replacedMode_ = 0;
  std::int64_t written_ = 0;
  std::int64_t writebackFrom_ = 0;  // where the bytes not yet sent towards the disk begin
  std::string error_;
};

// Waits until the files that commits replaced are let go (see file_access.cpp); for the tests,
// which count the process's open descriptors.
void WaitForReplacedFilesLetGo();

}  // namespace velmora

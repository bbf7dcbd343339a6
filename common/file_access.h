// File access: the path test, the Russian texts of system errors, and the writer that replaces a
// file only once its new content is complete. Every file the program writes goes through FileWriter
// or LogFile, and they write through a file layer, so the tests can make any write fail at a chosen
// byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/file_layer.h"

namespace velmora {

// True when something (a file or a folder) exists at the path.
bool FileExists(const std::string& path);

// A Russian description of a system error number, for the status box.
std::string SystemErrorText(int errorNumber);

// Writes a file whole or not at all: the bytes go to a temporary file beside the target
// ("<target>.tmp"), which is synced and renamed over the target by Commit. A writer destroyed
// without a successful Commit removes its temporary file and leaves the target as it was.
class FileWriter {
 public:
  explicit FileWriter(std::string targetPath, FileLayer& files = SystemFileLayer());
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool Open();
  bool Write(std::string_view bytes);
  bool Commit();
  void Discard();

  // Why the last call failed, in Russian ("нет места на диске").
  const std::string& Error() const { return error_; }
  const std::string& TargetPath() const { return targetPath_; }

 private:
  // Writeback is started after every this many bytes.
  static constexpr std::int64_t kWritebackChunk = std::int64_t{8} << 20;

  bool Fail(int errorNumber);
  void StartWriteback();

  std::string targetPath_;
  std::string tempPath_;
  FileLayer* files_;
  int descriptor_ = -1;
  std::int64_t written_ = 0;
  std::int64_t writebackFrom_ = 0;  // where the bytes not yet sent towards the disk begin
  std::string error_;
};

}  // namespace velmora

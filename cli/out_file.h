// The --out file of passes and sketch. A symbolic link writes the file it leads to, as the
// window writes a linked tervane.ini; a character device or a FIFO (/dev/stdout, a named pipe)
// is written directly, never renamed over; any other name gets its file whole or not at all,
// through a temporary file beside it. The text may come in many writes, as it is made.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/text_sink.h"
#include "common/file_access.h"
#include "common/program_folder.h"

namespace velmora {

class OutFile : public TextSink {
 public:
  explicit OutFile(std::string path);
  ~OutFile() override;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  bool Open();
  bool Write(std::string_view text) override;
  // Puts the whole text in place (or, for a device or a FIFO, closes it).
  bool Commit();

  bool Failed() const { return !reason_.empty(); }
  // "Не удалось записать файл <path>: " and the reason.
  std::string ErrorMessage() const;

 private:
  bool Fail(std::string reason);

  std::string path_;
  std::unique_ptr<FileWriter> writer_;
  int descriptor_ = -1;  // a device or a FIFO, written directly
  std::string reason_;
};

// A file that --out must never name: one the program reads or keeps.
struct KeptFile {
  std::string path;
  std::string description;  // "файл conv.dat папки", "файл станций s.csv"
};

// The description of the kept file that `outPath` is (the same device and inode, whatever the
// spelling or the links on the way), or an empty text.
std::string KeptFileNamed(const std::string& outPath, const std::vector<KeptFile>& kept);

// The files of a run in `folder` that no output may replace: the folder's own (conv.dat,
// conv.dat.elements, tervane.ini, log.dat, velmora.lock), and the run's source and stations file
// where it has them (empty: none).
std::vector<KeptFile> KeptFiles(const ProgramFolder& folder, const std::string& source,
                                const std::string& stationsFile);

}  // namespace velmora

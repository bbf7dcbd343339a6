// The log file log.dat: the window empties it when it loads; the KML export adds one line per
// resampled instant. Lines are collected and go to the end of the file in one write when the
// export flushes them, so the file only ever grows by whole lines, whoever else writes to it.
// A log that cannot be written never stops a job.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_layer.h"

namespace velmora {

// The log's name in the program folder.
inline constexpr const char* kLogFileName = "log.dat";

class LogFile {
 public:
  // What opening does with what the file already holds.
  enum class Start {
    kEmpty,   // the window's start: the file is created or emptied
    kAppend,  // the file is created when missing; new lines follow the old ones
  };

  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Gives false, with a Russian reason in Error(), when the file cannot be opened or created.
  bool Open(const std::string& path, Start start = Start::kEmpty,
            FileLayer& files = SystemFileLayer());
  bool IsOpen() const { return descriptor_ >= 0; }

  // Adds text made of whole lines, each already ending in a carriage return and a line feed, to
  // the lines waiting for Flush. Gives false when the log is not open.
  bool WriteWholeLines(std::string_view lines);

  // Writes the waiting lines at the end of the file, in one go. Gives false, with the reason in
  // Error(), when they could not all be written; the lines are dropped either way.
  bool Flush();
  void Close();

  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  int descriptor_ = -1;
  FileLayer* files_ = nullptr;
  std::int64_t written_ = 0;
  std::string pending_;
  std::string error_;
};

}  // namespace velmora

// The log file log.dat: emptied and opened when the window loads, closed when it unloads; the
// KML export adds one line per resampled instant. A log that cannot be written never stops a job.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmora {

class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates the file, or empties it. Gives false, with a Russian reason in Error(), when it
  // cannot be created.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }

  // Writes the line and a carriage return and line feed. Gives false when the write failed;
  // a log that is not open takes no lines.
  bool WriteLine(std::string_view line);

  // Pushes the buffered lines to the file, so they survive a crash of a later job.
  bool Flush();
  void Close();

  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::int64_t written_ = 0;
  std::string error_;
};

}  // namespace velmora

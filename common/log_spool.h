// Log lines held aside: the lines of a job that may reach log.dat only once the job's own file is
// committed. Beyond a small amount they wait in an unnamed file of the program folder rather than
// in memory, so that a pass of a great many instants costs no more memory than a short one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/log_file.h"

namespace velmora {

class LogSpool {
 public:
  // The unnamed file, when one is needed, is made in `folderPath` (ending with "/").
  explicit LogSpool(std::string folderPath) : folderPath_(std::move(folderPath)) {}
  ~LogSpool();
  LogSpool(const LogSpool&) = delete;
  LogSpool& operator=(const LogSpool&) = delete;

  // Holds the line, to which a carriage return and a line feed are added.
  void AddLine(std::string_view line);
  bool Empty() const { return held_.empty() && spooled_ == 0; }

  // Appends every held line to the log, in writes of whole lines. Gives false, with the reason in
  // Error() when there is one, when not all of them could be written.
  bool AppendTo(LogFile& log);
  const std::string& Error() const { return error_; }

 private:
  // Lines beyond this many bytes go on to the unnamed file.
  static constexpr std::size_t kHeldBytes = std::size_t{1} << 20;

  void Spool();

  std::string folderPath_;
  std::string held_;
  int spool_ = -1;
  std::int64_t spooled_ = 0;  // bytes in the unnamed file
  bool failed_ = false;       // a line could not be held
  std::string error_;
};

}  // namespace velmora

// Where a command's text goes as it is made: standard output or the --out file. A table of many
// stations is written station by station, so that it is never held whole.
#pragma once

#include <string_view>

namespace velmora {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // Gives false once a write has failed; the failure is then the sink's to report.
  virtual bool Write(std::string_view text) = 0;
};

}  // namespace velmora

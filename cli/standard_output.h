// The program's standard output, every write checked: the first one that fails is kept with its
// reason, later ones are skipped, and the close at the end is checked too, so that a table lost
// on a full disk or a closed pipe is never reported as done.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/text_sink.h"

namespace velmora {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, before the program opens
// anything: otherwise the first files it opens (log.dat, velmora.lock) would take their numbers
// and receive the output and the messages.
void OpenClosedStandardDescriptors();

class StandardOutput : public TextSink {
 public:
  explicit StandardOutput(std::FILE* stream) : stream_(stream) {}

  bool Write(std::string_view text) override;
  // Flushes and closes the stream; false when that or any write before it failed.
  bool Close();

  bool Failed() const { return errorNumber_ != 0; }
  bool IsTerminal() const;
  // A reader that went away (a closed pipe) ends the program quietly, as a shell pipeline expects.
  bool ReaderGone() const;
  // "Не удалось записать в стандартный вывод: нет места на диске".
  std::string ErrorMessage() const;

 private:
  bool Fail();

  std::FILE* stream_;
  bool closed_ = false;
  int errorNumber_ = 0;
};

}  // namespace velmora

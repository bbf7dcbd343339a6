// The progress bar of a long job on standard error: drawn only when standard error is a
// terminal and the user did not ask for quiet, redrawn at most ten times a second, and wiped
// when the job ends so that the messages that follow stand on a clean line.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace velmora {

class ProgressBar {
 public:
  // Draws on `stream` when `enabled`; otherwise every call does nothing.
  ProgressBar(std::FILE* stream, bool enabled);
  ~ProgressBar() { Finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Shows the stage (a few words) and how far it is, from 0 to 1.
  void Show(const std::string& stage, double fraction);
  // Wipes the bar from its line.
  void Finish();

  // The text of the bar, without the wipe before it, for a terminal of `columns` columns: it
  // fills at most columns - 1 of them, so that the terminal never wraps it onto a second line
  // (the bar narrows first, then the stage's words are cut).
  static std::string Line(const std::string& stage, double fraction, int columns);

  // Whether the stream is a terminal; a bar drawn into a file or a pipe would only be noise.
  static bool IsTerminal(std::FILE* stream);

 private:
  std::FILE* stream_;
  bool enabled_;
  bool drawn_ = false;
  std::string lastStage_;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace velmora

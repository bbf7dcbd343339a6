// The window's side of a running job: where the job's messages go, how far the job has come, and
// how it lets the window handle pending events during long loops. The window implements it with
// its widgets, velmora-cli with its progress bar; tests replace it with a recorder, so every job
// runs without a window. What a job did is the value it returns, never the text it showed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The long loops (the import's records and lines, the loader's points) let pending window events
// run after every this many.
inline constexpr int kEventInterval = 500;

// The stages of the long loops whose progress a job reports.
enum class JobStage {
  kReadingSource,   // the import scans the source track
  kWritingTrack,    // the import finishes conv.dat
  kLoadingTrack,    // the loader reads conv.dat
  kComputingTrack,  // a track is computed from orbital elements and written
};

class JobHost {
 public:
  virtual ~JobHost() = default;

  // Shows a message in the status box. With replace the status text becomes the message;
  // otherwise the message is appended after a carriage return and a line feed.
  virtual void ShowStatus(std::string_view message, bool replace) = 0;

  // Lets pending window events run (the long loops call it every kEventInterval records).
  virtual void ProcessPendingEvents() = 0;

  // How far the stage has come: a fraction from 0 to 1 (never 1 before the stage ends). Told
  // just before each event run of the stage's loop.
  virtual void ShowProgress(JobStage stage, double fraction) = 0;

  // Puts a new text into the maximum-distance box (the pass search replaces 0 by "10").
  virtual void ShowMaxDistanceText(std::string_view text) = 0;

  // Replaces the lines of the pass list, in one go, with the given lines.
  virtual void ShowPassLines(const std::vector<std::string>& lines) = 0;
};

}  // namespace velmora

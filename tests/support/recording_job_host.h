// A job host for tests: keeps the status text exactly as the window would, and records every
// message, every event-processing point, the progress told and what the job put into the window's
// boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/job_host.h"
#include "tests/support/text_lines.h"

namespace velmora {

class RecordingJobHost : public JobHost {
 public:
  struct Message {
    std::string text;
    bool replace;
  };
  struct Progress {
    JobStage stage;
    double fraction;
  };

  void ShowStatus(std::string_view message, bool replace) override {
    messages.push_back({std::string(message), replace});
    if (replace) {
      statusText = std::string(message);
    } else {
      statusText += "\r\n";
      statusText += message;
    }
  }
  void ProcessPendingEvents() override {
    ++eventRuns;
    // The message count at each event run shows where in the job the events ran.
    eventRunsAtMessage.push_back(messages.size());
  }
  void ShowProgress(JobStage stage, double fraction) override {
    progress.push_back({stage, fraction});
  }
  void ShowMaxDistanceText(std::string_view text) override { maxDistanceText = std::string(text); }
  void ShowPassLines(const std::vector<std::string>& lines) override {
    passLines = lines;
    ++passListRefills;
  }

  // The status text split at CR LF: the status box's lines have no line end after the last.
  std::vector<std::string> StatusLines() const { return SplitLines(statusText + "\r\n"); }

  std::string statusText;
  std::vector<Message> messages;
  int eventRuns = 0;
  std::vector<std::size_t> eventRunsAtMessage;
  std::vector<Progress> progress;
  std::string maxDistanceText;
  std::vector<std::string> passLines;
  int passListRefills = 0;
};

}  // namespace velmora

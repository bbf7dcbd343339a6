// The command line's side of a running job: keeps the status text as the window's status box
// would hold it, keeps the pass list lines, and moves the progress bar while the job's long
// loops run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/progress_bar.h"
#include "common/job_host.h"

namespace velmora {

class CliJobHost : public JobHost {
 public:
  explicit CliJobHost(ProgressBar& progress) : progress_(progress) {}

  void ShowStatus(std::string_view message, bool replace) override;
  void ProcessPendingEvents() override;
  void ShowMaxDistanceText(std::string_view) override {}
  void ShowPassLines(const std::vector<std::string>& lines) override { passLines_ = lines; }

  // Before a load of conv.dat: its size in bytes, from which the share read so far is judged.
  void ExpectTrackFile(std::uint64_t bytes);

  // The status box's text: lines separated by CR LF, no line end after the last.
  const std::string& StatusText() const { return statusText_; }
  // The same text with a line feed after every line, as a terminal shows it.
  std::string StatusLines() const;
  // Every message shown, in order.
  const std::vector<std::string>& Messages() const { return messages_; }
  bool Showed(std::string_view message) const;
  const std::vector<std::string>& PassLines() const { return passLines_; }
  // Forgets the messages of the job before, keeping the progress bar.
  void ClearMessages();

 private:
  ProgressBar& progress_;
  std::string statusText_;
  std::vector<std::string> messages_;
  std::vector<std::string> passLines_;
  std::string stage_;
  double fraction_ = 0;
  std::uint64_t trackBytes_ = 0;
  std::int64_t eventRuns_ = 0;
};

}  // namespace velmora

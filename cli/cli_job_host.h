// The command line's side of a running job: keeps the status text as the window's status box
// would hold it, and moves the progress bar as the job's long loops tell their progress.
#pragma once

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
  void ProcessPendingEvents() override {}
  void ShowProgress(JobStage stage, double fraction) override;
  void ShowMaxDistanceText(std::string_view) override {}
  void ShowPassLines(const std::vector<std::string>&) override {}

  // The status box's text with a line feed after every line, as a terminal shows it.
  std::string StatusLines() const;
  // Forgets the status text of the job before, keeping the progress bar.
  void ClearMessages() { statusText_.clear(); }

 private:
  ProgressBar& progress_;
  std::string statusText_;  // lines separated by CR LF, no line end after the last
};

}  // namespace velmora

// The benchmark's window, which shows nothing: it keeps the last message, so that a job whose
// outcome says it failed is reported with its reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/job_host.h"

namespace velmora::bench {

class QuietJobHost : public JobHost {
 public:
  void ShowStatus(std::string_view message, bool) override { lastMessage_ = message; }
  void ProcessPendingEvents() override {}
  void ShowProgress(JobStage, double) override {}
  void ShowMaxDistanceText(std::string_view) override {}
  void ShowPassLines(const std::vector<std::string>&) override {}
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  std::string lastMessage_;
};

}  // namespace velmora::bench

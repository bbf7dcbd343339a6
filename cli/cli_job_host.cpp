// The command line's job host: the status text, and the progress bar named by the job's stage.
#include "cli/cli_job_host.h"

#include "common/translation.h"

namespace velmora {
namespace {

// The switch has no default, so a compiler can warn when a new stage is left without a name. A
// value outside the enum reaches the empty view at the end.
std::string_view StageName(JobStage stage) {
  switch (stage) {
    case JobStage::kReadingSource:
      return Tr("чтение файла трека");
    case JobStage::kWritingTrack:
      return Tr("запись conv.dat");
    case JobStage::kLoadingTrack:
      return Tr("чтение conv.dat");
    case JobStage::kComputingTrack:
      return Tr("расчёт трассы");
  }
  return {};
}

}  // namespace

void CliJobHost::ShowStatus(std::string_view message, bool replace) {
  if (replace) {
    statusText_ = std::string(message);
  } else {
    // The separator goes before the message, so appending to an empty text leaves an empty first
    // line: "a" is stored as "\r\na".
    statusText_.append("\r\n").append(message);
  }
}

void CliJobHost::ShowProgress(JobStage stage, double fraction) {
  progress_.Show(std::string(StageName(stage)), fraction);
}

std::string CliJobHost::StatusLines() const {
  std::string lines;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = statusText_.find("\r\n", from);
    // "a\r\nb" becomes "a\nb\n", and an empty text still gives one line feed.
    lines.append(statusText_, from, end == std::string::npos ? std::string::npos : end - from);
    lines += '\n';
    if (end == std::string::npos) return lines;
    // This may land on the text's very end, which append accepts; a closing CR LF thus yields one
    // more empty line.
    from = end + 2;
  }
}

}  // namespace velmora

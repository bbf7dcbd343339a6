// The command line's job host. The import reports how far it has read in its status messages;
// the loader of conv.dat does not, so its share is judged from the points read against the
// size of the file.
#include "cli/cli_job_host.h"

#include <algorithm>

#include "common/number_text.h"

namespace velmora {
namespace {

constexpr std::string_view kImportProgress = "Чтение файла: ";
constexpr std::string_view kLoadStart = "Чтение файла conv.dat";
constexpr std::string_view kWriteStart = "Запись файла в нормальный вид";
// The stage of the loader, whose share is judged apart from the messages.
constexpr std::string_view kLoadStage = "чтение conv.dat";
// A conv.dat line as the import writes it is about this long, CR LF included.
constexpr double kTypicalTrackLineBytes = 121;
// The loader's share never shows as complete before the load ends.
constexpr double kMostBeforeEnd = 0.99;

}  // namespace

void CliJobHost::ShowStatus(std::string_view message, bool replace) {
  messages_.emplace_back(message);
  if (replace) {
    statusText_ = std::string(message);
  } else {
    statusText_.append("\r\n").append(message);
  }
  if (message.substr(0, kImportProgress.size()) == kImportProgress) {
    stage_ = "чтение файла трека";
    const std::string percent = ToDotDecimal(message.substr(kImportProgress.size()));
    double value = 0;
    if (ParseNumberToken(percent.substr(0, percent.find('%')), value)) fraction_ = value / 100;
  } else if (message == kLoadStart) {
    stage_ = kLoadStage;
    fraction_ = 0;
    eventRuns_ = 0;
  } else if (message == kWriteStart) {
    stage_ = "запись conv.dat";
    fraction_ = 0;
  }
}

void CliJobHost::ProcessPendingEvents() {
  ++eventRuns_;
  if (stage_ == kLoadStage && trackBytes_ > 0) {
    const double expected = static_cast<double>(trackBytes_) / kTypicalTrackLineBytes;
    fraction_ =
        std::min(kMostBeforeEnd, static_cast<double>(eventRuns_) * kEventInterval / expected);
  }
  if (!stage_.empty()) progress_.Show(stage_, fraction_);
}

void CliJobHost::ExpectTrackFile(std::uint64_t bytes) { trackBytes_ = bytes; }

std::string CliJobHost::StatusLines() const {
  std::string lines;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = statusText_.find("\r\n", from);
    lines.append(statusText_, from, end == std::string::npos ? std::string::npos : end - from);
    lines += '\n';
    if (end == std::string::npos) return lines;
    from = end + 2;
  }
}

bool CliJobHost::Showed(std::string_view message) const {
  return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
}

void CliJobHost::ClearMessages() {
  messages_.clear();
  statusText_.clear();
}

}  // namespace velmora

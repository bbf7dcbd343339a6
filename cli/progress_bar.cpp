// The progress bar: one line of the terminal, rewritten in place after a carriage return.
#include "cli/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace velmora {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr const char* kWipeLine = "\r\033[K";

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

bool ProgressBar::IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void ProgressBar::Show(const std::string& stage, double fraction) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && stage == lastStage_ && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  lastStage_ = stage;
  fraction = std::clamp(fraction, 0.0, 1.0);
  const int filled = static_cast<int>(fraction * kBarWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  std::fprintf(stream_, "%s[%s] %3d%% %s", kWipeLine, bar.c_str(), static_cast<int>(fraction * 100),
               stage.c_str());
  std::fflush(stream_);
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (!drawn_) return;
  std::fputs(kWipeLine, stream_);
  std::fflush(stream_);
  drawn_ = false;
}

}  // namespace velmora

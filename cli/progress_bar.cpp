// The progress bar: one line of the terminal, rewritten in place after a carriage return.
#include "cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace velmora {
namespace {

constexpr int kBarWidth = 30;
constexpr int kShortestBar = 5;
constexpr int kUnknownColumns = 80;
// "[", "] ", "100%" and the blank before the stage.
constexpr int kFrameColumns = 8;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr const char* kWipeLine = "\r\033[K";

// The columns a UTF-8 text takes: one per character.
int TextColumns(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The text cut to `columns` characters, never inside one.
std::string CutToColumns(const std::string& text, int columns) {
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == columns) {
      return text.substr(0, i);
    }
  }
  return text;
}

// The width of the terminal now (it may have been resized since the last line).
int TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kUnknownColumns;
}

}  // namespace

std::string ProgressBar::Line(const std::string& stage, double fraction, int columns) {
  const int usable = std::max(0, columns - 1);
  const int stageColumns = TextColumns(stage);
  const int barWidth = std::clamp(usable - kFrameColumns - stageColumns, kShortestBar, kBarWidth);
  fraction = std::clamp(fraction, 0.0, 1.0);
  const int filled = static_cast<int>(fraction * barWidth);
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(barWidth - filled), '.');
  char percent[8];
  std::snprintf(percent, sizeof percent, "] %3d%%", static_cast<int>(fraction * 100));
  line += percent;
  line += ' ';
  line += stage;
  return CutToColumns(line, usable);
}

ProgressBar::ProgressBar(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

bool ProgressBar::IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

void ProgressBar::Show(const std::string& stage, double fraction) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && stage == lastStage_ && now - lastDrawn_ < kRedrawInterval) return;
  lastDrawn_ = now;
  lastStage_ = stage;
  const std::string line = kWipeLine + Line(stage, fraction, TerminalColumns(stream_));
  std::fputs(line.c_str(), stream_);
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

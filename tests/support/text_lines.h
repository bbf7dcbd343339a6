// The lines of a text the program wrote, split at CR LF. A last line without its CR LF is
// marked, so a test that compares the lines of a file also sees a missing line end.
#pragma once

#include <string>
#include <vector>

namespace velmora {

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace velmora

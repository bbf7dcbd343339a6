// Checks on what a job left behind, shared by the tests and the fuzz targets: whether anything
// stands at a path, and whether a message is one of the program's own Russian texts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// True when something, even a broken link, stands at the path.
inline bool SomethingAt(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// True when the text holds a Cyrillic letter in UTF-8: every message of the program has one.
inline bool HasCyrillic(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if ((lead == 0xD0 || lead == 0xD1) && next >= 0x80 && next <= 0xBF) return true;
  }
  return false;
}

}  // namespace velmora

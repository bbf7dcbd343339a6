// Checks on what a job left behind, shared by the tests and the fuzz targets: whether anything
// stands at a path, whether a writer left a temporary file behind, and whether a message is one of
// the program's own Russian texts.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// True when a temporary file of the target at `targetPath` is left in its folder: a name that
// begins with the target's name and a dot and ends with ".tmp".
inline bool TemporaryFileLeft(const std::string& targetPath) {
  const std::filesystem::path target(targetPath);
  const std::string prefix = target.filename().string() + ".";
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
      return true;
    }
  }
  return false;
}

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

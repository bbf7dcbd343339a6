// One key of a settings file at a time, for the tests and fuzz targets: each call reads the
// whole file (and a write replaces it) through the program's own routines, as the window does
// once at its start and once at its end.
#pragma once

#include <string>
#include <string_view>

#include "common/file_layer.h"
#include "common/settings_file.h"

namespace velmora {

// The value text of the key in the section, or the default when the file, the section or the key
// is missing. The value is everything after the "=" up to the line end, cut to 254 characters.
inline std::string ReadSetting(const std::string& filePath, std::string_view section,
                               std::string_view key, std::string_view defaultText) {
  std::string text;
  std::string error;
  if (ReadSettingsText(filePath, text, error) != SettingsRead::kRead) text.clear();
  return SettingValue(text, section, key, defaultText);
}

// Sets the key in the section to the value (carriage returns and line feeds become blanks),
// creating the file, the section or the key when missing; a file the value leaves as it was is
// not written. Gives false when the file could not be read or written.
inline bool WriteSetting(const std::string& filePath, std::string_view section,
                         std::string_view key, std::string_view value,
                         FileLayer& files = SystemFileLayer()) {
  std::string bytes;
  std::string error;
  const SettingsRead read = ReadSettingsText(filePath, bytes, error);
  // A file that exists but cannot be read is never replaced by one made from nothing.
  if (read == SettingsRead::kFailed) return false;
  const std::string updated = WithSetting(bytes, section, key, value);
  if (read == SettingsRead::kRead && updated == bytes) return true;
  return WriteSettingsText(filePath, updated, files);
}

}  // namespace velmora

// Settings file: a private-profile (INI) file, read whole once and written whole once. Section and
// key names match without regard to case; every other line of the file is kept as it stands. A
// file that is rewritten is replaced whole, never left half written; a settings file that is a
// link the user made to a shared file is written through the link, beside the file it leads to.
#pragma once

#include <string>
#include <string_view>

#include "common/file_layer.h"

namespace velmora {

// What a read of the settings file gives.
enum class SettingsRead {
  kRead,     // the file's text is in `text`
  kMissing,  // there is no file: every key takes its default
  kFailed,   // the file is not a regular file or cannot be read: `error` says why, in Russian
};

// Reads the settings file whole, bounded by its size, without blocking on a FIFO in its place.
SettingsRead ReadSettingsText(const std::string& filePath, std::string& text, std::string& error);

// The value text of the key in the section of a settings text, or the default when the section or
// the key is missing. The value is everything after the "=" up to the line end, cut to 254
// characters.
std::string SettingValue(const std::string& text, std::string_view section, std::string_view key,
                         std::string_view defaultText);

// The settings text with the key in the section set to the value (carriage returns and line feeds
// become blanks), the section or the key made when missing; every other line kept as it stands.
std::string WithSetting(const std::string& text, std::string_view section, std::string_view key,
                        std::string_view value);

// Replaces the settings file by the text in one write and one rename; gives false when it could
// not be written, with the reason in `error` when one is given.
bool WriteSettingsText(const std::string& filePath, std::string_view text,
                       FileLayer& files = SystemFileLayer(), std::string* error = nullptr);

}  // namespace velmora

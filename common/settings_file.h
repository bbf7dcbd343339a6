// Settings file: reads and writes one key of a private-profile (INI) file.
// Section and key names match without regard to case; every other line of the file is kept as
// it stands. A file that is rewritten is replaced whole, never left half written.
#pragma once

#include <string>
#include <string_view>

#include "common/file_layer.h"

namespace velmora {

// The value text of the key in the section, or the default when the file, the section or the key
// is missing. The value is everything after the "=" up to the line end, cut to 254 characters.
std::string ReadSetting(const std::string& filePath, std::string_view section, std::string_view key,
                        std::string_view defaultText);

// Sets the key in the section to the value (carriage returns and line feeds become blanks),
// creating the file, the section or the key when missing. Gives false when the file could not be
// written; the callers ignore it, as a failed settings write is not reported.
bool WriteSetting(const std::string& filePath, std::string_view section, std::string_view key,
                  std::string_view value, FileLayer& files = SystemFileLayer());

}  // namespace velmora

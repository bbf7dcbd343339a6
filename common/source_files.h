// Source files: the track files of the program folder that the window lists, by their names'
// bytes, whatever their encoding.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The names of the regular files in the folder (directly or behind a link) whose names end in
// ".txt" in any case, hidden ones (a leading dot) aside, sorted without regard to ASCII case;
// names that are not valid UTF-8 are kept as they are. Anything that is not a regular file is
// left out without being opened.
std::vector<std::string> ListSourceFiles(const std::string& folderPath);

}  // namespace velmora

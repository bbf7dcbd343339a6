// Source files: the folder is read entry by entry; each candidate is looked at with stat, which
// never opens it, so a FIFO or a device among them costs nothing.
#include "common/source_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

namespace velmora {
namespace {

constexpr std::string_view kSourceExtension = ".txt";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasSourceExtension(std::string_view name) {
  if (name.size() <= kSourceExtension.size()) return false;
  const std::string_view end = name.substr(name.size() - kSourceExtension.size());
  return std::equal(end.begin(), end.end(), kSourceExtension.begin(),
                    [](char a, char b) { return AsciiLower(a) == b; });
}

bool CaseBlindLess(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return static_cast<unsigned char>(AsciiLower(c)); };
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) < lower(y); });
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) { return lower(x) < lower(y); });
  return less || (!greater && a < b);  // names equal but for case keep a fixed order
}

}  // namespace

std::vector<std::string> ListSourceFiles(const std::string& folderPath) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(folderPath.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    // Hidden files stay hidden, as in the desktop's own file lists.
    if (name.front() == '.' || !HasSourceExtension(name)) continue;
    struct stat status {};
    std::string path = folderPath;
    path.append("/").append(name);
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
      continue;
    }
    names.push_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end(), CaseBlindLess);
  return names;
}

}  // namespace velmora

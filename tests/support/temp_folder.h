// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes; Path() ends with "/" as the program folder does. Tests, fuzz targets and the
// benchmark all make their folders here, and read and write whole files around the program's
// own file access with the two functions below.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

class TempFolder {
 public:
  // The folder's name begins with "velmora-" and the purpose, as "velmora-bench-".
  explicit TempFolder(std::string_view purpose = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("velmora-" + std::string(purpose) + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary folder " + pattern);
    }
    root_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // A test may have taken the write permission away to make writes fail.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path() const { return root_.string() + "/"; }
  std::string File(std::string_view name) const { return Path() + std::string(name); }

  void Write(std::string_view name, std::string_view bytes) const {
    WriteWholeFile(File(name), bytes);
  }
  std::string Read(std::string_view name) const { return ReadWholeFile(File(name)); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(File(name)); }

 private:
  std::filesystem::path root_;
};

}  // namespace velmora

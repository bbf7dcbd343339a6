// Shared pieces of the fuzz targets: a program folder created once per process, whole-file
// reading and writing that bypasses the program's own file access, and a check that stops the
// fuzzer with a readable reason (libFuzzer then keeps the input that broke the property).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/support/output_checks.h"

namespace velmora {

namespace fuzz {

using ::velmora::HasCyrillic;
using ::velmora::SomethingAt;

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: property broken: %s\n%s\n", file, line, condition, detail.c_str());
  std::abort();
}

// A fresh folder under the temporary folder (TMPDIR), removed when the process ends normally.
// Path() ends with "/", as the program folder does.
class ProgramFolder {
 public:
  explicit ProgramFolder(std::string_view purpose) {
    std::string pattern = (std::filesystem::temp_directory_path() /
                           ("velmora-fuzz-" + std::string(purpose) + "-XXXXXX"))
                              .string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  ~ProgramFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string Path() const { return root_.string() + "/"; }
  std::string File(std::string_view name) const { return Path() + std::string(name); }

 private:
  std::filesystem::path root_;
};

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes as a C string literal, so a broken property shows its input in the log.
inline std::string Quoted(std::string_view bytes, std::size_t limit = 600) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out + "\"";
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                         \
  do {                                                                        \
    if (!(condition)) ::velmora::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)

}  // namespace velmora

// Shared pieces of the fuzz targets: a check that stops the fuzzer with a readable reason
// (libFuzzer then keeps the input that broke the property) and the bytes of an input shown as a
// C string. Each target makes its program folder once per process with the tests' TempFolder.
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
#include "tests/support/temp_folder.h"

namespace velmora {

namespace fuzz {

using ::velmora::HasCyrillic;
using ::velmora::SomethingAt;
using ::velmora::TemporaryFileLeft;

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: property broken: %s\n%s\n", file, line, condition, detail.c_str());
  std::abort();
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

#define FUZZ_CHECK(condition, detail)                                                  \
  do {                                                                                 \
    if (!(condition)) ::velmora::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)

}  // namespace velmora

// The file layer of the system calls themselves.
#include "common/file_layer.h"

#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace velmora {
namespace {

// TemporaryName and IsTemporaryName both build on these three constants. Changing one changes
// which names are recognised, so files left under the older form would no longer match.
constexpr std::size_t kRandomLetters = 12;
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Bits for the rare system without getrandom: not secret, but the name is still created
// exclusively, so a planted name only costs another try.
std::uint64_t FallbackBits(std::size_t index) {
  // The counter keeps calls within one clock tick apart. It is shifted by 8 so that the index,
  // below 12, has the low bits to itself.
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t bits =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(::getpid()) << 32) ^ (counter++ << 8) ^ index;
  // The caller keeps just the lowest byte, so the high bits, where the process number sits, have
  // to be folded down into it.
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  return bits ^ (bits >> 29);
}

}  // namespace

ssize_t FileLayer::Write(const std::string&, int descriptor, std::int64_t, const char* data,
                         std::size_t size) {
  return ::write(descriptor, data, size);
}

int FileLayer::Sync(const std::string&, int descriptor) { return ::fdatasync(descriptor); }

std::string FileLayer::TemporaryName(std::string_view targetName) {
  unsigned char random[kRandomLetters];
  // A short count is treated like a failure, and every byte is then filled again.
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    for (std::size_t i = 0; i < sizeof random; ++i) {
      random[i] = static_cast<unsigned char>(FallbackBits(i));
    }
  }
  std::string name(targetName);
  name += '.';
  // The remainder maps any byte to one of the 62 letters: 65 gives 3, which is D.
  for (const unsigned char byte : random) name += kNameLetters[byte % kNameLetters.size()];
  name += kTemporaryEnd;
  return name;
}

bool IsTemporaryName(std::string_view name) {
  constexpr std::size_t kTail = 1 + kRandomLetters + kTemporaryEnd.size();
  // The tail is 1 + 12 + 4 = 17 characters. Requiring more than that demands a target name in
  // front and keeps the subtractions below from wrapping around.
  if (name.size() <= kTail || name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd) {
    return false;
  }
  const std::string_view letters = name.substr(name.size() - kTail + 1, kRandomLetters);
  return name[name.size() - kTail] == '.' &&
         letters.find_first_not_of(kNameLetters) == std::string_view::npos;
}

FileLayer& SystemFileLayer() {
  static FileLayer system;
  return system;
}

}  // namespace velmora

// The file layer: the operations through which every file the program writes reaches the disk,
// and the choice of the names its temporary files get. The system's own layer serves unless a
// caller hands in another; the tests hand in one that fails as a full disk would, or one whose
// temporary names they know in advance, so that no fault hook lives in the program itself.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class FileLayer {
 public:
  virtual ~FileLayer() = default;

  // Writes up to `size` bytes to `descriptor`, an open file that will become (or is) the file
  // at `targetPath` and already holds `offset` bytes. As ::write: the count written, or -1 with
  // errno set.
  virtual ssize_t Write(const std::string& targetPath, int descriptor, std::int64_t offset,
                        const char* data, std::size_t size);

  // Puts the data written to `descriptor` on the disk. As ::fdatasync: 0, or -1 with errno set.
  virtual int Sync(const std::string& targetPath, int descriptor);

  // A fresh name for a temporary file beside the file named `targetName` (a name, no folder):
  // the target's name, a dot, twelve random letters and digits, and ".tmp". The letters come
  // from the system's random source, so that nobody can plant something at the name beforehand.
  virtual std::string TemporaryName(std::string_view targetName);
};

// Whether `name` (no folder) is one that TemporaryName gives: a name, a dot, twelve letters and
// digits, ".tmp".
bool IsTemporaryName(std::string_view name);

// The layer of the system calls themselves.
FileLayer& SystemFileLayer();

}  // namespace velmora

// The file layer: the two operations through which every file the program writes reaches the
// disk. The system's own layer serves unless a caller hands in another; the tests hand in one
// that fails as a full disk would, so that no fault hook lives in the program itself.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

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
};

// The layer of the system calls themselves.
FileLayer& SystemFileLayer();

}  // namespace velmora

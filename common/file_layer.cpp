// The file layer of the system calls themselves.
#include "common/file_layer.h"

#include <unistd.h>

namespace velmora {

ssize_t FileLayer::Write(const std::string&, int descriptor, std::int64_t, const char* data,
                         std::size_t size) {
  return ::write(descriptor, data, size);
}

int FileLayer::Sync(const std::string&, int descriptor) { return ::fdatasync(descriptor); }

FileLayer& SystemFileLayer() {
  static FileLayer system;
  return system;
}

}  // namespace velmora

// A file layer that fails as a full disk would: a file whose name ends with the given ending
// takes bytes up to `failAtByte` and no more (the write that reaches the limit is cut short, the
// next one fails with ENOSPC), and it cannot be synced, so a file shorter than the limit fails
// when it is committed. Every other file is written as usual.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "common/file_layer.h"

namespace velmora {

class FullDiskFileLayer : public FileLayer {
 public:
  FullDiskFileLayer(std::string fileNameEnding, std::int64_t failAtByte)
      : ending_(std::move(fileNameEnding)), failAtByte_(failAtByte) {}

  ssize_t Write(const std::string& targetPath, int descriptor, std::int64_t offset,
                const char* data, std::size_t size) override {
    if (!Applies(targetPath)) return FileLayer::Write(targetPath, descriptor, offset, data, size);
    const std::int64_t room = failAtByte_ - offset;
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t allowed =
        room < static_cast<std::int64_t>(size) ? static_cast<std::size_t>(room) : size;
    return FileLayer::Write(targetPath, descriptor, offset, data, allowed);
  }

  int Sync(const std::string& targetPath, int descriptor) override {
    if (!Applies(targetPath)) return FileLayer::Sync(targetPath, descriptor);
    errno = ENOSPC;
    return -1;
  }

 private:
  bool Applies(const std::string& path) const {
    return path.size() >= ending_.size() &&
           path.compare(path.size() - ending_.size(), ending_.size(), ending_) == 0;
  }

  std::string ending_;
  std::int64_t failAtByte_;
};

}  // namespace velmora

// Large blocks of memory: anonymous private mappings without a reservation of swap, advised to
// use huge pages.
#include "common/mapped_memory.h"

#include <sys/mman.h>

namespace velmora {

void* ReserveMappedMemory(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only advice: where the system has no huge pages, the block works with ordinary ones.
  ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

void ReleaseMappedMemory(void* block, std::size_t bytes) {
  if (block != nullptr) ::munmap(block, bytes);
}

bool MappedBlock::Reserve(std::size_t bytes) {
  Release();
  block_ = ReserveMappedMemory(bytes);
  if (block_ == nullptr) return false;
  bytes_ = bytes;
  return true;
}

void MappedBlock::Release() {
  ReleaseMappedMemory(block_, bytes_);
  block_ = nullptr;
  bytes_ = 0;
}

}  // namespace velmora

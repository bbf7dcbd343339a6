// Large blocks of memory taken straight from the system: address space that is only reserved
// (no memory is committed before a page is first written, so a block sized for a file of
// 100 GiB costs nothing until it is filled) and, where the system offers them, backed by huge
// pages, so that filling a table of hundreds of megabytes takes a few hundred page faults
// instead of tens of thousands.
#pragma once

#include <cstddef>
#include <new>

namespace velmora {

// Reserves `bytes` of zeroed memory; nullptr when the address space cannot be had.
void* ReserveMappedMemory(std::size_t bytes);
// Gives back a block of ReserveMappedMemory with the same size.
void ReleaseMappedMemory(void* block, std::size_t bytes);

// A block of ReserveMappedMemory, owned.
class MappedBlock {
 public:
  MappedBlock() = default;
  ~MappedBlock() { Release(); }
  MappedBlock(const MappedBlock&) = delete;
  MappedBlock& operator=(const MappedBlock&) = delete;

  // False when the address space cannot be had; the old block is let go first in any case.
  bool Reserve(std::size_t bytes);
  void Release();
  char* Data() const { return static_cast<char*>(block_); }

 private:
  void* block_ = nullptr;
  std::size_t bytes_ = 0;
};

// An allocator of ReserveMappedMemory blocks for the large tables: a vector that reserves for
// the most it may need holds only the pages it has filled. Small requests take the usual heap.
template <typename T>
class MappedAllocator {
 public:
  using value_type = T;
  // Below this a block of its own is not worth a system call.
  static constexpr std::size_t kSmallestMapped = std::size_t{1} << 20;

  MappedAllocator() = default;
  template <typename U>
  MappedAllocator(const MappedAllocator<U>&) {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kSmallestMapped) return static_cast<T*>(::operator new(bytes));
    void* block = ReserveMappedMemory(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kSmallestMapped) {
      ::operator delete(block);
    } else {
      ReleaseMappedMemory(block, bytes);
    }
  }
  template <typename U>
  bool operator==(const MappedAllocator<U>&) const {
    return true;
  }
};

}  // namespace velmora

// Pre-faulting of fresh memory on a helper thread, a bounded distance ahead of the job.
#include "common/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace velmora {

void Prefault::Start(char* block, std::size_t bytes) {
  Stop();
#ifdef MADV_POPULATE_WRITE
  if (block == nullptr || bytes == 0) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // madvise takes whole pages: the start is rounded up to one (the block's first page is the
  // job's to fault).
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(block) + bytes;
  if (start >= end) return;
  block_ = reinterpret_cast<char*>(start);
  bytes_ = end - start;
  filled_ = 0;
  stopping_ = false;
  helper_ = std::thread([this] { Run(); });
#else
  (void)block;
  (void)bytes;
#endif
}

void Prefault::Filled(std::size_t filled) {
  if (!helper_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    filled_ = filled;
  }
  moved_.notify_one();
}

void Prefault::Stop() {
  if (!helper_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  moved_.notify_one();
  helper_.join();
}

void Prefault::Run() {
#ifdef MADV_POPULATE_WRITE
  std::size_t done = 0;
  while (done < bytes_) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      moved_.wait(lock, [&] { return stopping_ || done < filled_ + kLead; });
      if (stopping_) return;
    }
    const std::size_t step = std::min(kStep, bytes_ - done);
    // The last step may end inside a page, which madvise takes whole: the page is the block's
    // own, a mapping being whole pages. A failure (no memory, no such advice) ends the helper.
    if (::madvise(block_ + done, step, MADV_POPULATE_WRITE) != 0) return;
    done += step;
  }
#endif
}

}  // namespace velmora

// Pre-faulting: a helper thread that takes the pages of a block of fresh memory from the system
// a little ahead of the job that fills it, so that the job, on the window thread, seldom waits
// for a first-touch page fault. The helper only asks for pages (MADV_POPULATE_WRITE, which never
// changes what the memory holds), never reads or writes the block, and keeps at most kLead bytes
// ahead of what the job says it has filled, so that memory is never taken for data that may not
// come. Where the system cannot populate, the job takes its faults itself, as without the helper.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace velmora {

class Prefault {
 public:
  static constexpr std::size_t kLead = std::size_t{64} << 20;
  static constexpr std::size_t kStep = std::size_t{4} << 20;

  Prefault() = default;
  ~Prefault() { Stop(); }
  Prefault(const Prefault&) = delete;
  Prefault& operator=(const Prefault&) = delete;

  // Starts the helper on [block, block + bytes); a block already being pre-faulted is let go.
  void Start(char* block, std::size_t bytes);
  // The job has filled the block up to `filled` bytes from its start.
  void Filled(std::size_t filled);
  // Ends the helper and waits for it; the block may then be let go.
  void Stop();

 private:
  void Run();

  std::thread helper_;
  std::mutex mutex_;
  std::condition_variable moved_;
  char* block_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t filled_ = 0;
  bool stopping_ = false;
};

}  // namespace velmora

// Independent jobs on worker threads, their results taken in the jobs' order: job i runs whole on
// one worker, and the caller's thread receives result 0, then 1, and so on, whatever the order in
// which the workers finish. Workers run at most a few jobs ahead of the one the caller waits for,
// so that the results held stay few. Each worker has a number (0 to threads - 1), through which
// a job reaches state of that worker's own.
#pragma once

#include <sched.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmora {

// The processors this process may run on (at least one).
inline int ProcessorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int count = 0;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) count = CPU_COUNT(&allowed);
  if (count < 1) count = static_cast<int>(std::thread::hardware_concurrency());
  return count < 1 ? 1 : count;
}

template <typename Result>
class OrderedJobs {
 public:
  using Job = std::function<Result(std::size_t job, int worker)>;
  // Takes each result in order; false stops the run: no job starts after it.
  using Taker = std::function<bool(std::size_t job, Result&& result)>;

  // How many jobs beyond the one awaited each worker may take on.
  static constexpr std::size_t kAheadPerWorker = 2;

  // Runs jobs 0 to count - 1 on `threads` workers (at least one) and gives their results to
  // `take` on the calling thread. False when `take` stopped the run. An exception of a job is
  // thrown again here, once every worker has stopped.
  static bool Run(std::size_t count, int threads, const Job& job, const Taker& take) {
    OrderedJobs run(count, threads < 1 ? 1 : threads, job);
    return run.TakeAll(take);
  }

 private:
  OrderedJobs(std::size_t count, int threads, const Job& job)
      : count_(count), window_(kAheadPerWorker * static_cast<std::size_t>(threads) + 1), job_(job) {
    for (int worker = 0; worker < threads; ++worker) {
      workers_.emplace_back([this, worker] { Work(worker); });
    }
  }

  ~OrderedJobs() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  void Work(int worker) {
    while (true) {
      std::size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock,
                      [this] { return stopped_ || next_ >= count_ || next_ < taken_ + window_; });
        if (stopped_ || next_ >= count_) return;
        index = next_++;
        if (ready_.size() < next_ - taken_) ready_.resize(next_ - taken_);
      }
      std::optional<Result> result;
      std::exception_ptr failure;
      try {
        result.emplace(job_(index, worker));
      } catch (...) {
        failure = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (failure) {
          if (!failure_) failure_ = failure;
          stopped_ = true;
        } else {
          ready_[index - taken_] = std::move(result);
        }
      }
      changed_.notify_all();
    }
  }

  bool TakeAll(const Taker& take) {
    while (true) {
      std::optional<Result> result;
      std::size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] {
          return failure_ || taken_ >= count_ || (!ready_.empty() && ready_.front().has_value());
        });
        if (failure_) break;
        if (taken_ >= count_) return true;
        result = std::move(ready_.front());
        ready_.pop_front();
        index = taken_++;
      }
      changed_.notify_all();
      if (!take(index, std::move(*result))) {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        return false;
      }
    }
    std::exception_ptr failure;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
      failure = failure_;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    std::rethrow_exception(failure);
  }

  const std::size_t count_;
  const std::size_t window_;  // jobs started but not yet taken, at most
  const Job& job_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;                     // the next job to start
  std::size_t taken_ = 0;                    // results taken so far
  std::deque<std::optional<Result>> ready_;  // results of jobs taken_ on, as they come
  bool stopped_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

}  // namespace velmora

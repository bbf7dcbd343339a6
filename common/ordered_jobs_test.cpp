// Jobs on workers, results in order: whatever the workers' number and the order they finish in,
// the results come in the jobs' order, a stop starts no further job, and a job's exception
// reaches the caller.
#include "common/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// A job whose time varies, so that later jobs often finish first.
std::string SlowJob(std::size_t job, int worker, std::atomic<int>& running,
                    std::atomic<int>& mostRunning, std::atomic<int>& badWorker, int threads) {
  const int now = ++running;
  int most = mostRunning.load();
  while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
  }
  if (worker < 0 || worker >= threads) ++badWorker;
  std::this_thread::sleep_for(std::chrono::microseconds((job * 7919) % 13 * 100));
  --running;
  return "job " + std::to_string(job);
}

TEST(OrderedJobsTest, ResultsComeInTheJobsOrderWhateverTheWorkers) {
  for (const int threads : {1, 3, 8}) {
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    std::atomic<int> badWorker{0};
    std::vector<std::string> taken;
    const bool done = OrderedJobs<std::string>::Run(
        60, threads,
        [&](std::size_t job, int worker) {
          return SlowJob(job, worker, running, mostRunning, badWorker, threads);
        },
        [&](std::size_t job, std::string&& result) {
          EXPECT_EQ(taken.size(), job);
          taken.push_back(result);
          return true;
        });
    EXPECT_TRUE(done);
    ASSERT_EQ(60U, taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ("job " + std::to_string(i), taken[i]);
    EXPECT_EQ(0, badWorker.load());
    EXPECT_LE(mostRunning.load(), threads);
  }
}

TEST(OrderedJobsTest, AStopStartsNoFurtherJobAndNoJobsIsDone) {
  std::atomic<std::size_t> started{0};
  std::size_t takenCount = 0;
  const bool done = OrderedJobs<int>::Run(
      1000, 4,
      [&](std::size_t job, int) {
        ++started;
        return static_cast<int>(job);
      },
      [&](std::size_t, int&&) { return ++takenCount < 5; });
  EXPECT_FALSE(done);
  EXPECT_EQ(5U, takenCount);
  // The workers run only a few jobs ahead of the one taken.
  EXPECT_LE(started.load(), 5 + OrderedJobs<int>::kAheadPerWorker * 4 + 1);
  EXPECT_TRUE(OrderedJobs<int>::Run(
      0, 4, [](std::size_t, int) { return 0; }, [](std::size_t, int&&) { return false; }));
}

TEST(OrderedJobsTest, AJobsExceptionReachesTheCaller) {
  std::size_t takenCount = 0;
  EXPECT_THROW(OrderedJobs<int>::Run(
                   50, 8,
                   [](std::size_t job, int) {
                     if (job == 20) throw std::runtime_error("no memory");
                     return 0;
                   },
                   [&](std::size_t, int&&) {
                     ++takenCount;
                     return true;
                   }),
               std::runtime_error);
  EXPECT_LE(takenCount, 20U);
}

}  // namespace
}  // namespace velmora

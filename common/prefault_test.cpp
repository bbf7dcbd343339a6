// Tests of the pre-faulting helper and the large blocks: the helper never changes what the job
// writes and stops at once when asked; a vector reserves far more than it fills.
#include "common/prefault.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/mapped_memory.h"

namespace velmora {
namespace {

TEST(PrefaultTest, TheJobsBytesStayWhatItWrote) {
  constexpr std::size_t kBytes = std::size_t{96} << 20;
  MappedBlock block;
  ASSERT_TRUE(block.Reserve(kBytes));
  Prefault prefault;
  prefault.Start(block.Data(), kBytes);
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  for (std::size_t at = 0; at < kBytes; at += kChunk) {
    for (std::size_t i = at; i < at + kChunk; i += 512) {
      block.Data()[i] = static_cast<char>(i / 512 % 251 + 1);
    }
    prefault.Filled(at + kChunk);
  }
  prefault.Stop();
  for (std::size_t i = 0; i < kBytes; i += 512) {
    ASSERT_EQ(static_cast<char>(i / 512 % 251 + 1), block.Data()[i]) << i;
    ASSERT_EQ(0, block.Data()[i + 1]) << i + 1;  // fresh memory reads as zeros
  }
}

TEST(PrefaultTest, StopsAtOnceAndMayBeStartedAgain) {
  MappedBlock block;
  ASSERT_TRUE(block.Reserve(std::size_t{1} << 30));
  Prefault prefault;
  prefault.Stop();  // nothing started
  prefault.Start(block.Data(), block.Size());
  prefault.Stop();  // long before the gigabyte could be taken
  prefault.Start(block.Data(), std::size_t{8} << 20);
  prefault.Filled(std::size_t{8} << 20);
}

TEST(MappedAllocatorTest, AVectorReservedForFarMoreThanItHoldsWorks) {
  // Address space for 4 GB of numbers; only the pages that are filled are taken.
  std::vector<std::uint64_t, MappedAllocator<std::uint64_t>> values;
  values.reserve(std::size_t{500} << 20);
  for (std::uint64_t i = 0; i < 1000000; ++i) values.push_back(i * 3);
  values.resize(3000000);  // grows within the reservation
  EXPECT_EQ(std::uint64_t{2999997}, values[999999]);
  EXPECT_EQ(std::uint64_t{0}, values[2999999]);
  std::vector<std::uint64_t, MappedAllocator<std::uint64_t>> small(10, 7);  // the usual heap
  EXPECT_EQ(std::uint64_t{7}, small[9]);
}

}  // namespace
}  // namespace velmora

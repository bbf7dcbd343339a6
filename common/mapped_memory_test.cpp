// Tests of the large blocks: a vector reserves far more address space than it fills, and only
// what it fills is taken.
#include "common/mapped_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {
namespace {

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

// The made-up group reads as the program reads a public group file: every set whole, checksums
// right, the kinds of orbit by their mean motion.
#include "tests/support/element_sets.h"

#include <gtest/gtest.h>

#include "orbit/element_set_reader.h"

namespace velmora {
namespace {

TEST(ElementSetsTest, TheGroupReadsWholeWithItsChecksums) {
  const std::string text = element_sets::GroupTleText(100, 2027, 1.5);
  const ElementSetsRead read = ParseElementSets(text, "group.tle");
  ASSERT_EQ(ElementFileStatus::kRead, read.status);
  EXPECT_EQ(ElementFormat::kTle, read.format);
  EXPECT_TRUE(read.faults.empty()) << read.faults.front();
  ASSERT_EQ(100U, read.sets.size());
  int low = 0;
  int deep = 0;
  for (int i = 0; i < 100; ++i) {
    const ElementSet& set = read.sets[static_cast<std::size_t>(i)].elements;
    const element_sets::TleSet made = element_sets::GroupSet(i, 2027, 1.5);
    EXPECT_EQ(made.name, set.name);
    EXPECT_EQ(made.catalogNumber, set.catalog_number);
    EXPECT_EQ(2027, set.epoch_year);
    EXPECT_DOUBLE_EQ(1.5, set.epoch_day);
    EXPECT_NEAR(made.eccentricity, set.eccentricity, 1e-7);
    EXPECT_NEAR(made.meanMotion, set.mean_motion, 1e-8);
    EXPECT_NEAR(made.bstar, set.bstar, 1e-9 + made.bstar * 1e-4);
    if (set.mean_motion > 6.4) ++low;   // periods under 225 minutes
    if (set.mean_motion < 6.4) ++deep;  // the model's deep-space terms
  }
  EXPECT_EQ(60, low);
  EXPECT_EQ(40, deep);
}

TEST(ElementSetsTest, ChecksumsCountDigitsAndMinusSigns) {
  EXPECT_EQ(7, element_sets::TleChecksum(
                   "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"));
  EXPECT_EQ(7, element_sets::TleChecksum(
                   "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927"));
}

}  // namespace
}  // namespace velmora

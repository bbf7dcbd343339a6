// Tests of the conv.dat field formatters: the same text as the general patterned writing, which
// the number text tests hold to the digit-by-digit way.
#include "track/conv_dat_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/number_text.h"

namespace velmora {

namespace {

const double kInfinity = std::numeric_limits<double>::infinity();

std::string Bits(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
  return text;
}

// The quick writers of the conv.dat fields against FormatNumberInto, which the tests above hold
// to the digit-by-digit way.
template <int kDecimals, typename Number>
void ExpectFixedMatchesGeneral(Number value) {
  char fixed[kMaxFormattedLength];
  char general[kMaxFormattedLength];
  const std::string fixedText(fixed, FormatFixedInto<kDecimals>(fixed, value));
  const std::string generalText(general,
                                FormatNumberInto(general, value, NumberPattern{1, kDecimals}));
  ASSERT_EQ(generalText, fixedText) << Bits(value) << " decimals " << kDecimals;
}

void ExpectFixedMatchesGeneral(double value) {
  ExpectFixedMatchesGeneral<3>(value);
  ExpectFixedMatchesGeneral<4>(value);
  ExpectFixedMatchesGeneral<3>(static_cast<float>(value));
  ExpectFixedMatchesGeneral<4>(static_cast<float>(value));
}

TEST(FormatFixedIntoTest, MatchesFormatNumberInto) {
  const double kLargest = std::numeric_limits<double>::max();
  const double kEdgeCases[] = {0.0,
                               -0.0,
                               -0.00004,
                               -0.0004999,
                               -0.0005,
                               0.00005,
                               99999999.99994,
                               99999999.99996,
                               -99999999.9995,
                               1e8,
                               1e15,
                               kLargest,
                               -kLargest,
                               kInfinity,
                               -kInfinity,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::denorm_min()};
  for (const double value : kEdgeCases) {
    ExpectFixedMatchesGeneral(value);
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> degrees(-400.0, 400.0);
  std::uniform_int_distribution<int> exponent(-8, 12);
  for (int i = 0; i < 3000000; ++i) {
    double value = degrees(random);
    switch (i % 5) {
      case 1:  // near the ties of the third and of the fourth decimal
        value =
            (std::round(value * 1e3) + 0.5) / 1e3 + (static_cast<int>(random() % 9) - 4) * 1e-14;
        break;
      case 2:
        value =
            (std::round(value * 1e4) + 0.5) / 1e4 + (static_cast<int>(random() % 9) - 4) * 1e-14;
        break;
      case 3:  // from far below the last decimal (negative values that round to zero) to 10^12
        value *= std::pow(10.0, exponent(random));
        break;
      case 4:  // the short decimals of a source file
        value = std::round(value * 1e6) / 1e6;
        break;
    }
    ExpectFixedMatchesGeneral(value);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(FormatFixedIntoTest, MatchesOnExactTies) {
  for (int n = -200000; n <= 200000; ++n) {
    for (const double unit : {1e3, 1e4}) {
      const double tie = (n + 0.5) / unit;
      for (const double value :
           {tie, std::nextafter(tie, -kInfinity), std::nextafter(tie, kInfinity)}) {
        ExpectFixedMatchesGeneral(value);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(FormatWholeIntoTest, MatchesFormatNumberInto) {
  std::vector<int> values = {0,
                             -1,
                             9,
                             10,
                             -32768,
                             32767,
                             99999999,
                             100000000,
                             -99999999,
                             -100000000,
                             std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max()};
  for (const int power :
       {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000}) {
    for (const int value : {power - 1, power, -power, 1 - power}) values.push_back(value);
  }
  std::mt19937 random(11);
  for (int i = 0; i < 200000; ++i) values.push_back(static_cast<int>(random()));
  for (const int value : values) {
    char whole[kMaxFormattedLength];
    char general[kMaxFormattedLength];
    const std::string wholeText(whole, FormatWholeInto(whole, value));
    const std::string generalText(general, FormatNumberInto(general, value, NumberPattern{1, 0}));
    ASSERT_EQ(generalText, wholeText) << value;
  }
}

}  // namespace

}  // namespace velmora

// Tests of the number text conversions. Reference values of reading come from the C library's
// strtod (correctly rounded in glibc), those of the printed decimal from printf's "%.14e".
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace velmora {

namespace {

const double kInfinity = std::numeric_limits<double>::infinity();

// The double nearest to the value rounded to 15 significant digits, by the C library.
double RoundedTo15Digits(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", value);
  return std::strtod(text, nullptr) + 0.0;  // no negative zero
}

std::string Bits(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
  return text;
}

TEST(ParseNumberTest, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {" 12.5", 12.5},
      {"1 2 3", 123},
      {"55,5", 55},
      {"1.5.5", 1.5},
      {"abc", 0},
      {"", 0},
      {"-5e-1", -0.5},
      {"\t-\n1 7 0 . 0 0 0 0", -170},
      {"+.25", 0.25},
      {"-.5x", -0.5},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"1D3", 1000},
      {"1d-3", 0.001},
      {"2E+2", 200},
      {"2 E - 2", 0.02},
      {"7E", 7},
      {"7E+", 7},
      {"7Ex", 7},
      {"1e5e5", 1e5},
      {"  3 apples", 3},
      {"007", 7},
      {"0.000001234", 1.234e-6},
      {"&HFF", 255},
      {"&hff", 255},
      {"& H 1 0", 16},
      {"&O17", 15},
      {"&o777", 511},
      {"&O8", 0},
      {"&HFFFFFFFFFFFFFFFFF", 295147905179352825855.0},
      {"&O1777777777777777777777", 18446744073709551615.0},
      {"&H", 0},
      {"&", 0},
      {"&X1", 0},
      {"-&H10", 0},
      {"1E400", kInfinity},
      {"-1E400", -kInfinity},
      {"1E99999999999999999999999", kInfinity},
      {"1E-400", 0},
      {"4.9406564584124654E-324", 4.9406564584124654E-324},
      {"2.4703282292062328E-324", 4.9406564584124654E-324},
      {"1.7976931348623158E308", 1.7976931348623157E308},
      {"9007199254740993", 9007199254740992.0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"0.1", 0.1},
      {"1e22", 1e22},
      {"1e23", 1e23},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ParseNumber(c.text)) << '"' << c.text << '"';
  }
}

TEST(ParseNumberTest, NegativeZeroReadsAsZero) {
  EXPECT_FALSE(std::signbit(ParseNumber("-0")));
  EXPECT_FALSE(std::signbit(ParseNumber("-1e-999")));
}

TEST(ParseNumberTest, MatchesTheLibraryOnRandomDecimals) {
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<int> digitCount(1, 25);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-330, 310);
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    const int digits = digitCount(random);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    if (random() % 2) text += "e" + std::to_string(exponent(random) % (i % 3 == 0 ? 30 : 400));
    const double expected = std::strtod(text.c_str(), nullptr) + 0.0;  // no negative zero
    ASSERT_EQ(Bits(expected), Bits(ParseNumber(text))) << text;
    double token = 0;
    if (std::isfinite(expected)) {
      ASSERT_TRUE(ParseNumberToken(text, token)) << text;
      ASSERT_EQ(Bits(expected), Bits(token)) << text;
    }
  }
}

// Halfway cases and long inputs need every digit: the nearest double turns on the last one.
TEST(ParseNumberTest, LongInputsAreCorrectlyRounded) {
  // Exactly halfway between 1 and the next double, then a hair above and below it.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(1.0, ParseNumber(half));
  EXPECT_EQ(std::nextafter(1.0, 2.0), ParseNumber(half + std::string(3000, '0') + "1"));
  EXPECT_EQ(1.0, ParseNumber("1.000000000000000111022302462515654042363166809082031249999"));

  const std::string manyDigits = std::string(5000, '9') + "e-5000";
  EXPECT_EQ(std::strtod(manyDigits.c_str(), nullptr), ParseNumber(manyDigits));
  const std::string manyZeros = "0." + std::string(4000, '0') + "15e4001";
  EXPECT_EQ(1.5, ParseNumber(manyZeros));
  EXPECT_EQ(2.5, ParseNumber("2.5" + std::string(100000, '0')));
}

TEST(ParseNumberTokenTest, AcceptsOnlyOneWholeFiniteNumber) {
  struct Case {
    const char* token;
    double expected;
  };
  const Case accepted[] = {
      {"2012", 2012},   {"10.000", 10}, {"-170.0000", -170},      {"100.000", 100},   {"+5", 5},
      {".5", 0.5},      {"5.", 5},      {"1.5E3", 1500},          {"1.5e-3", 0.0015}, {"2D2", 200},
      {"-2d-2", -0.02}, {"0", 0},       {"-170.1234", -170.1234},
  };
  for (const Case& c : accepted) {
    double value = -1;
    EXPECT_TRUE(ParseNumberToken(c.token, value)) << c.token;
    EXPECT_EQ(c.expected, value) << c.token;
  }
  const char* const rejected[] = {"",    " 1", "1 ", "1.5.5", "abc",   "-",    ".",   "1e",
                                  "1e+", "e5", "1x", "--1",   "1E400", "&H10", "1,5", "0x10"};
  for (const char* token : rejected) {
    double value = 42;
    EXPECT_FALSE(ParseNumberToken(token, value)) << '"' << token << '"';
    EXPECT_EQ(42, value) << token;
  }
}

TEST(ParseNumberTokenTest, TellsANumberBeyondTheDoubleFromNoNumber) {
  for (const char* token : {"1E400", "-1e400",
                            "1"
                            "000000000000000000000e300"}) {
    EXPECT_TRUE(IsNumberBeyondDouble(token)) << token;
  }
  for (const char* token : {"1e308", "1e-400", "abc", "1e", "1E400x", ""}) {
    EXPECT_FALSE(IsNumberBeyondDouble(token)) << token;
  }
}

TEST(NumberTextTest, WritesThePlainForm) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {100, " 100"},
      {-3, "-3"},
      {0, " 0"},
      {-0.0, " 0"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {55.5, " 55.5"},
      {1, " 1"},
      {0.1, " .1"},
      {1.0 / 3, " .333333333333333"},
      {2.0 / 3, " .666666666666667"},
      {123456.789, " 123456.789"},
      {0.0001, " .0001"},
      {0.00012345, " .00012345"},
      {0.00001, " 1E-05"},
      {-0.000015, "-1.5E-05"},
      {999999999999999, " 999999999999999"},
      {999999999999999.4, " 999999999999999"},
      {999999999999999.5, " 1E+15"},
      {1e15, " 1E+15"},
      {1.5e16, " 1.5E+16"},
      {-2.5e20, "-2.5E+20"},
      {1e100, " 1E+100"},
      {1.7976931348623157e308, " 1.79769313486232E+308"},
      {4.9406564584124654e-324, " 4.94065645841247E-324"},
      {0.1 + 0.2, " .3"},
      {kInfinity, " 1E+309"},
      {-kInfinity, "-1E+309"},
      {std::nan(""), " nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, NumberText(c.value)) << Bits(c.value);
  }
}

TEST(NumberTextTest, WritesIntegers) {
  EXPECT_EQ(" 0", NumberText(0));
  EXPECT_EQ(" 3153600", NumberText(3153600));
  EXPECT_EQ("-42", NumberText(-42));
  EXPECT_EQ(" 2147483647", NumberText(std::numeric_limits<int>::max()));
  EXPECT_EQ("-2147483648", NumberText(std::numeric_limits<int>::min()));
}

TEST(NumberTextTest, ReadsBackAsTheValueRoundedTo15Digits) {
  std::mt19937_64 random(777);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-20, 20);
  for (int i = 0; i < 300000; ++i) {
    double value;
    if (i % 4 == 0) {
      std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
    } else {
      value = mantissa(random) * std::pow(10.0, exponent(random));
      if (i % 3 == 0) value = -value;
      if (i % 5 == 0) value = std::round(value * 1000) / 1000;
    }
    const std::string text = NumberText(value);
    ASSERT_EQ(Bits(RoundedTo15Digits(value)), Bits(ParseNumber(text))) << text;
    ASSERT_EQ(value < 0 ? '-' : ' ', text[0]) << text;
    const std::size_t e = text.find('E');
    const std::string mantissaText = text.substr(1, e == std::string::npos ? e : e - 1);
    if (value != 0) {
      ASSERT_NE('0', mantissaText[0]) << text;
    }
    if (mantissaText.find('.') != std::string::npos) {
      ASSERT_NE('0', mantissaText.back()) << text;
    }
  }
}

TEST(FormatNumberTest, RoundsByThePattern) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {5, "00", "05"},
      {123, "00", "123"},
      {7, "0", "7"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.25, "0.0", "0.3"},
      {-0.25, "0.0", "-0.3"},
      {0.5, "00.000", "00.500"},
      {-7.5, "0.00", "-7.50"},
      {1.00005, "0.0000", "1.0001"},
      {1.005, "0.00", "1.01"},  // 1.00499999999999989... prints as 1.005 and rounds up
      {2.675, "0.00", "2.68"},
      {-170.1234, "0.0000", "-170.1234"},
      {59.9996, "00.000", "60.000"},
      {9.99995, "0.0000", "10.0000"},
      {0.4, "0", "0"},
      {-0.4, "0", "0"},
      {-0.00001, "0.0000", "0.0000"},
      {-0.00005, "0.0000", "-0.0001"},
      {0.00004999, "0.0000", "0.0000"},
      {0, "00.000", "00.000"},
      {-0.0, "0.00", "0.00"},
      {1e20, "0.0", "100000000000000000000.0"},
      {123456789012345678.0, "0", "123456789012346000"},
      {0.5, ".00", ".50"},
      {12.5, ".00", "12.50"},
      {3.14159, "", "3"},
      {kInfinity, "0.00", "inf"},
      {-kInfinity, "0", "-inf"},
      {std::nan(""), "0.0", "nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FormatNumber(c.value, c.pattern)) << Bits(c.value) << " " << c.pattern;
  }
}

TEST(FormatNumberTest, SinglesRoundTheirSevenDigitDecimal) {
  struct Case {
    float value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {12.5f, "00.000", "12.500"},
      {0.15f, "0.0", "0.2"},  // 0.150000006 as a single, 0.15 as seven digits: a half, up
      {0.35f, "0.0", "0.4"},  // 0.349999994 as a single, 0.35 as seven digits
      {2.5f, "0", "3"},
      {-2.5f, "0", "-3"},
      {59.99999f, "00.000", "60.000"},
      {1.0f / 3, "0.0000000000", "0.3333333000"},
      {3.4028235e38f, "0", "340282300000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FormatNumber(c.value, c.pattern)) << c.value << " " << c.pattern;
  }
}

TEST(FormatNumberTest, WritesIntegers) {
  EXPECT_EQ("05", FormatNumber(5, "00"));
  EXPECT_EQ("2012", FormatNumber(2012, "0"));
  EXPECT_EQ("-07", FormatNumber(-7, "00"));
  EXPECT_EQ("-07.00", FormatNumber(-7, "00.00"));
  EXPECT_EQ("0", FormatNumber(0, "0"));
  EXPECT_EQ("-2147483648", FormatNumber(std::numeric_limits<int>::min(), "0"));
}

TEST(FormatNumberTest, LongPatternsStayWithinTheBuffer) {
  const std::string zeros(1000, '0');
  const NumberPattern pattern = ParsePattern(zeros + "." + zeros);
  char buffer[kMaxFormattedLength];
  const char* end = FormatNumberInto(buffer, -1.7976931348623157e308, pattern);
  EXPECT_LE(end - buffer, kMaxFormattedLength);
  end = FormatNumberInto(buffer, -std::numeric_limits<int>::max(), pattern);
  EXPECT_LE(end - buffer, kMaxFormattedLength);
  EXPECT_EQ(1, ParsePattern("0").minIntegerDigits);
  EXPECT_EQ(2, ParsePattern("00.000").minIntegerDigits);
  EXPECT_EQ(3, ParsePattern("00.000").decimals);
}

// The shortcut must give the text of the digit-by-digit way on every value, ties included.
void ExpectFastMatchesSlow(double value, NumberPattern pattern) {
  char fast[kMaxFormattedLength];
  char slow[kMaxFormattedLength];
  const std::string fastText(fast, FormatNumberInto(fast, value, pattern));
  const std::string slowText(slow, number_text_detail::FormatNumberSlow(slow, value, pattern));
  ASSERT_EQ(slowText, fastText) << Bits(value) << " decimals " << pattern.decimals;
}

void ExpectFastMatchesSlow(float value, NumberPattern pattern) {
  char fast[kMaxFormattedLength];
  char slow[kMaxFormattedLength];
  const std::string fastText(fast, FormatNumberInto(fast, value, pattern));
  const std::string slowText(slow, number_text_detail::FormatNumberSlow(slow, value, pattern));
  ASSERT_EQ(slowText, fastText) << Bits(value) << " decimals " << pattern.decimals;
}

TEST(FormatNumberIntoTest, ShortcutMatchesTheDigitByDigitWay) {
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> uniform(-400.0, 400.0);
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_int_distribution<int> exponent(-12, 16);
  for (int i = 0; i < 2000000; ++i) {
    const NumberPattern pattern{1 + i % 2, decimals(random)};
    double value = uniform(random);
    switch (i % 4) {
      case 1:  // values near ties of the pattern's last decimal
        value =
            (std::round(value * 1e4) + 0.5) / 1e4 + (static_cast<int>(random() % 7) - 3) * 1e-13;
        break;
      case 2:
        value *= std::pow(10.0, exponent(random));
        break;
      case 3:  // short decimals as a file holds them
        value = std::round(value * 1e4) / 1e4;
        break;
    }
    ExpectFastMatchesSlow(value, pattern);
    if (::testing::Test::HasFatalFailure()) return;
    ExpectFastMatchesSlow(static_cast<float>(value), pattern);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(FormatNumberIntoTest, ShortcutMatchesOnExactTies) {
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const NumberPattern pattern{1, decimals};
    for (int n = -20000; n <= 20000; ++n) {
      const double tie = (n + 0.5) / std::pow(10.0, decimals);
      for (const double value :
           {tie, std::nextafter(tie, -kInfinity), std::nextafter(tie, kInfinity)}) {
        ExpectFastMatchesSlow(value, pattern);
        if (::testing::Test::HasFatalFailure()) return;
        ExpectFastMatchesSlow(static_cast<float>(value), pattern);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(ToDotDecimalTest, ReplacesEveryComma) {
  EXPECT_EQ("55.5", ToDotDecimal("55,5"));
  EXPECT_EQ("1.2.3", ToDotDecimal("1,2,3"));
  EXPECT_EQ("", ToDotDecimal(""));
  EXPECT_EQ(55.5, ParseNumber(ToDotDecimal("55,5")));
}

}  // namespace

}  // namespace velmora

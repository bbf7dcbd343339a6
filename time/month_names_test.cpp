// Tests of the month abbreviations.
#include "time/month_names.h"

#include <gtest/gtest.h>

namespace velmora {

namespace {

TEST(MonthNamesTest, TableAndLookup) {
  const char* const expected[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(expected[month - 1], MonthNames[month - 1]) << month;
    EXPECT_EQ(expected[month - 1], MonthAbbreviation(month)) << month;
    EXPECT_EQ(month, MonthNumber(expected[month - 1])) << month;
  }
}

TEST(MonthNamesTest, LookupIsExactAndCaseSensitive) {
  for (const char* text : {"JUN", "jun", "June", "Ju", " Jun", "Jun ", "", "???"}) {
    EXPECT_EQ(0, MonthNumber(text)) << '"' << text << '"';
  }
}

TEST(MonthNamesTest, MonthWithoutAbbreviationPrintsQuestionMarks) {
  for (int month : {0, 13, -1, 32767}) EXPECT_EQ("???", MonthAbbreviation(month)) << month;
}

}  // namespace

}  // namespace velmora

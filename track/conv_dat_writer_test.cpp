// Tests of the writer of conv.dat: the column layout of a line.
#include "track/conv_dat_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/conv_dat_lines.h"

namespace velmora {

namespace {

TEST(TrackLineTest, FieldsStartAtTheNextZoneThatLeavesABlank) {
  struct Case {
    TrackPoint point;
    std::string line;  // laid out by hand
  };
  const Case cases[] = {
      {{1, 6, 2012, 0, 0, 10.0f, -170.0, 60.0, 100.0},
       ConvDatFixtureLine({1, 6, 2012, 0, 0, 10.0, -170.0, 60.0, 100.0})},
      // A 16-character longitude pushes the latitude to column 113; the 13-character latitude
      // leaves one blank before column 127.
      {{-32768, 0, 32767, 23, 59, 0.5f, -1234567890.5, 12345678.1234, -0.25},
       "-32768        0             32767         23            59            0.500         "
       "-1234567890.5000            12345678.1234 -0.250\r\n"},
      // A 14-character field leaves no blank before the next zone, so the next field skips it.
      {{31, 12, 2012, 0, 0, 59.999f, 0.0, -12345678.1234, 1234567890123.5},
       "31            12            2012          0             0             59.999        "
       "0.0000        -12345678.1234              1234567890123.500\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.line, WrittenTrackLine(c.point)) << DescribePoint(c.point);
}

}  // namespace

}  // namespace velmora

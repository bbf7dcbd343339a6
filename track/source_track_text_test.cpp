// Tests of the source-track text: the header, the six decimals, and the file read back through
// the import, whose conv.dat the fields of the records give byte for byte.
#include "track/source_track_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/recorded_points.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "track/conv_dat_writer.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

SourceTrackTitle Title(const std::string& name) {
  SourceTrackTitle title;
  title.satellite = name;
  title.catalogNumber = 25544;
  title.epochUtc = "2012-06-15T08:20:10.123Z";
  title.model = "SGP4";
  title.span.startSeconds = 1339718400;  // 2012-06-15T00:00:00Z
  title.span.days = 366;
  title.span.stepSeconds = 10;
  return title;
}

TEST(SourceTrackHeaderTest, HundredBytesNamingTheSatelliteItsElementsAndTheSpan) {
  const struct {
    std::string name;
    std::string firstLine;
  } cases[] = {
      {"ISS (ZARYA)", "ISS (ZARYA) 25544"},
      {"", "25544"},
      {"A\rB\nC\x7f", "A?B?C? 25544"},
      {std::string(40, 'X'), std::string(25, 'X') + " 25544"},
      // The cut falls inside the fourth "Ж" (two bytes each): it stays whole or goes.
      {"\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96"
       "\xd0\x96\xd0\x96\xd0\x96",
       "\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96\xd0\x96"
       "\xd0\x96 25544"},
  };
  for (const auto& c : cases) {
    const std::string header = SourceTrackHeader(Title(c.name));
    ASSERT_EQ(100u, header.size()) << c.name;
    EXPECT_EQ('\n', header.back());
    EXPECT_EQ(std::string::npos, header.find('\r'));
    EXPECT_EQ(
        c.firstLine + "\nSGP4 epoch 2012-06-15T08:20:10.123Z\n2012-06-15T00:00:00Z 366 d 10 s",
        header.substr(0, header.find_last_not_of(" \n") + 1));
  }
}

std::uint64_t MillionthsOfText(double magnitude) {
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, 6);
  std::string digits(text, written.ptr);
  digits.erase(digits.find('.'), 1);
  return std::stoull(digits);
}

TEST(SixDecimalsTest, CorrectlyRoundedHalvesToEvenSignOnlyBeforeANonZero) {
  const struct {
    double value;
    std::uint64_t millionths;
    bool negative;
  } cases[] = {
      {55.1234564, 55123456, false},
      {-37.0000005, 37000000, true},  // not a half: 37.00000049...
      {0.0078125, 7812, false},
      {0.0234375, 23438, false},  // exact halves
      {-1e-9, 0, false},
      {179.9999996, 180000000, false},
      {0.0, 0, false},
  };
  for (const auto& c : cases) {
    SixDecimals result;
    ASSERT_TRUE(ToSixDecimals(c.value, result)) << c.value;
    EXPECT_EQ(MillionthsOfText(std::fabs(c.value)), result.millionths) << c.value;
    EXPECT_EQ(c.millionths, result.millionths) << c.value;
    EXPECT_EQ(c.negative, result.negative) << c.value;
  }
  SixDecimals ignored;
  EXPECT_FALSE(ToSixDecimals(std::nan(""), ignored));
  EXPECT_FALSE(ToSixDecimals(-INFINITY, ignored));
  EXPECT_FALSE(ToSixDecimals(kLargestRecordValue, ignored));
  EXPECT_TRUE(ToSixDecimals(std::nextafter(kLargestRecordValue, 0.0), ignored));

  std::mt19937_64 random(20120615);
  for (int i = 0; i < 200000; ++i) {
    const double magnitude = std::ldexp(std::uniform_real_distribution<double>(1, 2)(random),
                                        static_cast<int>(random() % 60) - 24);
    if (!ToSixDecimals(magnitude, ignored)) continue;
    ASSERT_EQ(MillionthsOfText(magnitude), ignored.millionths) << magnitude;
  }
}

// Points of every kind the numbers take: tiny negatives, fourth decimals followed by nines,
// the ends of the ranges, heights from below the ground to far out.
std::vector<RecordedGroundPoint> Points(int count) {
  std::vector<RecordedGroundPoint> points = {
      Recorded(-0.0000004, -0.0000123, -0.0009), Recorded(90, -180, 0),
      Recorded(-89.9999996, 179.999999, 35786.1234599), Recorded(55.12349999, 37.00009999, 0.0005),
      Recorded(0.0078125, -0.0234375, 123456789.123456)};
  std::mt19937_64 random(25544);
  std::uniform_real_distribution<double> latitude(-90, 90);
  std::uniform_real_distribution<double> longitude(-180, 180);
  std::uniform_real_distribution<double> height(-5, 40000);
  while (static_cast<int>(points.size()) < count) {
    points.push_back(Recorded(latitude(random), longitude(random), height(random)));
  }
  return points;
}

TEST(SourceTrackWriterTest, ReadsBackThroughTheImportAsItsFieldsWriteConvDat) {
  SourceTrackTitle title = Title("ISS (ZARYA)");
  title.span.startSeconds = 1356998400 - 3600;  // 2012-12-31T23:00:00Z: a year ends within
  title.span.days = 1;
  title.span.stepSeconds = 7;
  const std::vector<RecordedGroundPoint> points = Points(2000);

  TempFolder fromText;
  std::string text;
  int blocks = 0;
  SourceTrackWriter writer([&](std::string_view block) {
    text += block;
    ++blocks;
    return true;
  });
  ASSERT_TRUE(writer.Open(title));
  TrackInstant instant = TrackInstant::At(title.span.startSeconds);
  for (const RecordedGroundPoint& point : points) {
    ASSERT_TRUE(writer.Append(instant, point));
    instant.Advance(title.span.stepSeconds);
  }
  EXPECT_EQ(0, blocks) << "a block is handed on when full";
  ASSERT_TRUE(writer.Commit());
  fromText.Write("iss.txt", text);
  EXPECT_EQ(std::string::npos, text.find('\r'));
  EXPECT_EQ("2012-12-31T23:00:00Z 1 d 7 s", text.substr(text.find("2012-12-31T"), 28));
  const std::size_t firstRecord = 100;
  EXPECT_EQ("31 Dec 2012 23:00:00.000 ", text.substr(firstRecord, 25));
  EXPECT_EQ("   0.000000   -0.000012   -0.000900\n",
            text.substr(firstRecord + 24, text.find('\n', firstRecord) - firstRecord - 23));
  EXPECT_NE(std::string::npos, text.find("\n01 Jan 2013 00:00:05.000 "));
  RecordingJobHost host;
  ConvertTrajectory(fromText.File("iss.txt"), fromText.Path(), host);
  ASSERT_EQ("Файл conv.dat записан", host.messages.back().text) << host.statusText;

  TempFolder direct;
  ConvDatWriter convDat(direct.Path());
  ASSERT_TRUE(convDat.Open());
  instant = TrackInstant::At(title.span.startSeconds);
  for (const RecordedGroundPoint& point : points) {
    PlainTrackFields fields;
    TrackPoint start;
    SourceTrackFields(instant, point, fields, start);
    ASSERT_TRUE(convDat.Append(fields, start));
    instant.Advance(title.span.stepSeconds);
  }
  ASSERT_TRUE(convDat.Commit());
  const std::string written = direct.Read("conv.dat");
  EXPECT_EQ(fromText.Read("conv.dat"), written);
  EXPECT_EQ(points.size(),
            static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')));
}

TEST(TrackInstantTest, StepsCarryThroughMinutesDaysMonthsAndLeapYears) {
  TrackInstant instant = TrackInstant::At(951782400 - 5);  // 2000-02-28T23:59:55Z, a leap day next
  for (int step = 0; step < 8640 * 2; ++step) {
    const TrackInstant expected = TrackInstant::At(instant.seconds);
    ASSERT_EQ(expected.year, instant.year);
    ASSERT_EQ(expected.month, instant.month);
    ASSERT_EQ(expected.day, instant.day);
    ASSERT_EQ(expected.hour * 3600 + expected.minute * 60 + expected.second,
              instant.hour * 3600 + instant.minute * 60 + instant.second);
    instant.Advance(step % 10 + 1);
  }
  const TrackInstant leapDay = TrackInstant::At(951782400);
  EXPECT_EQ(2, leapDay.month);
  EXPECT_EQ(29, leapDay.day);
  EXPECT_EQ(121, (TrackSpan{0, 14, 10000}).RecordCount());
  EXPECT_EQ(3153600, (TrackSpan{0, 365, 10}).RecordCount());
  EXPECT_EQ(12343, (TrackSpan{0, 1, 7}).RecordCount());
}

}  // namespace

}  // namespace velmora

// Tests of the fixed-offset reading of the line the import writes: it takes that line with the
// values the general number reader gives, and refuses any other text.
#include "track/written_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "tests/support/conv_dat_lines.h"

namespace velmora {

namespace {

constexpr std::size_t kBefore = 16;
constexpr std::size_t kAfter = 256;

// Reads the line with the bytes before and behind it that the reading may look at; `before`
// fills those in front.
const char* Read(const std::string& line, TrackPoint& point, std::string& bytes,
                 char before = ' ') {
  bytes.assign(kBefore, before);
  bytes += line;
  bytes.append(kAfter, 'x');
  return ReadWrittenLine(bytes.data() + kBefore, point);
}

bool Accepted(const std::string& line) {
  TrackPoint point;
  std::string bytes;
  return Read(line, point, bytes) != nullptr;
}

std::string Describe(const TrackPoint& p) {
  std::ostringstream out;
  out.precision(17);
  out << p.Day << " " << p.Month << " " << p.Year << " " << p.Hour << " " << p.Minute << " "
      << p.Second << " " << p.Lon << " " << p.Lat << " " << p.Aux;
  return out.str();
}

// The point the general token reader gives for a line of nine numbers (false for any other), as
// the conv.dat reader stores them, the sign of a plain zero kept.
bool PointByTokens(const std::string& line, TrackPoint& point) {
  std::vector<double> numbers;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = line.find_first_of(" \t,\r\n", at);
    const std::size_t stop = end == std::string::npos ? line.size() : end;
    if (stop > at) {
      const std::string token = line.substr(at, stop - at);
      double value = 0;
      if (!ParseNumberToken(token, value)) return false;
      if (token[0] == '-' && value == 0) value = -0.0;
      numbers.push_back(value);
    }
    at = stop + 1;
  }
  if (numbers.size() != 9) return false;
  const auto whole = [](double value) { return static_cast<std::int16_t>(std::rint(value)); };
  point = {whole(numbers[0]), whole(numbers[1]), whole(numbers[2]),
           whole(numbers[3]), whole(numbers[4]), static_cast<float>(numbers[5]),
           numbers[6],        numbers[7],        numbers[8]};
  return true;
}

// Whether the reading takes the line as the general reader reads it, or refuses it.
void ExpectReadAsTokens(const std::string& line) {
  TrackPoint point;
  std::string bytes;
  const char* const end = Read(line, point, bytes);
  if (end == nullptr) return;
  EXPECT_EQ(bytes.data() + kBefore + line.size(), end) << line;
  TrackPoint expected;
  ASSERT_TRUE(PointByTokens(line, expected)) << line;
  EXPECT_EQ(Describe(expected), Describe(point)) << line;
}

TEST(WrittenLineTest, TakesTheLineAsTheImportWritesIt) {
  const TrackPoint point{31, 12, 2012, 23, 59, 59.999f, -179.9999, -89.5, 712.929};
  const std::string line = WrittenTrackLine(point);
  TrackPoint read;
  std::string bytes;
  // Whatever lies before the line is not read as part of it.
  for (const char before : {' ', '7', '-', '.'}) {
    ASSERT_EQ(bytes.data() + kBefore + line.size(), Read(line, read, bytes, before)) << before;
    TrackPoint expected;
    ASSERT_TRUE(PointByTokens(line, expected));
    EXPECT_EQ(Describe(expected), Describe(read));
  }
}

TEST(WrittenLineTest, RefusesEveryOtherForm) {
  const std::string usual = ConvDatFixtureLine({1, 6, 2012, 0, 0, 10.0, -170.0, 60.0, 100.0});
  ASSERT_TRUE(Accepted(usual));
  const auto edited = [&usual](std::size_t at, std::size_t count, const std::string& text) {
    std::string line = usual;
    line.replace(at, count, text);
    return line;
  };
  const std::string refused[] = {
      edited(0, 1, "+"),                    // a sign other than "-"
      edited(0, 2, "1."),                   // a point in a whole field
      edited(70, 6, "10.00 "),              // two decimals for three
      edited(70, 6, ".000  "),              // no whole digit
      edited(84, 9, "-170.00000"),          // five decimals for four
      edited(84, 9, "--70.0000"),           // two signs
      edited(84, 9, "1e2.0000 "),           // an exponent
      edited(84, 14, "-123456.000000"),     // a number filling its zone
      edited(98, 7, "600000000.0000"),      // more than eight digits
      edited(14, 1, "\t"),                  // a tab for a blank
      edited(20, 1, "5"),                   // a second number in the zone
      edited(2, 1, ","),                    // a comma behind a number
      edited(0, 2, "  "),                   // blanks before the number
      edited(0, 5, "40000"),                // beyond a 16-bit field
      edited(usual.size() - 2, 2, "\n"),    // LF alone
      edited(usual.size() - 2, 0, " "),     // a blank before the line end
      edited(usual.size() - 2, 2, "\r\r"),  // CR without LF
      usual.substr(0, 40) + "\r\n",         // a short line
      edited(112, 7, "1234567.000"),        // the last number beyond eight digits
  };
  for (const std::string& line : refused) EXPECT_FALSE(Accepted(line)) << line;
}

TEST(WrittenLineTest, RandomLinesReadAsTheGeneralReaderReadsThem) {
  std::mt19937_64 random(11);
  const auto pick = [&random](int count) { return static_cast<int>(random() % count); };
  const auto within = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const std::string bytes = " -.0123456789+e\t,\r\n";
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    // Values the import writes, within the reach of the reading.
    const TrackPoint point{static_cast<std::int16_t>(pick(32)),
                           static_cast<std::int16_t>(pick(13)),
                           static_cast<std::int16_t>(pick(10000)),
                           static_cast<std::int16_t>(pick(24)),
                           static_cast<std::int16_t>(pick(60)),
                           static_cast<float>(within(0, 60)),
                           within(-999.9999, 999.9999),
                           std::round(within(-90, 90) * 1e4) / 1e4,
                           pick(2) == 0 ? within(-9999.999, 99999.999) : within(-1, 1)};
    std::string line = WrittenTrackLine(point);
    TrackPoint read;
    std::string buffer;
    ASSERT_NE(nullptr, Read(line, read, buffer)) << line;
    ExpectReadAsTokens(line);
    // The same line with a byte or two changed anywhere: taken only as the general reader
    // takes it.
    for (int edit = pick(2); edit < 2; ++edit) {
      line[static_cast<std::size_t>(pick(static_cast<int>(line.size())))] =
          bytes[static_cast<std::size_t>(pick(static_cast<int>(bytes.size())))];
    }
    accepted += Accepted(line) ? 1 : 0;
    ExpectReadAsTokens(line);
  }
  // The changed lines include many that are still well-formed: the check above saw them.
  EXPECT_GT(accepted, 1000);
}

TEST(WrittenLineTest, WholeFieldsOfTheLineBeforeServeOnlyForTheSameText) {
  // Lines one after the other, as in a buffer, each read with the one before: a track of
  // 10-second steps, its time stamps sometimes edited in one byte of the whole fields.
  std::mt19937_64 random(3);
  const auto pick = [&random](int count) { return static_cast<int>(random() % count); };
  std::string text(kBefore, ' ');
  std::vector<std::size_t> starts;
  for (int i = 0; i < 3000; ++i) {
    const int seconds = i * 10;
    const TrackPoint point{static_cast<std::int16_t>(1 + seconds / 86400 % 28),
                           6,
                           2012,
                           static_cast<std::int16_t>(seconds / 3600 % 24),
                           static_cast<std::int16_t>(seconds / 60 % 60),
                           static_cast<float>(seconds % 60),
                           -170.5 + i * 0.01,
                           45.25,
                           100};
    std::string line = WrittenTrackLine(point);
    if (pick(4) == 0)
      line[static_cast<std::size_t>(pick(5 * kTrackZoneWidth))] = "0123456789 -"[pick(12)];
    starts.push_back(text.size());
    text += line;
  }
  text.append(kAfter, 'x');
  std::vector<TrackPoint> points(starts.size());
  const char* previous = nullptr;
  int reused = 0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const char* const line = text.data() + starts[i];
    const TrackPoint* const previousPoint = previous != nullptr ? &points[i - 1] : nullptr;
    const char* const end = ReadWrittenLine(line, points[i], previous, previousPoint);
    TrackPoint alone;
    const char* const endAlone = ReadWrittenLine(line, alone);
    ASSERT_EQ(endAlone, end) << i;
    if (end == nullptr) {
      previous = nullptr;
      continue;
    }
    EXPECT_EQ(Describe(alone), Describe(points[i])) << i;
    if (previous != nullptr && std::memcmp(line, previous, 5 * kTrackZoneWidth) == 0) ++reused;
    previous = line;
  }
  EXPECT_GT(reused, 1000);  // the way through the line before was taken
}

}  // namespace

}  // namespace velmora

// Tests of the quick ways of the import against its general way: every record of random source
// texts, usual and odd, gives the same conv.dat line whether its plain fields are turned into the
// line directly or it is taken field by field through ParseNumber and written from its point.
#include "track/source_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "track/conv_dat_writer.h"

namespace velmora {

namespace {

// The line the conversion writes for the record the scanner took last.
std::string LineOf(const SourceRecordScanner& scanner, const TrackPoint& point) {
  char line[kMaxTrackLineLength];
  if (const PlainTrackFields* fields = scanner.PlainFields()) {
    if (char* end = AppendPlainTrackLine(line, *fields)) return std::string(line, end);
    return std::string(line, AppendTrackLine(line, WithPlainValues(*fields, point)));
  }
  return std::string(line, AppendTrackLine(line, point));
}

struct Scanned {
  std::vector<std::string> lines;
  std::vector<RecordFault> faults;
  std::size_t plainRecords = 0;
};

Scanned Scan(const std::string& text, bool quickWays) {
  SourceRecordScanner scanner(text, quickWays);
  Scanned scanned;
  while (true) {
    TrackPoint point;
    RecordResult result;
    if (!scanner.Next(point, result)) break;
    scanned.faults.push_back(result.fault);
    if (result.fault == RecordFault::kNoDecimalPoint) break;
    if (scanner.PlainFields() != nullptr) ++scanned.plainRecords;
    scanned.lines.push_back(LineOf(scanner, point));
    if (result.fault != RecordFault::kNone) break;
  }
  return scanned;
}

// A number as a source may hold it: mostly the usual "%.4f", sometimes with a sign, leading
// zeros, long whole parts, fewer or more decimals, a tie in the fourth, or an exponent.
std::string RandomNumber(std::mt19937_64& random) {
  const auto pick = [&random](std::uint64_t n) { return random() % n; };
  std::string sign = pick(4) == 0 ? "-" : (pick(20) == 0 ? "+" : "");
  std::string whole;
  const std::uint64_t wholeDigits = pick(10) == 0 ? 1 + pick(9) : 1 + pick(4);
  for (std::uint64_t i = 0; i < wholeDigits; ++i) whole += static_cast<char>('0' + pick(10));
  if (pick(10) == 0) whole = "0" + whole;
  std::string decimals;
  const std::uint64_t decimalCount = pick(5) == 0 ? pick(7) : 4;
  for (std::uint64_t i = 0; i < decimalCount; ++i) decimals += static_cast<char>('0' + pick(10));
  if (decimals.size() >= 4 && pick(4) == 0) decimals[3] = '5';
  if (pick(30) == 0) whole = "0", decimals = "0000";
  std::string number = sign + whole + "." + decimals;
  if (pick(40) == 0) number += "E2";
  return number;
}

std::string RandomRecord(std::mt19937_64& random, int index) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                        "Aug", "Sep", "Oct", "Nov", "Dec", "Xyz"};
  const auto pick = [&random](std::uint64_t n) { return static_cast<int>(random() % n); };
  char stamp[64];
  const int day = 1 + pick(31);
  std::snprintf(stamp, sizeof stamp, pick(2) == 0 ? "%2d" : "%02d", day);
  std::string record = stamp;
  record += std::string(" ") + kMonths[pick(13)] + " ";
  std::snprintf(stamp, sizeof stamp, "%04d %02d:%02d:%02d.%03d", 1990 + pick(60), pick(24),
                pick(60), (index * 10) % 60, pick(1000));
  record += stamp;
  if (pick(50) == 0) record[record.size() - 5] = ' ';  // a second of another form
  for (int n = 0; n < 3; ++n) record += std::string(1 + pick(6), ' ') + RandomNumber(random);
  return record + "\n";
}

TEST(SourceRecordsTest, QuickWaysGiveTheLinesOfTheGeneralWay) {
  std::mt19937_64 random(15);
  std::size_t plainRecords = 0;
  for (int text = 0; text < 200; ++text) {
    std::string source(100, '#');
    source += '\n';
    for (int i = 0; i < 500; ++i) source += RandomRecord(random, i);
    const Scanned quick = Scan(source, true);
    const Scanned general = Scan(source, false);
    EXPECT_EQ(0u, general.plainRecords);
    ASSERT_EQ(general.faults, quick.faults) << "text " << text;
    ASSERT_EQ(general.lines.size(), quick.lines.size()) << "text " << text;
    for (std::size_t i = 0; i < general.lines.size(); ++i) {
      ASSERT_EQ(general.lines[i], quick.lines[i]) << "text " << text << ", record " << i + 1;
    }
    plainRecords += quick.plainRecords;
  }
  // The usual records took the quick ways: the comparison is of the two ways.
  EXPECT_GT(plainRecords, 200u * 500 / 4);
}

TEST(SourceRecordsTest, EverySecondOfAMinuteIsWrittenAsItsPointWritesIt) {
  PlainTrackFields fields;
  fields.day = 15;
  fields.month = 6;
  fields.year = 2012;
  fields.lon.digits = 1;
  fields.lat.digits = 1;
  fields.aux.digits = 1;
  fields.lon.wholeDigits = fields.lat.wholeDigits = fields.aux.wholeDigits = 1;
  TrackPoint point{15, 6, 2012, 0, 0, 0, 0, 0, 0};
  for (std::uint32_t milliseconds = 0; milliseconds < 100000; ++milliseconds) {
    fields.milliseconds = milliseconds;
    char plain[kMaxTrackLineLength];
    char general[kMaxTrackLineLength];
    char* const plainEnd = AppendPlainTrackLine(plain, fields);
    ASSERT_NE(nullptr, plainEnd) << milliseconds;
    char* const generalEnd = AppendTrackLine(general, WithPlainValues(fields, point));
    ASSERT_EQ(std::string(general, generalEnd), std::string(plain, plainEnd)) << milliseconds;
  }
}

}  // namespace

}  // namespace velmora

// Track generator: the ground track of a satellite on a circular sun-synchronous orbit, written
// as a source trajectory text that the import reads. A few header lines without any colon, then
// one record per 10 seconds, each "DD Mon YYYY HH:MM:SS.sss" and three numbers (latitude and
// longitude in degrees, altitude in km), each number behind one or more blanks, lines ended by
// a line feed alone. The same plan and seed give the same text on every platform that has the
// same libm: the random numbers come from std::mt19937_64, whose output the standard fixes, and
// are turned into doubles by hand.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

namespace velmora {

namespace trackgen {

// How the day of the month is written in the time stamp.
enum class DayStyle {
  kZeroPadded,   // "05 Jun"
  kBlankPadded,  // " 5 Jun"
  kUnpadded,     // "5 Jun" (the stamp is one character shorter)
};

struct TrackFormat {
  DayStyle dayStyle = DayStyle::kBlankPadded;
  int latLonDecimals = 6;  // decimals of latitude and longitude, 3 to 6
  int auxDecimals = 3;     // decimals of the altitude, 3 to 6
  int fieldWidth = 12;     // each number is right-aligned in this many characters, 1 to 20;
                           // at least one blank stands before it whatever its length
};

struct TrackPlan {
  int days = 1;  // length of the track (days); the track has days * 8640 records
  int startYear = 2012;
  int startMonth = 6;  // 1 to 12
  int startDay = 15;   // the first record is at 00:00:00.000 UT of this day
  std::uint64_t seed = 1;
  TrackFormat format;
};

// One record as written: the texts are exactly those of the source line.
struct GeneratedRecord {
  std::string time;  // "DD Mon YYYY HH:MM:SS.sss", the day as the format writes it
  std::string lat;   // degrees, north positive
  std::string lon;   // degrees, east positive, -180 to 180
  std::string aux;   // altitude above the ellipsoid (km)
};

inline constexpr int kRecordStepSeconds = 10;
inline constexpr int kRecordsPerDay = 86400 / kRecordStepSeconds;

// Gives the records of a plan one after the other. Throws std::invalid_argument from the
// constructor when the plan is out of range (no days, a bad date, decimals or width outside
// their ranges, a year that would not stay four digits).
class TrackGenerator {
 public:
  explicit TrackGenerator(const TrackPlan& plan);

  // The descriptive lines before the first record, each ended by a line feed; more than 100
  // characters, so that no record starts among the characters the import never examines.
  const std::string& Header() const { return header_; }
  std::int64_t RecordCount() const { return recordCount_; }

  // Fills the next record; false when all have been given.
  bool Next(GeneratedRecord& record);

  // Appends the source line of a record, with its line feed.
  void AppendLine(const GeneratedRecord& record, std::string& out) const;

 private:
  TrackPlan plan_;
  std::string header_;
  std::int64_t recordCount_ = 0;
  std::int64_t next_ = 0;
  std::int64_t startDayNumber_ = 0;  // days since 1970-01-01 of the first record
  double argumentOfLatitude0_ = 0;   // radians, at the first record
  double ascendingNode0_ = 0;        // right ascension of the ascending node at the first record
  double siderealAngle0_ = 0;        // Greenwich sidereal angle at the first record (radians)
  std::mt19937_64 random_;
};

// Writes the header and every record to `out`; gives the number of bytes written. With
// `records`, every record's texts are appended there as well (for a track of a few days).
std::uint64_t WriteTrack(const TrackPlan& plan, std::ostream& out,
                         std::vector<GeneratedRecord>* records = nullptr);

// Writes the track to a file, streaming it so that memory stays small whatever its length.
// Gives false, with a reason in `error`, when the file cannot be written.
bool WriteTrackFile(const TrackPlan& plan, const std::string& path, std::uint64_t& bytes,
                    std::string& error);

// Reads "YYYY-MM-DD" into the start date of a plan; false when the text is not such a date.
bool ParseStartDate(const std::string& text, TrackPlan& plan);

// Reads a whole number of the command line; false when the text is not one within [low, high].
bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& value);

}  // namespace trackgen

}  // namespace velmora

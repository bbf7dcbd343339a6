// Track generator: a sun-synchronous ground track over a spherical Earth turning at the
// sidereal rate, with the altitude measured above the ellipsoid.
#include "tests/support/track_generator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>

#include "time/civil_date.h"
#include "time/month_names.h"

namespace velmora {

namespace trackgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

// The orbit: circular, sun-synchronous, 701 to 723 km above the ellipsoid.
constexpr double kInclinationDegrees = 98.2;
constexpr std::int64_t kPeriodSeconds = 5928;  // 98.8 minutes
constexpr double kEarthGravity = 398600.4418;  // km^3/s^2

// The Earth.
constexpr double kEquatorialRadius = 6378.137;  // km
constexpr double kFlattening = 1 / 298.257223563;
// Greenwich mean sidereal angle: value at 2000-01-01 12h UT and growth per day of UT (degrees).
constexpr double kSiderealAngleAtJ2000 = 280.46061837;
constexpr double kSiderealDegreesPerDay = 360.98564736629;
// The mean sun's longitude: value at 2000-01-01 12h and growth per day (degrees). A
// sun-synchronous orbit turns its node at the sun's rate, so the node keeps its local time.
constexpr double kMeanSunAtJ2000 = 280.460;
constexpr double kMeanSunDegreesPerDay = 0.9856474;

// Random parts of the track, drawn from the seed.
constexpr double kEarliestNodeHours = 6;  // local time of the ascending node, 6 h to 18 h
constexpr double kNodeHoursRange = 12;
constexpr double kAltitudeNoise = 0.02;  // km, uniform either side of the geometric altitude

constexpr int kMinDecimals = 3;
constexpr int kMaxDecimals = 6;
constexpr int kMaxFieldWidth = 20;
constexpr std::size_t kMinHeaderLength = 101;

// A uniform double in [0, 1) from the top 53 bits of one draw, the same on every library.
double UniformUnit(std::mt19937_64& random) {
  return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

// Reduces an angle in radians to [-pi, pi).
double WrapRadians(double angle) {
  double wrapped = std::fmod(angle + kPi, 2 * kPi);
  if (wrapped < 0) wrapped += 2 * kPi;
  return wrapped - kPi;
}

// Appends the whole number with at least `width` digits, zeros in front.
void AppendDigits(std::uint64_t value, int width, std::string& out) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count < width) digits[count++] = '0';
  while (count > 0) out += digits[--count];
}

// The value with exactly `decimals` decimals, rounded to the nearest unit of the last one;
// a value that rounds to zero carries no sign.
void AppendFixed(double value, int decimals, std::string& out) {
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const std::int64_t units = std::llround(value * static_cast<double>(scale));
  const std::uint64_t magnitude = units < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(units)
                                            : static_cast<std::uint64_t>(units);
  if (units < 0) out += '-';
  AppendDigits(magnitude / scale, 1, out);
  out += '.';
  AppendDigits(magnitude % scale, decimals, out);
}

void AppendField(const std::string& number, int width, std::string& out) {
  const int blanks = std::max(1, width - static_cast<int>(number.size()));
  out.append(static_cast<std::size_t>(blanks), ' ');
  out += number;
}

void AppendTimeText(const CivilDate& date, std::int64_t secondOfDay, DayStyle style,
                    std::string& out) {
  if (date.day < 10 && style == DayStyle::kBlankPadded) out += ' ';
  AppendDigits(static_cast<std::uint64_t>(date.day), style == DayStyle::kZeroPadded ? 2 : 1, out);
  out += ' ';
  out += MonthNames[static_cast<std::size_t>(date.month - 1)];
  out += ' ';
  AppendDigits(static_cast<std::uint64_t>(date.year), 4, out);
  out += ' ';
  AppendDigits(static_cast<std::uint64_t>(secondOfDay / 3600), 2, out);
  out += ':';
  AppendDigits(static_cast<std::uint64_t>(secondOfDay / 60 % 60), 2, out);
  out += ':';
  AppendDigits(static_cast<std::uint64_t>(secondOfDay % 60), 2, out);
  out += ".000";
}

void CheckPlan(const TrackPlan& plan) {
  const TrackFormat& format = plan.format;
  if (plan.days < 1) throw std::invalid_argument("the track needs at least one day");
  if (!IsValidDate(plan.startYear, plan.startMonth, plan.startDay)) {
    throw std::invalid_argument("the start is not a calendar date");
  }
  const std::int64_t lastDay = DayNumberOfDate(plan.startYear, plan.startMonth, plan.startDay) +
                               static_cast<std::int64_t>(plan.days) - 1;
  if (plan.startYear < 1000 || DateOfDayNumber(lastDay).year > 9999) {
    throw std::invalid_argument("the years of the track must have four digits");
  }
  const auto inRange = [](int value, int low, int high) { return value >= low && value <= high; };
  if (!inRange(format.latLonDecimals, kMinDecimals, kMaxDecimals) ||
      !inRange(format.auxDecimals, kMinDecimals, kMaxDecimals)) {
    throw std::invalid_argument("numbers are written with 3 to 6 decimals");
  }
  if (!inRange(format.fieldWidth, 1, kMaxFieldWidth)) {
    throw std::invalid_argument("the field width must be 1 to 20");
  }
}

std::string HeaderText(const TrackPlan& plan) {
  char start[128];
  std::snprintf(start, sizeof start, "Start %04d-%02d-%02d 00h00 UT, %d days, seed %llu\n",
                plan.startYear, plan.startMonth, plan.startDay, plan.days,
                static_cast<unsigned long long>(plan.seed));
  std::string header =
      "Ground track of a satellite on a circular sun-synchronous orbit\n"
      "Inclination 98.2 deg, period 98.8 min, one record every 10 s\n";
  header += start;
  header += "Time (UT)    Latitude (deg)    Longitude (deg)    Altitude (km)\n";
  return header;
}

}  // namespace

TrackGenerator::TrackGenerator(const TrackPlan& plan) : plan_(plan), random_(plan.seed) {
  CheckPlan(plan);
  header_ = HeaderText(plan);
  if (header_.size() < kMinHeaderLength || header_.find(':') != std::string::npos) {
    throw std::logic_error("the header must be long and hold no colon");
  }
  recordCount_ = static_cast<std::int64_t>(plan.days) * kRecordsPerDay;
  startDayNumber_ = DayNumberOfDate(plan.startYear, plan.startMonth, plan.startDay);

  const double daysSinceJ2000 =
      static_cast<double>(startDayNumber_ - DayNumberOfDate(2000, 1, 1)) - 0.5;
  siderealAngle0_ = (kSiderealAngleAtJ2000 + kSiderealDegreesPerDay * daysSinceJ2000) * kDegree;
  const double meanSun = (kMeanSunAtJ2000 + kMeanSunDegreesPerDay * daysSinceJ2000) * kDegree;

  argumentOfLatitude0_ = 2 * kPi * UniformUnit(random_);
  const double nodeHours = kEarliestNodeHours + kNodeHoursRange * UniformUnit(random_);
  ascendingNode0_ = meanSun + (nodeHours - 12) * 15 * kDegree;
}

bool TrackGenerator::Next(GeneratedRecord& record) {
  if (next_ >= recordCount_) return false;
  const std::int64_t seconds = next_ * kRecordStepSeconds;
  ++next_;

  // The period is a whole number of seconds, so the phase in the orbit is reduced exactly.
  const double argumentOfLatitude =
      argumentOfLatitude0_ +
      2 * kPi * static_cast<double>(seconds % kPeriodSeconds) / static_cast<double>(kPeriodSeconds);
  const double days = static_cast<double>(seconds) / 86400;
  const double node = ascendingNode0_ + kMeanSunDegreesPerDay * kDegree * days;
  const double sidereal = siderealAngle0_ + kSiderealDegreesPerDay * kDegree * days;

  const double inclination = kInclinationDegrees * kDegree;
  const double sinU = std::sin(argumentOfLatitude);
  const double cosU = std::cos(argumentOfLatitude);
  const double sinLat = std::sin(inclination) * sinU;
  const double lat = std::asin(sinLat);
  const double rightAscension = node + std::atan2(std::cos(inclination) * sinU, cosU);
  const double lon = WrapRadians(rightAscension - sidereal);

  static const double semiMajorAxis =
      std::cbrt(kEarthGravity * std::pow(static_cast<double>(kPeriodSeconds) / (2 * kPi), 2));
  const double surfaceRadius = kEquatorialRadius * (1 - kFlattening * sinLat * sinLat);
  const double noise = kAltitudeNoise * (2 * UniformUnit(random_) - 1);
  const double altitude = semiMajorAxis - surfaceRadius + noise;

  record.time.clear();
  AppendTimeText(DateOfDayNumber(startDayNumber_ + seconds / 86400), seconds % 86400,
                 plan_.format.dayStyle, record.time);
  record.lat.clear();
  AppendFixed(lat / kDegree, plan_.format.latLonDecimals, record.lat);
  record.lon.clear();
  AppendFixed(lon / kDegree, plan_.format.latLonDecimals, record.lon);
  record.aux.clear();
  AppendFixed(altitude, plan_.format.auxDecimals, record.aux);
  return true;
}

void TrackGenerator::AppendLine(const GeneratedRecord& record, std::string& out) const {
  out += record.time;
  AppendField(record.lat, plan_.format.fieldWidth, out);
  AppendField(record.lon, plan_.format.fieldWidth, out);
  AppendField(record.aux, plan_.format.fieldWidth, out);
  out += '\n';
}

namespace {

// Streams the text in chunks of about this size, so a year of track never sits in memory.
constexpr std::size_t kChunkBytes = 1 << 16;

template <typename Sink>
std::uint64_t GenerateInto(const TrackPlan& plan, std::vector<GeneratedRecord>* records,
                           Sink&& sink) {
  TrackGenerator generator(plan);
  std::string chunk = generator.Header();
  chunk.reserve(kChunkBytes + 256);
  std::uint64_t bytes = 0;
  GeneratedRecord record;
  while (generator.Next(record)) {
    generator.AppendLine(record, chunk);
    if (records != nullptr) records->push_back(record);
    if (chunk.size() >= kChunkBytes) {
      if (!sink(chunk)) return bytes;
      bytes += chunk.size();
      chunk.clear();
    }
  }
  if (sink(chunk)) bytes += chunk.size();
  return bytes;
}

}  // namespace

std::uint64_t WriteTrack(const TrackPlan& plan, std::ostream& out,
                         std::vector<GeneratedRecord>* records) {
  return GenerateInto(plan, records, [&out](const std::string& chunk) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    return static_cast<bool>(out);
  });
}

bool WriteTrackFile(const TrackPlan& plan, const std::string& path, std::uint64_t& bytes,
                    std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  bool written = true;
  int writeError = 0;
  bytes = GenerateInto(plan, nullptr, [&](const std::string& chunk) {
    if (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size()) return true;
    written = false;
    writeError = errno;
    return false;
  });
  if (std::fclose(file) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written) error = path + ": " + std::strerror(writeError);
  return written;
}

bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& value) {
  std::size_t used = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == text.size() && value >= low && value <= high;
}

bool ParseStartDate(const std::string& text, TrackPlan& plan) {
  constexpr std::size_t kLength = 10;  // YYYY-MM-DD
  if (text.size() != kLength || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < kLength; ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  if (!IsValidDate(year, month, day)) return false;
  plan.startYear = year;
  plan.startMonth = month;
  plan.startDay = day;
  return true;
}

}  // namespace trackgen

}  // namespace velmora

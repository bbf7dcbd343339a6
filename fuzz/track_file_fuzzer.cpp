// Fuzz target of the conv.dat loader: the input is conv.dat. A file the loader refuses is
// reported in Russian, and it is never one made only of well-formed numbers; a file it accepts
// holds its numbers, nine to a point, as an independent reader finds them, and written back
// line by line it loads again into the same points and writes back into the same bytes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/recording_job_host.h"
#include "track/conv_dat_writer.h"
#include "track/track_file.h"

using namespace velmora;  // NOLINT(google-build-using-namespace): a leaf of the project

namespace {

constexpr int kPointsPerEventRun = 500;

std::string RewrittenLines(const TrackTable& table) {
  std::string text;
  char line[kMaxTrackLineLength];
  for (const TrackPoint& point : table.Points()) {
    char* end = AppendTrackLine(line, point);
    FUZZ_CHECK(
        end > line && end - line <= kMaxTrackLineLength && end[-2] == '\r' && end[-1] == '\n',
        "a track line of " + std::to_string(end - line) + " characters");
    text.append(line, end);
  }
  return text;
}

// The written fields carry a given number of decimals, so a value read back lies within half a
// unit of the last decimal of the value it came from (plus the 15 or 7 digits the writer keeps).
bool WithinHalfUnit(double loaded, double original, int decimals, double relativeDigits) {
  if (!std::isfinite(original)) return loaded == original;
  const double halfUnit = 0.5 * std::pow(10.0, -decimals);
  return std::fabs(loaded - original) <=
         halfUnit * (1 + 1e-9) + std::fabs(original) * relativeDigits;
}

// The numbers of the file as an independent reader sees them: the pieces between blanks,
// commas and line ends, each read by the C library's strtod when it is a plain decimal (sign,
// digits, one point, exponent); other pieces are left to the loader alone.
struct ReferenceNumber {
  bool plain = false;
  double value = 0;
};

bool IsPlainDecimal(std::string_view token) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i - from;
  };
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
  std::size_t mantissaDigits = digits();
  if (i < token.size() && token[i] == '.') {
    ++i;
    mantissaDigits += digits();
  }
  if (mantissaDigits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  return i == token.size();
}

// The numbers of the file, and whether it is one the loader must accept: nothing but plain
// decimals, a comma only after a number, nine numbers to a point, each fitting its field.
struct ReferenceFile {
  std::vector<ReferenceNumber> numbers;
  bool loadable = true;
};

bool Fits(std::size_t field, double value) {
  if (field < 5) return std::nearbyint(value) >= -32768 && std::nearbyint(value) <= 32767;
  if (field == 5) return std::isfinite(static_cast<float>(value));
  return std::isfinite(value);
}

ReferenceFile ReadReference(std::string_view file) {
  ReferenceFile reference;
  bool numberSinceComma = false;
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = std::min(file.find_first_of(" ,\r\n", start), file.size());
    if (end > start) {
      const std::string token(file.substr(start, end - start));
      ReferenceNumber number;
      number.plain = IsPlainDecimal(token);
      if (number.plain) number.value = std::strtod(token.c_str(), nullptr);
      reference.loadable =
          reference.loadable && number.plain && Fits(reference.numbers.size() % 9, number.value);
      reference.numbers.push_back(number);
      numberSinceComma = true;
    }
    if (end < file.size() && file[end] == ',') {
      reference.loadable = reference.loadable && numberSinceComma;
      numberSinceComma = false;
    }
    start = end + 1;
  }
  reference.loadable = reference.loadable && reference.numbers.size() % 9 == 0;
  return reference;
}

// Whether the loaded point holds the nine reference numbers from `first` on, as its fields
// store them: whole numbers rounded to the nearest (a half to the even one), the second in
// single precision.
bool HoldsNumbers(const TrackPoint& p, const std::vector<ReferenceNumber>& numbers,
                  std::size_t first) {
  const auto same = [&](std::size_t field, double stored) {
    const ReferenceNumber& n = numbers[first + field];
    if (!n.plain) return true;
    if (field < 5) return stored == std::nearbyint(n.value);
    if (field == 5) return static_cast<float>(stored) == static_cast<float>(n.value);
    return stored == n.value;
  };
  return same(0, p.Day) && same(1, p.Month) && same(2, p.Year) && same(3, p.Hour) &&
         same(4, p.Minute) && same(5, p.Second) && same(6, p.Lon) && same(7, p.Lat) &&
         same(8, p.Aux);
}

std::string PointText(const TrackPoint& p) {
  char text[400];
  std::snprintf(text, sizeof text, "%d %d %d %d %d %.9g %.17g %.17g %.17g", p.Day, p.Month, p.Year,
                p.Hour, p.Minute, static_cast<double>(p.Second), p.Lon, p.Lat, p.Aux);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempFolder folder("load");
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::string trackPath = folder.File(kTrackFileName);
  WriteWholeFile(trackPath, file);

  TrackTable table;
  RecordingJobHost host;
  const LoadOutcome outcome = LoadTrack(folder.Path(), table, host);
  const std::string report =
      "conv.dat " + fuzz::Quoted(file) + "\nstatus " + fuzz::Quoted(host.statusText);
  FUZZ_CHECK(outcome != LoadOutcome::kMissing, report);
  FUZZ_CHECK(!host.messages.empty() && host.messages.front().text == "Чтение файла conv.dat" &&
                 host.messages.front().replace,
             report);
  FUZZ_CHECK(host.eventRuns == table.TrackCount() / kPointsPerEventRun, report);
  // A tab is a blank to the loader too, which the file's description leaves open; such files
  // are only checked for their round trip.
  const bool checkNumbers = file.find('\t') == std::string_view::npos;
  const ReferenceFile reference = ReadReference(file);
  if (outcome == LoadOutcome::kFailed) {
    FUZZ_CHECK(host.messages.size() >= 2 && fuzz::HasCyrillic(host.messages.back().text),
               "a refused file without a message\n" + report);
    FUZZ_CHECK(!checkNumbers || !reference.loadable, "a well-formed file refused\n" + report);
    return 0;
  }
  if (checkNumbers) {
    FUZZ_CHECK(reference.numbers.size() == 9 * static_cast<std::size_t>(table.TrackCount()),
               std::to_string(reference.numbers.size()) + " numbers loaded as " +
                   std::to_string(table.TrackCount()) + " points\n" + report);
    for (std::int32_t i = 1; i <= table.TrackCount(); ++i) {
      FUZZ_CHECK(
          HoldsNumbers(table.Point(i), reference.numbers, 9 * static_cast<std::size_t>(i - 1)),
          "point " + std::to_string(i) + " loaded as " + PointText(table.Point(i)) + "\n" + report);
    }
  }

  const std::string rewritten = RewrittenLines(table);
  WriteWholeFile(trackPath, rewritten);
  TrackTable again;
  RecordingJobHost againHost;
  const LoadOutcome againOutcome = LoadTrack(folder.Path(), again, againHost);
  const std::string againReport = report + "\nrewritten " + fuzz::Quoted(rewritten) + "\nstatus " +
                                  fuzz::Quoted(againHost.statusText);
  FUZZ_CHECK(againOutcome == LoadOutcome::kLoaded,
             "the loader refuses written lines\n" + againReport);
  FUZZ_CHECK(again.TrackCount() == table.TrackCount(), againReport);
  for (std::int32_t i = 1; i <= table.TrackCount(); ++i) {
    const TrackPoint& a = table.Point(i);
    const TrackPoint& b = again.Point(i);
    const std::string pointReport = "point " + std::to_string(i) + ": " + PointText(a) +
                                    " came back as " + PointText(b) + "\n" + againReport;
    FUZZ_CHECK(a.Day == b.Day && a.Month == b.Month && a.Year == b.Year && a.Hour == b.Hour &&
                   a.Minute == b.Minute,
               pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Second, a.Second, 3, 1e-6), pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Lon, a.Lon, 4, 1e-14), pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Lat, a.Lat, 4, 1e-14), pointReport);
    FUZZ_CHECK(WithinHalfUnit(b.Aux, a.Aux, 3, 1e-14), pointReport);
  }
  FUZZ_CHECK(RewrittenLines(again) == rewritten, "written lines do not load back identically\n" +
                                                     fuzz::Quoted(RewrittenLines(again)) + "\n" +
                                                     againReport);
  return 0;
}

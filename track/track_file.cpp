// The normalized track file conv.dat: the line layout the import writes, and the loader, which
// reads the file as a plain stream of numbers, nine to a point, whatever its columns and lines.
#include "track/track_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "app/file_access.h"
#include "app/number_text.h"
#include "track/field_values.h"

namespace {

// Every field starts at the beginning of a 14-column zone.
constexpr std::ptrdiff_t kZoneWidth = 14;

constexpr NumberPattern kWholePattern{1, 0};        // "0": Day, Month, Year, Hour, Minute
constexpr NumberPattern kMillisecondPattern{1, 3};  // "0.000": Second and Aux
constexpr NumberPattern kDegreePattern{1, 4};       // "0.0000": Lon and Lat

// Fills with blanks up to the first zone start that leaves at least one blank after the field
// written so far on the line.
char* PadToNextZone(char* lineStart, char* out) {
  const std::ptrdiff_t used = out - lineStart;
  const std::ptrdiff_t next = (used / kZoneWidth + 1) * kZoneWidth;
  std::memset(out, ' ', static_cast<std::size_t>(next - used));
  return lineStart + next;
}

}  // namespace

char* AppendTrackLine(char* out, const TrackPoint& point) {
  char* const line = out;
  out = FormatNumberInto(out, int{point.Day}, kWholePattern);
  out = FormatNumberInto(PadToNextZone(line, out), int{point.Month}, kWholePattern);
  out = FormatNumberInto(PadToNextZone(line, out), int{point.Year}, kWholePattern);
  out = FormatNumberInto(PadToNextZone(line, out), int{point.Hour}, kWholePattern);
  out = FormatNumberInto(PadToNextZone(line, out), int{point.Minute}, kWholePattern);
  out = FormatNumberInto(PadToNextZone(line, out), point.Second, kMillisecondPattern);
  out = FormatNumberInto(PadToNextZone(line, out), point.Lon, kDegreePattern);
  out = FormatNumberInto(PadToNextZone(line, out), point.Lat, kDegreePattern);
  out = FormatNumberInto(PadToNextZone(line, out), point.Aux, kMillisecondPattern);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

namespace {

using track_fields::ToInt16;
using track_fields::ToSingle;

constexpr std::size_t kNumbersPerPoint = 9;
constexpr std::int32_t kEventInterval = 500;
// The shortest line the import writes: the ninth field at column 113, at least "0.000", CR LF.
constexpr std::uintmax_t kShortestWrittenLine = 112 + 5 + 2;
// A number longer than this is not one the import writes; it is reported, not carried on.
constexpr std::size_t kMaxCarriedToken = 4096;
// How much of a faulty token the message shows.
constexpr std::size_t kShownTokenLength = 40;

// What a byte is to the reader: part of a number, or a separator of some kind.
enum ByteKind : unsigned char { kNumberByte, kBlank, kComma, kLineFeed, kCarriageReturn };

constexpr std::array<unsigned char, 256> MakeByteKinds() {
  std::array<unsigned char, 256> kinds{};
  kinds[' '] = kBlank;
  kinds['\t'] = kBlank;
  kinds[','] = kComma;
  kinds['\n'] = kLineFeed;
  kinds['\r'] = kCarriageReturn;
  return kinds;
}
constexpr std::array<unsigned char, 256> kByteKinds = MakeByteKinds();

ByteKind KindOf(char ch) { return static_cast<ByteKind>(kByteKinds[static_cast<unsigned char>(ch)]); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Exact powers of ten as doubles: a whole number below 2^53 divided by one of them is the
// correctly rounded value of the decimal, as the general reader gives it.
constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 53;

struct FieldInfo {
  const char* name;  // for the status box
};
constexpr FieldInfo kFields[kNumbersPerPoint] = {
    {"день"},    {"месяц"},   {"год"},    {"час"},   {"минута"},
    {"секунда"}, {"долгота"}, {"широта"}, {"дополнительное значение"}};

// The token as the status box can show it: printable ASCII only, cut when long.
std::string ShownToken(std::string_view token) {
  std::string shown;
  for (const char ch : token.substr(0, kShownTokenLength)) {
    shown += (ch >= ' ' && ch <= '~') ? ch : '?';
  }
  if (token.size() > kShownTokenLength) shown += "…";
  return shown;
}

// Reads the numbers of conv.dat into the table, a chunk of the file at a time. Only complete
// points enter the table, so after a fault it holds the points before the faulty one.
class TrackTextReader {
 public:
  TrackTextReader(TrackTable& table, JobHost& host) : table_(table), host_(host) {}

  // Reads the numbers of bytes [data, data + size). Unless `atEnd`, a number that runs to the
  // end of the bytes may go on in the next chunk: it is left unread and `carried` gives its
  // length. False, with Error() set, at a fault.
  bool Read(const char* data, std::size_t size, bool atEnd, std::size_t& carried) {
    carried = 0;
    const char* p = data;
    const char* const end = data + size;
    while (true) {
      p = SkipSeparators(p, end);
      if (p == nullptr) return false;
      if (p == end) return true;
      const char* const start = p;
      double value = 0;
      const bool quick = ReadPlainDecimal(p, end, value);
      while (p < end && KindOf(*p) == kNumberByte) ++p;
      if (p == end && !atEnd) {
        carried = static_cast<std::size_t>(end - start);
        if (carried > kMaxCarriedToken) return Fail(NotANumber(std::string_view(start, carried)));
        return true;
      }
      const std::string_view token(start, static_cast<std::size_t>(p - start));
      if (!quick && !ParseNumberToken(token, value)) return Fail(NotANumber(token));
      if (!Store(value, token)) return false;
    }
  }

  // Checks, at the end of the file, that no point was left half read.
  bool Finish() {
    if (numbersInPoint_ == 0) return true;
    line_ = pointLine_;
    return Fail("последняя запись неполная (чисел: " + std::to_string(numbersInPoint_) +
                " из 9)");
  }

  const std::string& Error() const { return error_; }

 private:
  // Gives the first byte of the next number (or `end`); nullptr at an empty field.
  const char* SkipSeparators(const char* p, const char* end) {
    while (p < end) {
      switch (KindOf(*p)) {
        case kNumberByte:
          afterCarriageReturn_ = false;
          return p;
        case kBlank:
          ++p;
          // The column layout pads with long runs of blanks.
          while (end - p >= 8 && std::memcmp(p, "        ", 8) == 0) p += 8;
          afterCarriageReturn_ = false;
          continue;
        case kComma:
          // A comma with no number since the last comma or the start of the file stands after an
          // empty field.
          if (fieldAwaited_) {
            Fail("пустое поле перед запятой");
            return nullptr;
          }
          fieldAwaited_ = true;
          afterCarriageReturn_ = false;
          break;
        case kLineFeed:
          if (!afterCarriageReturn_) ++line_;  // CR LF counts once
          afterCarriageReturn_ = false;
          break;
        case kCarriageReturn:
          ++line_;
          afterCarriageReturn_ = true;
          break;
      }
      ++p;
    }
    return p;
  }

  // Reads a number of the plain form the import writes ("-170.0000", "2012") at p, leaving p
  // behind its last digit. False when the number has another form or too many digits to be read
  // exactly here; the general reader then takes it.
  static bool ReadPlainDecimal(const char*& p, const char* end, double& value) {
    const char* q = p;
    const bool negative = q < end && *q == '-';
    if (negative) ++q;
    std::uint64_t whole = 0;
    const char* const wholeStart = q;
    while (q < end && IsDigit(*q) && q - wholeStart < 19) whole = whole * 10 + (*q++ - '0');
    const std::ptrdiff_t wholeDigits = q - wholeStart;
    std::ptrdiff_t decimals = 0;
    if (q < end && *q == '.') {
      ++q;
      const char* const decimalsStart = q;
      while (q < end && IsDigit(*q) && wholeDigits + (q - decimalsStart) < 19) {
        whole = whole * 10 + (*q++ - '0');
      }
      decimals = q - decimalsStart;
      if (decimals == 0) return false;
    }
    p = q;
    if (wholeDigits == 0 || (q < end && KindOf(*q) == kNumberByte)) return false;
    if (whole > kLargestExactWhole || decimals >= static_cast<std::ptrdiff_t>(kPowersOfTen.size())) {
      return false;
    }
    value = static_cast<double>(whole);
    if (decimals > 0) value = value / kPowersOfTen[static_cast<std::size_t>(decimals)];
    if (negative) value = -value;
    return true;
  }

  bool Store(double value, std::string_view token) {
    if (numbersInPoint_ == 0) pointLine_ = line_;
    fieldAwaited_ = false;
    bool fits = true;
    switch (numbersInPoint_) {
      case 0: fits = ToInt16(value, point_.Day); break;
      case 1: fits = ToInt16(value, point_.Month); break;
      case 2: fits = ToInt16(value, point_.Year); break;
      case 3: fits = ToInt16(value, point_.Hour); break;
      case 4: fits = ToInt16(value, point_.Minute); break;
      case 5: fits = ToSingle(value, point_.Second); break;
      case 6: point_.Lon = value; break;
      case 7: point_.Lat = value; break;
      default: point_.Aux = value; break;
    }
    if (!fits) {
      return Fail("значение «" + ShownToken(token) + "» не помещается в поле «" +
                  kFields[numbersInPoint_].name + "»");
    }
    if (++numbersInPoint_ < kNumbersPerPoint) return true;
    table_.Points().push_back(point_);
    point_ = TrackPoint{};
    numbersInPoint_ = 0;
    if (table_.TrackCount() % kEventInterval == 0) host_.ProcessPendingEvents();
    return true;
  }

  static std::string NotANumber(std::string_view token) {
    return "не число «" + ShownToken(token) + "»";
  }

  bool Fail(const std::string& what) {
    error_ = "Ошибка в файле conv.dat, строка " + std::to_string(line_) + ": " + what;
    return false;
  }

  TrackTable& table_;
  JobHost& host_;
  TrackPoint point_;
  std::size_t numbersInPoint_ = 0;
  long long line_ = 1;
  long long pointLine_ = 1;  // the line where the point being read began
  bool afterCarriageReturn_ = false;
  bool fieldAwaited_ = true;  // a comma here would follow an empty field
  std::string error_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

LoadOutcome LoadTrack(const std::string& programFolder, TrackTable& table, JobHost& host) {
  const std::string path = programFolder + kTrackFileName;
  if (!FileExists(path)) {
    host.ShowStatus("Файл conv.dat не обнаружен", true);
    host.ShowStatus("Сконвертируйте исходный файл", false);
    return LoadOutcome::kMissing;
  }
  host.ShowStatus("Чтение файла conv.dat", true);

  // The old track is let go before the new one is read, so the two are never held together.
  std::vector<TrackPoint>().swap(table.Points());
  const auto fail = [&host](const std::string& message) {
    host.ShowStatus(message, false);
    return LoadOutcome::kFailed;
  };
  const auto unreadable = [&fail](int errorNumber) {
    return fail("Не удалось прочитать файл conv.dat: " + SystemErrorText(errorNumber));
  };

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return unreadable(errno);
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (!sizeError) table.Reserve(static_cast<std::size_t>(size / kShortestWrittenLine + 1));

  TrackTextReader reader(table, host);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kMaxCarriedToken + kTrackReadChunk);
  std::size_t carried = 0;
  while (true) {
    errno = 0;
    const std::size_t got = std::fread(buffer.get() + carried, 1, kTrackReadChunk, file.get());
    if (std::ferror(file.get())) return unreadable(errno != 0 ? errno : EIO);
    const bool atEnd = std::feof(file.get()) != 0;
    std::size_t carry = 0;
    if (!reader.Read(buffer.get(), carried + got, atEnd, carry)) return fail(reader.Error());
    if (atEnd) break;
    std::memmove(buffer.get(), buffer.get() + carried + got - carry, carry);
    carried = carry;
  }
  if (!reader.Finish()) return fail(reader.Error());
  return LoadOutcome::kLoaded;
}

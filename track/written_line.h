// The line of conv.dat exactly as the import writes it, read in one pass at fixed offsets: nine
// zones of 14 columns, each a number and the blanks up to the next zone, the last number followed
// by CR LF; the five whole fields with no point, the second and the third number with three
// decimals, the degrees with four, at most eight digits to a number. Every number is validated
// and converted independently of the others, without a branch on its length or sign, and the
// value is the one the plain decimal reading gives (its digits as one whole number divided once
// by the power of ten of its decimals). Any other line is left to the zone-by-zone and the
// number-by-number reading of the conv.dat reader.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/decimal_digits.h"
#include "track/conv_dat_layout.h"
#include "track/track_point.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

namespace written_line_detail {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;
inline constexpr std::uint64_t kZeros = '0' * kEveryByte;
inline constexpr unsigned kZoneBytes = (1U << kTrackZoneWidth) - 1;

inline std::uint64_t WordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The whole number of eight digit values, the first in memory the most significant.
inline std::uint32_t EightDigitsValue(std::uint64_t values) {
  std::uint64_t v = values * 10 + (values >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FF;
  v = ((v & kPairs) * (100 + (std::uint64_t{1000000} << 32)) +
       ((v >> 16) & kPairs) * (1 + (std::uint64_t{10000} << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// One number of a line: its digits as one whole number and its sign.
struct WrittenNumber {
  std::uint32_t digits = 0;
  bool negative = false;
};

// The faults of a line are gathered as bits, any bit a fault, and tested once at its end.
using Faults = std::uint64_t;

inline Faults Unless(char byte, char expected) {
  return static_cast<unsigned char>(byte ^ expected);
}

// The number in [start, end) with `decimals` decimals behind a point (none and no point for 0).
// Reads the nine bytes before `end`, which may lie before `start`.
template <int decimals>
[[gnu::always_inline]] inline WrittenNumber ReadNumber(const char* start, const char* end,
                                                       Faults& faults) {
  WrittenNumber number;
  number.negative = *start == '-';
  const auto length = static_cast<int>(end - start);
  constexpr int kPointBytes = decimals > 0 ? 1 : 0;
  const int wholeDigits = length - static_cast<int>(number.negative) - decimals - kPointBytes;
  const int digitCount = wholeDigits + decimals;
  // The eight bytes before `end`, or before the decimals the eight before the point and then the
  // decimals: the digits of the number without its point, the last at the top of the word.
  std::uint64_t text = WordAt(end - 8);
  if constexpr (decimals > 0) {
    constexpr std::uint64_t kDecimalBytes = ~std::uint64_t{0} << (8 * (8 - decimals));
    text = (text & kDecimalBytes) | (WordAt(end - 9) & ~kDecimalBytes);
    faults |= Unless(end[-decimals - 1], '.');
  }
  // At least one whole digit and at most eight digits: both counts less one within 0 to 7.
  faults |= static_cast<Faults>(static_cast<std::int64_t>((digitCount - 1) | (wholeDigits - 1)) &
                                ~std::int64_t{7});
  // The bytes in front of the digits count as zeros; a byte below '0' then borrows only from
  // bytes above it, which are no longer judged once that byte is found faulty. A count out of
  // range is faulty already: any shift serves then.
  const int shift = 8 * (7 - ((digitCount - 1) & 7));
  const std::uint64_t digitBytes = ~std::uint64_t{0} << shift;
  const std::uint64_t values = ((text & digitBytes) | (kZeros & ~digitBytes)) - kZeros;
  faults |= ((values + (128 - 10) * kEveryByte) | values) & kHighBits;
  number.digits = EightDigitsValue(values);
  return number;
}

// The sign is set as a bit, which is what negating does, rather than chosen by a branch that
// the signs of the degrees would keep mispredicting.
inline double SignedValue(const WrittenNumber& number, double powerOfTen) {
  const double value = static_cast<double>(number.digits) / powerOfTen;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) |
                               (static_cast<std::uint64_t>(number.negative) << 63));
}

#if defined(__SSE2__)
// Where the number of the zone at p ends: before the first blank, which must begin the blanks
// that fill the zone. An empty number is found faulty when read.
[[gnu::always_inline]] inline const char* ZoneNumberEnd(const char* p, Faults& faults) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto blanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) &
      kZoneBytes;
  const int length = std::countr_zero(blanks | (1U << kTrackZoneWidth));
  faults |= blanks ^ ((kZoneBytes << length) & kZoneBytes);
  return p + length;
}

// Where the last number of a line at p ends: at the CR of the CR LF behind it.
[[gnu::always_inline]] inline const char* LineNumberEnd(const char* p, Faults& faults) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto returns =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
  const int length = std::countr_zero(returns | (1U << 16));
  faults |= static_cast<Faults>(length >> 4) | Unless(p[(length & 15) + 1], '\n');
  return p + (length & 15);
}
#endif

#if defined(__SSE2__)
// Whether the five whole fields of the lines at p and `previous`, the first 70 bytes, are the
// same text. The time of a track changes in its last fields: a line mostly repeats the day, the
// hour and the minute of the one before, and then it repeats their values.
[[gnu::always_inline]] inline bool SameWholeFields(const char* p, const char* previous) {
  constexpr int kBytes = 5 * kTrackZoneWidth;
  const auto equal = [p, previous](int at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + at)));
  };
  const __m128i all =
      _mm_and_si128(_mm_and_si128(equal(0), equal(16)), _mm_and_si128(equal(32), equal(48)));
  return _mm_movemask_epi8(all) == 0xFFFF &&
         WordAt(p + kBytes - 8) == WordAt(previous + kBytes - 8);
}
#endif

}  // namespace written_line_detail

// The 16 bytes before p and the 256 from p on must be readable. Fills `point` and gives where
// the line ends (behind its CR LF), or nullptr for any other text, with `point` then undefined.
// `previous`, when given, is a line this reading took just before, whose point is
// `previousPoint`: the whole fields of the line are taken from it when their text is the same.
inline const char* ReadWrittenLine(const char* p, TrackPoint& point, const char* previous = nullptr,
                                   const TrackPoint* previousPoint = nullptr) {
#if defined(__SSE2__)
  if constexpr (std::endian::native == std::endian::little) {
    using namespace written_line_detail;  // NOLINT(google-build-using-namespace)
    Faults faults = 0;
    const auto zone = [p](int field) { return p + field * kTrackZoneWidth; };
    const auto whole = [&](int field) {
      const WrittenNumber number =
          ReadNumber<0>(zone(field), ZoneNumberEnd(zone(field), faults), faults);
      faults |= number.digits >> 15;  // beyond 32767
      const auto sign = -static_cast<std::int32_t>(number.negative);
      return static_cast<std::int16_t>((static_cast<std::int32_t>(number.digits) ^ sign) - sign);
    };
    // Every number is read before the point is written: a write through the point might change
    // the bytes of the line as far as the compiler knows, which would keep the readings in turn.
    std::int16_t day, month, year, hour, minute;
    if (previous != nullptr && SameWholeFields(p, previous)) {
      day = previousPoint->Day;
      month = previousPoint->Month;
      year = previousPoint->Year;
      hour = previousPoint->Hour;
      minute = previousPoint->Minute;
    } else {
      day = whole(0);
      month = whole(1);
      year = whole(2);
      hour = whole(3);
      minute = whole(4);
    }
    const auto decimal = [&]<int decimals>(int field) {
      return ReadNumber<decimals>(zone(field), ZoneNumberEnd(zone(field), faults), faults);
    };
    const WrittenNumber second = decimal.template operator()<kMillisecondDecimals>(5);
    const WrittenNumber lon = decimal.template operator()<kDegreeDecimals>(6);
    const WrittenNumber lat = decimal.template operator()<kDegreeDecimals>(7);
    const char* const end = LineNumberEnd(zone(8), faults);
    const WrittenNumber aux = ReadNumber<kMillisecondDecimals>(zone(8), end, faults);
    if (faults != 0) return nullptr;
    constexpr double kThousandths = decimal_digits::kExactPowersOfTen[kMillisecondDecimals];
    constexpr double kTenThousandths = decimal_digits::kExactPowersOfTen[kDegreeDecimals];
    point.Day = day;
    point.Month = month;
    point.Year = year;
    point.Hour = hour;
    point.Minute = minute;
    point.Second = static_cast<float>(SignedValue(second, kThousandths));
    point.Lon = SignedValue(lon, kTenThousandths);
    point.Lat = SignedValue(lat, kTenThousandths);
    point.Aux = SignedValue(aux, kThousandths);
    return end + 2;
  }
#endif
  static_cast<void>(p);
  static_cast<void>(point);
  static_cast<void>(previous);
  static_cast<void>(previousPoint);
  return nullptr;
}

}  // namespace velmora

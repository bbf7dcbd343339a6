// OMM records: the standard names looked up, their values read and checked.
#include "orbit/omm_record.h"

#include "common/translation.h"
#include "orbit/element_values.h"
#include "time/civil_date.h"

namespace velmora {
namespace {

// Turns the name and value pairs of one message into a checked element set, or into one fault
// text. TakeOmmRecord is the way in: it passes on a fault the form already found, and otherwise
// runs a RecordReader over the record. The reader's checks run in a fixed order and stop at the
// first failure, and later ones rely on earlier ones: names are proven single before they are
// looked up, and the decimals are present before their ranges are tested. The tables pair standard
// names with members, ranges or required texts, so a further field of the same kind is a new row
// and no new code.
constexpr int kFirstEpochYear = 1957;  // the space age
constexpr int kLastEpochYear = 2100;
// Nine digits fit an int of 32 bits, which the casts in ReadNumbers rely on.
constexpr long kLargestNumber = 999999999;

// The decimal values and the members they set; all of them must be there.
struct DecimalField {
  const char* name;
  double ElementSet::*member;
};
// The order is that of the checks: when several of these are missing, the first in the table is
// the one reported.
constexpr DecimalField kDecimalFields[] = {
    {"MEAN_MOTION", &ElementSet::mean_motion},
    {"ECCENTRICITY", &ElementSet::eccentricity},
    {"INCLINATION", &ElementSet::inclination},
    {"RA_OF_ASC_NODE", &ElementSet::raan},
    {"ARG_OF_PERICENTER", &ElementSet::arg_of_perigee},
    {"MEAN_ANOMALY", &ElementSet::mean_anomaly},
    {"BSTAR", &ElementSet::bstar},
};

// The derivatives of the mean motion, which the model does not use: 0 when they are left out.
constexpr DecimalField kOptionalDecimalFields[] = {
    {"MEAN_MOTION_DOT", &ElementSet::mean_motion_dot},
    {"MEAN_MOTION_DDOT", &ElementSet::mean_motion_ddot},
};

// Ties a range to the field name its fault is reported under; the member itself comes from
// MemberOf.
struct RangedField {
  const char* name;
  RangedValue value;
};
// Each name here must also stand in kDecimalFields, because CheckRanges uses the found field
// without testing for null. BSTAR is read but has no range.
constexpr RangedField kRangedFields[] = {
    {"INCLINATION", RangedValue::kInclination},   {"RA_OF_ASC_NODE", RangedValue::kRaan},
    {"ECCENTRICITY", RangedValue::kEccentricity}, {"ARG_OF_PERICENTER", RangedValue::kArgOfPerigee},
    {"MEAN_ANOMALY", RangedValue::kMeanAnomaly},  {"MEAN_MOTION", RangedValue::kMeanMotion},
};

// Metadata that must say what the model assumes when it is given at all.
struct RequiredValue {
  const char* name;
  const char* value;
};
// The comparison is exact, letter case included: "Earth" is refused where "EARTH" passes.
constexpr RequiredValue kRequiredValues[] = {
    {"CENTER_NAME", "EARTH"},
    {"REF_FRAME", "TEME"},
    {"TIME_SYSTEM", "UTC"},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `count` digits at `at` into `value`.
bool TakeDigits(std::string_view text, std::size_t& at, int count, long& value) {
  // On a failure neither `at` nor `value` has moved, so the caller's position still stands where
  // the digits were expected.
  if (at + count > text.size()) return false;
  long parsed = 0;
  if (!ParseDigits(text.substr(at, count), kLargestNumber, parsed)) return false;
  at += count;
  value = parsed;
  return true;
}

bool TakeChar(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// "2020-10-13T04:52:48.472320" or, by day of the year, "2020-287T04:52:48.472320"; a "Z" may
// follow. The day is the exact quotient of the instant counted in units of the last decimal of
// the seconds (at most eight decimals count; the ninth rounds) by the units of a day, rounded
// once: so an OMM epoch in microseconds gives the very day that the TLE of the same set holds
// with its eight decimals.
bool ParseEpoch(std::string_view text, int& year, double& day) {
  std::size_t at = 0;
  long yearValue = 0;
  long dayOfYear = 0;
  if (!TakeDigits(text, at, 4, yearValue) || !TakeChar(text, at, '-')) return false;
  // The length from the first dash to the T tells the two date forms apart: "287" gives 3, "10-13"
  // gives 5. Without a T it is 0, which goes the calendar way and fails at the latest when the T
  // is asked for.
  const std::size_t dateDigits =
      text.find('T', at) == std::string_view::npos ? 0 : text.find('T', at) - at;
  if (dateDigits == 3) {
    if (!TakeDigits(text, at, 3, dayOfYear) || dayOfYear < 1) return false;
    // The distance between two first days of January is 365 or 366, so day 366 passes in leap
    // years alone.
    const std::int64_t yearLength =
        DayNumberOfDate(yearValue + 1, 1, 1) - DayNumberOfDate(yearValue, 1, 1);
    if (dayOfYear > yearLength) return false;
  } else {
    long month = 0;
    long dayOfMonth = 0;
    if (!TakeDigits(text, at, 2, month) || !TakeChar(text, at, '-') ||
        !TakeDigits(text, at, 2, dayOfMonth) ||
        !IsValidDate(yearValue, static_cast<int>(month), static_cast<int>(dayOfMonth))) {
      return false;
    }
    // The 1 is added because January 1 is day 1, not day 0: 2020-10-13 lies 286 days after it and
    // becomes 287, the same as the other form.
    dayOfYear = static_cast<long>(DayNumberOfDate(yearValue, static_cast<int>(month),
                                                  static_cast<int>(dayOfMonth)) -
                                  DayNumberOfDate(yearValue, 1, 1)) +
                1;
  }
  // Two digits are needed in each part, and a leap second written as 60 is refused.
  long hour = 0;
  long minute = 0;
  long second = 0;
  if (!TakeChar(text, at, 'T') || !TakeDigits(text, at, 2, hour) || !TakeChar(text, at, ':') ||
      !TakeDigits(text, at, 2, minute) || !TakeChar(text, at, ':') ||
      !TakeDigits(text, at, 2, second) || hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  constexpr int kCountedDecimals = 8;
  // `scale` is the number of units in a second and grows with the decimals read: ".472320" gives
  // fraction 472320 and scale 1000000. Without decimals it stays 1.
  std::int64_t scale = 1;
  std::int64_t fraction = 0;
  if (TakeChar(text, at, '.')) {
    const std::size_t first = at;
    while (at < text.size() && IsDigit(text[at])) {
      if (at - first < kCountedDecimals) {
        fraction = fraction * 10 + (text[at] - '0');
        scale *= 10;
      } else if (at - first == kCountedDecimals && text[at] >= '5') {
        ++fraction;
      }
      ++at;
    }
    // A point with no digit after it is refused.
    if (at == first) return false;
  }
  // The result is ignored because the Z is optional; the next line refuses whatever else is left.
  TakeChar(text, at, 'Z');
  if (at != text.size()) return false;
  // The day of the year goes in unreduced, so the quotient counts from 1 as a TLE's does. For 287
  // and 04:52:48.472320 the seconds are 24814368, the units 24814368472320, and the day
  // 287.2033388.
  const std::int64_t seconds = (dayOfYear * 24 + hour) * 3600 + minute * 60 + second;
  const std::int64_t units = seconds * scale + fraction;
  // Both counts stay below 2^53, so each is a double exactly and the quotient is rounded once.
  day = static_cast<double>(units) / static_cast<double>(86400 * scale);
  year = static_cast<int>(yearValue);
  return true;
}

// Reads one record and then is done with. It keeps a reference to the record and a view of the
// file name, so both must outlive it.
class RecordReader {
 public:
  RecordReader(const OmmRecord& record, std::string_view fileName)
      : record_(record), fileName_(fileName) {}

  // The set, or false with the message in fault_.
  bool Read(ElementSet& set) {
    // The theory is checked before the elements, so that a message of another theory is refused
    // for that and not for a field such a theory lacks. After a failure the set may be half filled
    // and must be dropped.
    if (!CheckNames() || !CheckTheory() || !ReadEpoch(set) || !ReadDecimals(set) ||
        !ReadNumbers(set) || !CheckRanges(set)) {
      return false;
    }
    // The name and the object id are not required: a missing one becomes an empty string.
    set.name = std::string(Value("OBJECT_NAME"));
    set.object_id = std::string(Value("OBJECT_ID"));
    return true;
  }

  const std::string& Fault() const { return fault_; }

 private:
  // Gives the first field of the name that has a value, or null. CheckNames has run by then, so
  // the first is also the sole one. The pointer goes into the record's own vector.
  const OmmField* Find(std::string_view name) const {
    for (const OmmField& field : record_.fields) {
      if (field.name == name && !field.value.empty()) return &field;
    }
    return nullptr;
  }

  std::string_view Value(std::string_view name) const {
    const OmmField* field = Find(name);
    if (field == nullptr) return {};
    return field->value;
  }

  // Places the fault as closely as the form allows: at the field's line, else at the line where
  // the record begins, else by the record's number, as for JSON and XML. It returns false so that
  // a check can end with `return Fail(...)`.
  bool Fail(const OmmField* field, const std::string& what) {
    const int line = field != nullptr && field->line > 0 ? field->line : record_.line;
    fault_ = line > 0 ? AtLine(fileName_, line, what) : AtRecord(fileName_, record_.record, what);
    return false;
  }

  bool FailValue(const OmmField& field, std::string_view why) {
    return Fail(&field,
                FillIn(Tr("поле {field} «{text}» — {why}"),
                       {{"field", field.name}, {"text", ShownText(field.value)}, {"why", why}}));
  }

  // A name given twice would leave it open which value counts.
  bool CheckNames() {
    for (std::size_t i = 0; i < record_.fields.size(); ++i) {
      const OmmField& field = record_.fields[i];
      // Comments may repeat, and an empty field counts as absent, so an empty and a filled one of
      // the same name do not clash.
      if (field.value.empty() || field.name == "COMMENT") continue;
      for (std::size_t j = 0; j < i; ++j) {
        if (record_.fields[j].name == field.name && !record_.fields[j].value.empty()) {
          return Fail(&field, FillIn(Tr("поле {field} дважды"), {{"field", field.name}}));
        }
      }
    }
    return true;
  }

  bool CheckTheory() {
    // A message without the name is one of the catalogues' SGP4 sets, which leave it out.
    if (const OmmField* theory = Find("MEAN_ELEMENT_THEORY"); theory && theory->value != "SGP4") {
      return Fail(theory, FillIn(Tr("теория элементов «{theory}» (поле MEAN_ELEMENT_THEORY) не "
                                    "поддерживается: программа считает только по элементам SGP4"),
                                 {{"theory", ShownText(theory->value)}}));
    }
    for (const RequiredValue& required : kRequiredValues) {
      const OmmField* field = Find(required.name);
      if (field != nullptr && field->value != required.value) {
        return FailValue(*field, FillIn(Tr("должно быть {value}"), {{"value", required.value}}));
      }
    }
    return true;
  }

  // Find for a required field: null means the fault is already set, and the caller just returns
  // false.
  const OmmField* Need(const char* name) {
    const OmmField* field = Find(name);
    if (field == nullptr) Fail(nullptr, FillIn(Tr("нет поля {field}"), {{"field", name}}));
    return field;
  }

  bool ReadEpoch(ElementSet& set) {
    const OmmField* epoch = Need("EPOCH");
    if (epoch == nullptr) return false;
    if (!ParseEpoch(epoch->value, set.epoch_year, set.epoch_day)) {
      return FailValue(*epoch, Tr("не дата и время UTC вида 2020-10-13T04:52:48.472320"));
    }
    // Both end years are allowed.
    if (set.epoch_year < kFirstEpochYear || set.epoch_year > kLastEpochYear) {
      return FailValue(*epoch, FillIn(Tr("год должен быть от {first} до {last}"),
                                      {{"first", std::to_string(kFirstEpochYear)},
                                       {"last", std::to_string(kLastEpochYear)}}));
    }
    return true;
  }

  bool ReadDecimal(const OmmField& field, double ElementSet::*member, ElementSet& set) {
    if (!ParseDecimal(field.value, set.*member)) return FailValue(field, Tr("не число"));
    return true;
  }

  bool ReadDecimals(ElementSet& set) {
    for (const DecimalField& decimal : kDecimalFields) {
      const OmmField* field = Need(decimal.name);
      if (field == nullptr || !ReadDecimal(*field, decimal.member, set)) return false;
    }
    for (const DecimalField& decimal : kOptionalDecimalFields) {
      // An absent derivative leaves the member with the value the set began with.
      const OmmField* field = Find(decimal.name);
      if (field != nullptr && !ReadDecimal(*field, decimal.member, set)) return false;
    }
    return true;
  }

  // A whole number of digits; `required` fields must be there, the others are 0 when left out.
  bool ReadNumber(const char* name, bool required, long largest, long& value) {
    const OmmField* field = required ? Need(name) : Find(name);
    // An absent optional field is a success that leaves `value` untouched, which is why
    // ReadNumbers starts its locals at 0. For a required one Need has already set the fault.
    if (field == nullptr) return !required;
    if (!ParseDigits(field->value, largest, value)) {
      return FailValue(*field, FillIn(Tr("должно быть целым числом от 0 до {largest}"),
                                      {{"largest", std::to_string(largest)}}));
    }
    return true;
  }

  bool ReadNumbers(ElementSet& set) {
    long catalog = 0;
    long type = 0;
    long number = 0;
    if (!ReadNumber("NORAD_CAT_ID", true, kLargestNumber, catalog) ||
        !ReadNumber("EPHEMERIS_TYPE", false, 9, type) ||
        !ReadNumber("ELEMENT_SET_NO", false, kLargestNumber, number) ||
        !ReadNumber("REV_AT_EPOCH", false, kLargestNumber, set.rev_at_epoch)) {
      return false;
    }
    set.catalog_number = static_cast<int>(catalog);
    set.ephemeris_type = static_cast<int>(type);
    set.element_set_number = static_cast<int>(number);
    if (const OmmField* field = Find("CLASSIFICATION_TYPE")) {
      if (field->value != "U" && field->value != "C" && field->value != "S") {
        return FailValue(*field, Tr("должно быть U, C или S"));
      }
      set.classification = field->value[0];
    }
    return true;
  }

  bool CheckRanges(const ElementSet& set) {
    for (const RangedField& ranged : kRangedFields) {
      // RangeFault gives null for a value in range, otherwise the reason, which is reported with
      // the field's text as it was written.
      if (const char* fault = RangeFault(ranged.value, set.*MemberOf(ranged.value))) {
        return FailValue(*Find(ranged.name), fault);
      }
    }
    return true;
  }

  const OmmRecord& record_;
  std::string_view fileName_;
  std::string fault_;
};

// Writes the fields as "NAME = value" lines in message order, so sets from the four forms carry a
// text of the same shape. Fields without a value are left out.
std::string RecordText(const OmmRecord& record) {
  std::string text;
  for (const OmmField& field : record.fields) {
    if (field.value.empty()) continue;
    if (!text.empty()) text += '\n';
    text += field.name + " = " + field.value;
  }
  return text;
}

}  // namespace

void TakeOmmRecord(const OmmRecord& record, std::string_view fileName, ElementSetsRead& result) {
  // A record its form found faulty may hold just part of its fields, so it is not read further:
  // missing fields would hide the real fault.
  if (!record.fault.empty()) {
    result.faults.push_back(record.fault);
    return;
  }
  ReadElementSet read;
  RecordReader reader(record, fileName);
  if (!reader.Read(read.elements)) {
    result.faults.push_back(reader.Fault());
    return;
  }
  read.line = record.line;
  read.record = record.record;
  read.text = RecordText(record);
  result.sets.push_back(std::move(read));
}

}  // namespace velmora

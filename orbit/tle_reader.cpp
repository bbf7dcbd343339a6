// Two-line element sets: the lines grouped into sets, and each set taken apart by its columns.
// One unit: the grouping of lines and the column reader share the column table and the messages
// that name a set's line, and neither has a caller of its own.
#include "orbit/tle_reader.h"

#include <string>

#include "common/translation.h"
#include "orbit/element_values.h"

namespace velmora {
namespace {

constexpr std::size_t kLineLength = 69;
// The last column of a full line, so a line that passes the length check has one to read.
constexpr std::size_t kChecksumColumn = 69;

// A field of a line by its columns, counted from 1 as the format describes them.
struct Column {
  int first;
  int last;
  const char* name;
  // 0 means no fixed point, and ReadDecimal then takes the field as bare digits after an implied
  // point. A field with a written point must therefore give its column here.
  int point = 0;  // the column of the decimal point, where the layout fixes it
};

// The names are only marked for translation here; FailField translates them when it builds a
// message.
constexpr Column kCatalogNumber{3, 7, TrMark("номер по каталогу")};
constexpr Column kClassification{8, 8, TrMark("классификация")};
constexpr Column kDesignator{10, 17, TrMark("международное обозначение")};
constexpr Column kEpochYear{19, 20, TrMark("год эпохи")};
constexpr Column kEpochDay{21, 32, TrMark("день года эпохи"), 24};
constexpr Column kMeanMotionDot{34, 43, TrMark("первая производная среднего движения"), 35};
constexpr Column kMeanMotionDdot{45, 52, TrMark("вторая производная среднего движения")};
constexpr Column kBstar{54, 61, "BSTAR"};
constexpr Column kEphemerisType{63, 63, TrMark("тип эфемерид")};
constexpr Column kElementSetNumber{65, 68, TrMark("номер набора")};
constexpr Column kRevolutionNumber{64, 68, TrMark("номер витка")};

// The decimal fields of line 2 and the values they set.
struct Line2Field {
  Column column;
  RangedValue value;
};
// ReadLine2 and CheckRanges both walk this table, so its order decides which of several faults is
// reported. A field added here is read and range-checked with no other change in this reader.
constexpr Line2Field kLine2Fields[] = {
    {{9, 16, TrMark("наклонение"), 12}, RangedValue::kInclination},
    {{18, 25, TrMark("долгота восходящего узла"), 21}, RangedValue::kRaan},
    {{27, 33, TrMark("эксцентриситет")}, RangedValue::kEccentricity},
    {{35, 42, TrMark("аргумент перигея"), 38}, RangedValue::kArgOfPerigee},
    {{44, 51, TrMark("средняя аномалия"), 47}, RangedValue::kMeanAnomaly},
    {{53, 63, TrMark("среднее движение"), 55}, RangedValue::kMeanMotion},
};

// Columns 9 to 16 become offset 8 and length 8. The line must reach the field's first column, or
// substr throws; CheckLayout makes sure of that before any field is read.
std::string_view FieldText(std::string_view line, Column column) {
  return line.substr(column.first - 1, column.last - column.first + 1);
}

std::string ColumnsText(Column column) {
  if (column.first == column.last) {
    return FillIn(Tr("знак {column}"), {{"column", std::to_string(column.first)}});
  }
  return FillIn(Tr("знаки {first}-{last}"),
                {{"first", std::to_string(column.first)}, {"last", std::to_string(column.last)}});
}

bool IsBlank(std::string_view text) { return TrimBlanks(text).empty(); }

enum class LineKind { kLine1, kLine2, kOther };

LineKind KindOf(std::string_view line) {
  if (line.size() >= 2 && line[1] == ' ') {
    if (line[0] == '1') return LineKind::kLine1;
    if (line[0] == '2') return LineKind::kLine2;
  }
  return LineKind::kOther;
}

// Blank lines and comment lines ("#" in column 1, as the verification sets write them) belong
// to no set.
bool IsSkipped(std::string_view line) { return IsBlank(line) || line.front() == '#'; }

// Letters stand for the two leading digits of catalogue numbers from 100000 on: A is 10, and
// I and O are left out so as not to be taken for 1 and 0.
bool ParseCatalogNumber(std::string_view field, int& number) {
  const char first = field.front();
  if (first >= 'A' && first <= 'Z' && first != 'I' && first != 'O') {
    long rest = 0;
    if (!ParseDigits(field.substr(1), 9999, rest)) return false;
    // Each skipped letter moves the later ones down by one: J is 9 + 10 - 1 = 18, so "J1234" is
    // 181234, and Z is 25 + 10 - 2 = 33, so "Z9999" is 339999.
    const int lead = (first - 'A') + 10 - (first > 'I' ? 1 : 0) - (first > 'O' ? 1 : 0);
    number = lead * 10000 + static_cast<int>(rest);
    return true;
  }
  long value = 0;
  if (!ParseDigits(TrimBlanks(field), 99999, value)) return false;
  number = static_cast<int>(value);
  return true;
}

// "-11606-4": a sign, five digits after an implied "0.", and a signed power of ten.
bool ParseExponentField(std::string_view field, double& value) {
  // The field must be eight characters long, as both columns read this way are, because positions
  // 0, 6 and 7 are used without a length check.
  const char sign = field[0];
  const char exponentSign = field[6];
  if ((sign != ' ' && sign != '+' && sign != '-') ||
      (exponentSign != ' ' && exponentSign != '+' && exponentSign != '-')) {
    return false;
  }
  // The field is rewritten as ordinary decimal text for ParseDecimal: "-11606-4" becomes
  // "-0.11606e-4".
  std::string text = sign == '-' ? "-0." : "0.";
  const std::string_view mantissa = field.substr(1, 5);
  const std::size_t firstDigit = mantissa.find_first_not_of(' ');
  // A blank mantissa is refused, unlike a blank count, which ParseCount reads as 0.
  if (firstDigit == std::string_view::npos) return false;
  // Each leading blank becomes a zero to keep the digits' places: "   12" gives 0.00012, where
  // dropping the blanks would give 0.12.
  text.append(firstDigit, '0');  // a mantissa with leading blanks is right-aligned
  text.append(mantissa.substr(firstDigit));
  text += 'e';
  if (exponentSign == '-') text += '-';
  text += field[7];
  return ParseDecimal(text, value);
}

// Digits right-aligned in the field, or a blank field, which old sets leave for 0.
bool ParseCount(std::string_view field, long largest, long& value) {
  const std::string_view digits = TrimBlanks(field);
  if (digits.empty()) {
    value = 0;
    return true;
  }
  return ParseDigits(digits, largest, value);
}

// Digits count as their value, a minus as 1 and everything else as 0, over columns 1 to 68. The
// characters "-11606-4" add 1+1+1+6+0+6+1+4 = 20, which leaves the last digit, and so the
// checksum, at 0.
char ChecksumOf(std::string_view line) {
  int sum = 0;
  for (const char c : line.substr(0, kChecksumColumn - 1)) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return static_cast<char>('0' + sum % 10);
}

// One set's lines, as the file holds them.
struct SetLines {
  // An empty view means the line has not come yet. Blank lines are skipped before grouping, so a
  // line that was taken is never empty.
  std::string_view name;
  std::string_view line1;
  std::string_view line2;
  int nameNumber = 0;
  int line1Number = 0;
  int line2Number = 0;
};

// Takes one set apart; gives an empty string, or the message of the first fault found.
class SetReader {
 public:
  SetReader(const SetLines& lines, std::string_view fileName, const ElementReadOptions& options)
      : lines_(lines), fileName_(fileName), options_(options) {}

  std::string Read(ElementSet& set) {
    if (!CheckLayout(lines_.line1, lines_.line1Number) ||
        !CheckLayout(lines_.line2, lines_.line2Number) || !ReadLine1(set) || !ReadLine2(set) ||
        !CheckRanges(set)) {
      return fault_;
    }
    set.name = std::string(TrimBlanks(NameOf(lines_.name)));
    return {};
  }

 private:
  static std::string_view NameOf(std::string_view nameLine) {
    if (nameLine.size() >= 2 && nameLine[0] == '0' && nameLine[1] == ' ') nameLine.remove_prefix(2);
    return nameLine;
  }

  // Gives false every time, so that a check can record its fault and leave in one return
  // statement.
  bool Fail(int lineNumber, const std::string& what) {
    fault_ = AtLine(fileName_, lineNumber, what);
    return false;
  }

  bool FailField(int lineNumber, Column column, std::string_view text, std::string_view why) {
    return Fail(lineNumber, FillIn(Tr("поле «{field}» ({columns}) «{text}» — {why}"),
                                   {{"field", Tr(column.name)},
                                    {"columns", ColumnsText(column)},
                                    {"text", ShownText(text)},
                                    {"why", why}}));
  }

  // A decimal field; where the layout fixes its decimal point, the point must stand there, so
  // that a line whose fields have shifted is never read as other values. The eccentricity's
  // seven digits stand after an implied point.
  bool ReadDecimal(std::string_view line, int lineNumber, Column column, double& value) {
    const std::string_view text = FieldText(line, column);
    // For the inclination, columns 9 to 16 with the point in 12, " 58.0579" passes, but the same
    // digits moved one column left are refused. A blank field fails here too.
    if (column.point > 0 && line[column.point - 1] != '.') {
      return FailField(lineNumber, column, text,
                       FillIn(Tr("десятичная точка должна стоять в знаке {column}"),
                              {{"column", std::to_string(column.point)}}));
    }
    std::string decimal;
    if (column.point == 0) {
      // Only digits may follow the implied point, so a blank or a sign inside the field is refused
      // instead of being trimmed away. "0030035" becomes ".0030035".
      if (text.find_first_not_of("0123456789") != std::string_view::npos) {
        return FailField(lineNumber, column, text, Tr("не число"));
      }
      decimal = ".";
    }
    decimal.append(column.point == 0 ? text : TrimBlanks(text));
    if (!ParseDecimal(decimal, value)) return FailField(lineNumber, column, text, Tr("не число"));
    return true;
  }

  bool CheckLayout(std::string_view line, int lineNumber) {
    // Trailing blanks and tabs are not counted, so padding neither completes a short line nor
    // counts as extra text. A line that ends at column 68 is refused even when checksums are not
    // checked.
    const std::size_t length = TrimBlanks(line).empty() ? 0 : line.find_last_not_of(" \t") + 1;
    if (length < kLineLength) {
      return Fail(lineNumber, FillIn(Tr("строка обрезана: в ней {length} знаков, а в строке набора "
                                        "элементов {full}"),
                                     {{"length", std::to_string(length)},
                                      {"full", std::to_string(kLineLength)}}));
    }
    if (!options_.textAfterColumn69 && length > kLineLength) {
      return Fail(lineNumber, FillIn(Tr("после знака 69 лишний текст «{text}»"),
                                     {{"text", ShownText(line.substr(kLineLength))}}));
    }
    // Must stay after the length check, since column 69 is read directly.
    if (options_.checkChecksums) {
      const char expected = ChecksumOf(line);
      const char found = line[kChecksumColumn - 1];
      if (found != expected) {
        return Fail(
            lineNumber,
            FillIn(Tr("контрольная сумма «{found}», а по знакам 1-68 должна быть {expected}"),
                   {{"found", std::string(1, found)}, {"expected", std::string(1, expected)}}));
      }
    }
    return true;
  }

  bool ReadLine1(ElementSet& set) {
    const std::string_view line = lines_.line1;
    const int at = lines_.line1Number;
    const std::string_view catalog = FieldText(line, kCatalogNumber);
    if (!ParseCatalogNumber(catalog, set.catalog_number)) {
      return FailField(at, kCatalogNumber, catalog, Tr("не номер"));
    }
    const char classification = line[kClassification.first - 1];
    if (classification != ' ' && classification != 'U' && classification != 'C' &&
        classification != 'S') {
      return FailField(at, kClassification, FieldText(line, kClassification),
                       Tr("должна быть U, C или S"));
    }
    // A blank classification is stored as U.
    set.classification = classification == ' ' ? 'U' : classification;
    set.object_id = std::string(TrimBlanks(FieldText(line, kDesignator)));
    long year = 0;
    const std::string_view yearText = FieldText(line, kEpochYear);
    if (!ParseDigits(yearText, 99, year)) return FailField(at, kEpochYear, yearText, Tr("не год"));
    // Two digits name the years of the space age: 57 to 99 are 1957 to 1999, 00 to 56 the
    // years 2000 to 2056.
    set.epoch_year = static_cast<int>(year < 57 ? 2000 + year : 1900 + year);
    if (!ReadDecimal(line, at, kEpochDay, set.epoch_day)) return false;
    const std::string_view dayText = FieldText(line, kEpochDay);
    // The year is set before this call because the day is checked against it.
    if (const char* fault = EpochDayFault(set.epoch_year, set.epoch_day)) {
      return FailField(at, kEpochDay, dayText, fault);
    }
    if (!ReadDecimal(line, at, kMeanMotionDot, set.mean_motion_dot)) return false;
    return ReadLine1Tail(set);
  }

  bool ReadLine1Tail(ElementSet& set) {
    const std::string_view line = lines_.line1;
    const int at = lines_.line1Number;
    const std::string_view ddotText = FieldText(line, kMeanMotionDdot);
    if (!ParseExponentField(ddotText, set.mean_motion_ddot)) {
      return FailField(at, kMeanMotionDdot, ddotText, Tr("не число вида -12345-6"));
    }
    const std::string_view bstarText = FieldText(line, kBstar);
    if (!ParseExponentField(bstarText, set.bstar)) {
      return FailField(at, kBstar, bstarText, Tr("не число вида -12345-6"));
    }
    long count = 0;
    const std::string_view typeText = FieldText(line, kEphemerisType);
    if (!ParseCount(typeText, 9, count)) {
      return FailField(at, kEphemerisType, typeText, Tr("не цифра"));
    }
    set.ephemeris_type = static_cast<int>(count);
    const std::string_view numberText = FieldText(line, kElementSetNumber);
    if (!ParseCount(numberText, 9999, count)) {
      return FailField(at, kElementSetNumber, numberText, Tr("не номер"));
    }
    set.element_set_number = static_cast<int>(count);
    return true;
  }

  // Relies on ReadLine1 having set the catalogue number.
  bool ReadLine2(ElementSet& set) {
    const std::string_view line = lines_.line2;
    const int at = lines_.line2Number;
    const std::string_view catalog = FieldText(line, kCatalogNumber);
    int number = 0;
    if (!ParseCatalogNumber(catalog, number)) {
      return FailField(at, kCatalogNumber, catalog, Tr("не номер"));
    }
    // Compared as numbers, not text, so that different padding on the two lines does not matter.
    if (number != set.catalog_number) {
      return FailField(at, kCatalogNumber, catalog,
                       FillIn(Tr("не тот, что в строке 1 («{number}»)"),
                              {{"number", FieldText(lines_.line1, kCatalogNumber)}}));
    }
    for (const Line2Field& field : kLine2Fields) {
      if (!ReadDecimal(line, at, field.column, set.*MemberOf(field.value))) return false;
    }
    long revolutions = 0;
    const std::string_view revolutionText = FieldText(line, kRevolutionNumber);
    if (!ParseCount(revolutionText, 99999, revolutions)) {
      return FailField(at, kRevolutionNumber, revolutionText, Tr("не номер"));
    }
    set.rev_at_epoch = revolutions;
    return true;
  }

  // Runs once all the fields are read, so an unreadable field is reported before a value out of
  // range, even one further left. The message quotes the field as the file writes it, not the
  // converted number.
  bool CheckRanges(const ElementSet& set) {
    for (const Line2Field& field : kLine2Fields) {
      if (const char* fault = RangeFault(field.value, set.*MemberOf(field.value))) {
        return FailField(lines_.line2Number, field.column, FieldText(lines_.line2, field.column),
                         fault);
      }
    }
    return true;
  }

  // The lines and the options are kept by reference and must outlive the reader; ReadSet uses it
  // as a temporary within one statement.
  const SetLines& lines_;
  std::string_view fileName_;
  const ElementReadOptions& options_;
  std::string fault_;
};

// Groups the lines into sets as they come: an optional name line, line 1, line 2.
class SetGrouper {
 public:
  SetGrouper(std::string_view fileName, const ElementReadOptions& options, ElementSetsRead& result)
      : fileName_(fileName), options_(options), result_(result) {}

  void Take(std::string_view line, int number) {
    switch (KindOf(line)) {
      case LineKind::kLine1:
        if (!set_.line1.empty()) FailLine1WithoutLine2();
        set_.line1 = line;
        set_.line1Number = number;
        break;
      case LineKind::kLine2:
        if (set_.line1.empty()) {
          Fail(number, Tr("строка 2 набора элементов без строки 1 перед ней"));
          // Drops a name that was waiting, so that it is not reported a second time as a stray
          // one.
          set_ = {};
          break;
        }
        set_.line2 = line;
        set_.line2Number = number;
        ReadSet();
        break;
      case LineKind::kOther:
        if (!set_.line1.empty()) FailLine1WithoutLine2();
        if (!set_.name.empty()) FailStrayName();
        set_.name = line;
        set_.nameNumber = number;
        break;
    }
  }

  void Finish() {
    if (!set_.line1.empty()) FailLine1WithoutLine2();
    if (!set_.name.empty()) FailStrayName();
  }

 private:
  void Fail(int number, const std::string& what) {
    // Faults take record numbers as well as sets: after one stray name, the first good set is
    // record 2.
    ++record_;
    result_.faults.push_back(AtLine(fileName_, number, what));
  }

  void FailLine1WithoutLine2() {
    Fail(set_.line1Number, Tr("после строки 1 набора элементов нет строки 2"));
    set_ = {};
  }

  void FailStrayName() {
    Fail(set_.nameNumber,
         FillIn(Tr("строка «{text}» не относится к набору элементов: за ней нет строки 1"),
                {{"text", ShownText(set_.name)}}));
    set_.name = {};
  }

  void ReadSet() {
    ++record_;
    ReadElementSet read;
    const std::string fault = SetReader(set_, fileName_, options_).Read(read.elements);
    if (!fault.empty()) {
      // Added directly and not through Fail, which would count the record twice and put the file
      // and line in front of a message that already has them.
      result_.faults.push_back(fault);
    } else {
      // The set is placed at its first line, which is the name line when there is one.
      read.line = set_.name.empty() ? set_.line1Number : set_.nameNumber;
      read.record = record_;
      if (!set_.name.empty()) read.text = std::string(set_.name) + "\n";
      // The lines are kept as read, including a "0 " before the name and any text allowed after
      // column 69, with no line break at the end.
      read.text += std::string(set_.line1) + "\n" + std::string(set_.line2);
      result_.sets.push_back(std::move(read));
    }
    set_ = {};
  }

  std::string_view fileName_;
  const ElementReadOptions& options_;
  ElementSetsRead& result_;
  SetLines set_;
  int record_ = 0;
};

// The length is tested because StartsWithTle looks at lines that have not been through
// CheckLayout.
bool HasPointAt(std::string_view line, std::size_t column) {
  return line.size() >= column && line[column - 1] == '.';
}

}  // namespace

// Looks only at the kinds of the lines and two decimal points, not at checksums or values, so a
// file with faulty fields can still be recognised and have its faults named by the reader.
bool StartsWithTle(std::string_view text) {
  TextLines lines(text);
  std::string_view line;
  // Places left unfilled by a short text stay empty, and KindOf gives kOther for them, so the test
  // below fails without a special case.
  std::string_view meaningful[3];
  int count = 0;
  while (count < 3 && lines.Next(line)) {
    // A byte order mark would hide the "1" or "#" in column 1, so it comes off before the line is
    // judged.
    line = WithoutByteOrderMark(line);
    if (!IsSkipped(line)) meaningful[count++] = line;
  }
  // The set begins at once or after one name line. The index is at most 1, so the line after it is
  // still inside the array.
  const int first = KindOf(meaningful[0]) == LineKind::kLine1 ? 0 : 1;
  const std::string_view line1 = meaningful[first];
  const std::string_view line2 = meaningful[first + 1];
  // Columns 24 and 12 are the points of the epoch day and the inclination, and must agree with the
  // column tables above.
  return KindOf(line1) == LineKind::kLine1 && HasPointAt(line1, 24) &&
         KindOf(line2) == LineKind::kLine2 && HasPointAt(line2, 12);
}

// Adds to the sets and faults already in the result and clears nothing.
void ReadTleSets(std::string_view text, std::string_view fileName,
                 const ElementReadOptions& options, ElementSetsRead& result) {
  SetGrouper grouper(fileName, options, result);
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    // Files joined one after the other may bring their byte order marks along.
    line = WithoutByteOrderMark(line);
    if (!IsSkipped(line)) grouper.Take(line, lines.Number());
  }
  grouper.Finish();
}

}  // namespace velmora

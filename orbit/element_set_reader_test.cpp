// Tests of the element set reader: the TLE columns and their refusals as a table of cases, sets
// read on past a faulty one, the form told by the text (a ground track is not element sets), the
// file reading's limits, and the published verification set read whole.
#include "orbit/element_set_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/english_texts.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

// The set that the format's descriptions show (its checksums are those published with it).
constexpr const char* kIssName = "ISS (ZARYA)";
// Columns 1-68 hold digits that add up to 153 and four minus signs, 157 in all, so the checksum in
// column 69 is 7. The "292" before it is the element set number, which runs straight into the
// checksum.
constexpr const char* kIssLine1 =
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
// There is no minus sign here and the digits of columns 1-68 add up to 197, so this checksum is 7
// as well. The last field packs three values without blanks: mean motion 15.72125391 (columns
// 53-63), revolution 56353 (columns 64-68) and the checksum.
constexpr const char* kIssLine2 =
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

// The line with columns `first` on (from 1) replaced by `text` and its checksum made again by
// the format's rule: the digits of columns 1-68, each "-" counting 1, modulo 10.
std::string Changed(std::string line, int first, const std::string& text) {
  // Overwrites exactly as many characters as `text` has, so a field that fits leaves the line at
  // 69 characters and the later columns in place. A new value must therefore be padded to its
  // column width, as " 0.00000000" is for the mean motion.
  line.replace(first - 1, text.size(), text);
  int sum = 0;
  for (int i = 0; i < 68; ++i) {
    // Letters, blanks, points and plus signs add nothing, so an Alpha-5 number such as A0000
    // contributes 0 for its letter.
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') ++sum;
  }
  // Remaking the checksum leaves the changed field as the only thing wrong with the line. With a
  // stale checksum a refusal could be for the sum and not for the field under test.
  line[68] = static_cast<char>('0' + sum % 10);
  return line;
}

std::string Set(const std::string& line1 = kIssLine1, const std::string& line2 = kIssLine2) {
  return std::string(kIssName) + "\n" + line1 + "\n" + line2 + "\n";
}

// The fixed name "t.tle" is the one that the expected messages contain. Nothing is opened under
// it, as the text is parsed straight from memory.
ElementSetsRead Parse(const std::string& text, const ElementReadOptions& options = {}) {
  return ParseElementSets(text, "t.tle", options);
}

TEST(TleReader, ReadsEveryFieldOfTheSet) {
  const ElementSetsRead read = Parse(Set());
  ASSERT_EQ(read.status, ElementFileStatus::kRead);
  EXPECT_EQ(read.format, ElementFormat::kTle);
  // The message after << is evaluated only when the assertion fails, that is when there is at
  // least one fault, so faults[0] is not touched on an empty vector.
  ASSERT_TRUE(read.faults.empty()) << read.faults[0];
  ASSERT_EQ(read.sets.size(), 1u);
  const ElementSet& s = read.sets[0].elements;
  EXPECT_EQ(s.name, "ISS (ZARYA)");
  EXPECT_EQ(s.object_id, "98067A");
  EXPECT_EQ(s.catalog_number, 25544);
  EXPECT_EQ(s.classification, 'U');
  EXPECT_EQ(s.epoch_year, 2008);
  // The doubles here are compared exactly, not within a tolerance. The reader has to give the very
  // double that the compiler gives for the same decimal, so a conversion that is off in the last
  // bit fails.
  EXPECT_EQ(s.epoch_day, 264.51782528);
  EXPECT_EQ(s.mean_motion_dot, -0.00002182);
  EXPECT_EQ(s.mean_motion_ddot, 0.0);
  // The field "-11606-4" has an implied point before its digits and a power of ten at its end:
  // -0.11606 times 10 to the -4. The eccentricity "0006703" has the same implied point but no
  // exponent, which gives 0.0006703.
  EXPECT_EQ(s.bstar, -0.11606e-4);
  EXPECT_EQ(s.ephemeris_type, 0);
  EXPECT_EQ(s.element_set_number, 292);
  EXPECT_EQ(s.inclination, 51.6416);
  EXPECT_EQ(s.raan, 247.4627);
  EXPECT_EQ(s.eccentricity, 0.0006703);
  EXPECT_EQ(s.arg_of_perigee, 130.5360);
  EXPECT_EQ(s.mean_anomaly, 325.0288);
  EXPECT_EQ(s.mean_motion, 15.72125391);
  EXPECT_EQ(s.rev_at_epoch, 56353);
  EXPECT_EQ(read.sets[0].line, 1);
  EXPECT_EQ(read.sets[0].record, 1);
  // The kept text joins the lines with a single line feed and has none at its end, although the
  // input ended with one.
  EXPECT_EQ(read.sets[0].text, std::string(kIssName) + "\n" + kIssLine1 + "\n" + kIssLine2);
}

// One good set, as a text, and what it gives.
struct GoodCase {
  const char* what;
  std::string text;
  // A plain function pointer is enough because the lambdas in the table capture nothing. One that
  // captured a local would not convert to it.
  void (*check)(const ElementSet&);
};

TEST(TleReader, TableOfGoodSets) {
  const std::string line1 = kIssLine1;
  const std::string line2 = kIssLine2;
  const std::vector<GoodCase> cases = {
      {"two lines, no name", line1 + "\n" + line2,
       [](const ElementSet& s) { EXPECT_EQ(s.name, ""); }},
      {"name line with 0", "0 ISS (ZARYA)  \n" + line1 + "\n" + line2 + "\n",
       [](const ElementSet& s) { EXPECT_EQ(s.name, "ISS (ZARYA)"); }},
      {"CR LF and blank lines", "\r\n\r\nISS (ZARYA)\r\n" + line1 + "\r\n\r\n" + line2 + "\r\n\r\n",
       [](const ElementSet& s) { EXPECT_EQ(s.mean_motion, 15.72125391); }},
      {"year 56 is 2056", Set(Changed(line1, 19, "56")),
       [](const ElementSet& s) { EXPECT_EQ(s.epoch_year, 2056); }},
      {"year 57 is 1957", Set(Changed(line1, 19, "57")),
       [](const ElementSet& s) { EXPECT_EQ(s.epoch_year, 1957); }},
      {"year 00 is 2000", Set(Changed(line1, 19, "00")),
       [](const ElementSet& s) { EXPECT_EQ(s.epoch_year, 2000); }},
      {"Alpha-5 A0000", Set(Changed(line1, 3, "A0000"), Changed(line2, 3, "A0000")),
       [](const ElementSet& s) { EXPECT_EQ(s.catalog_number, 100000); }},
      {"Alpha-5 J0001 (I left out)", Set(Changed(line1, 3, "J0001"), Changed(line2, 3, "J0001")),
       [](const ElementSet& s) { EXPECT_EQ(s.catalog_number, 180001); }},
      {"Alpha-5 Z9999 (I and O left out)",
       Set(Changed(line1, 3, "Z9999"), Changed(line2, 3, "Z9999")),
       [](const ElementSet& s) { EXPECT_EQ(s.catalog_number, 339999); }},
      {"exponent fields with signs", Set(Changed(line1, 45, " 12345+2 -00001-9")),
       [](const ElementSet& s) {
         // The 17 characters put in at column 45 cover both exponent fields and the blank between
         // them: " 12345+2" in columns 45-52 and "-00001-9" in columns 54-61. They check a
         // positive exponent and leading zeros in the digits.
         EXPECT_EQ(s.mean_motion_ddot, 0.12345e2);
         EXPECT_EQ(s.bstar, -0.00001e-9);
       }},
      {"day 366 of a leap year", Set(Changed(line1, 19, "24366.99999999")),
       [](const ElementSet& s) {
         // The replacement starts at column 19 and so sets year and day together: "24" and
         // "366.99999999". Day 366 is valid only because 2024 is a leap year; the table of refused
         // sets has the same day in 2023.
         EXPECT_EQ(s.epoch_year, 2024);
         EXPECT_EQ(s.epoch_day, 366.99999999);
       }},
      {"blank ephemeris type and set number", Set(Changed(line1, 63, "      ")),
       [](const ElementSet& s) {
         // Six blanks from column 63 clear the ephemeris type and the set number (columns 65-68)
         // but stop short of the checksum. Blank fields read as 0 and are not faults.
         EXPECT_EQ(s.ephemeris_type, 0);
         EXPECT_EQ(s.element_set_number, 0);
       }},
      {"classified", Set(Changed(line1, 8, "S")),
       [](const ElementSet& s) { EXPECT_EQ(s.classification, 'S'); }},
  };
  for (const GoodCase& c : cases) {
    const ElementSetsRead read = Parse(c.text);
    // A failed ASSERT leaves the whole test, so the cases after it do not run. It has to come
    // before sets[0] is used, which would be out of range for a refused set.
    ASSERT_EQ(read.faults.size(), 0u) << c.what << ": " << read.faults[0];
    ASSERT_EQ(read.sets.size(), 1u) << c.what;
    // The checks inside the lambdas do not know which case they belong to; the trace adds the
    // case's name to their failures.
    SCOPED_TRACE(c.what);
    c.check(read.sets[0].elements);
  }
}

// `message` is the whole text expected, compared exactly, so a change of wording, quotes or column
// numbers in the reader has to be made here too.
struct BadCase {
  const char* what;
  std::string text;
  std::string message;
};

TEST(TleReader, TableOfRefusedSets) {
  const std::string line1 = kIssLine1;
  const std::string line2 = kIssLine2;
  std::string wrongSum = line1;
  // Set by hand and not through Changed, which would put the right digit, 7, back.
  wrongSum[68] = '4';
  const std::vector<BadCase> cases = {
      {"checksum of line 1", Set(wrongSum),
       "Файл t.tle, строка 2: контрольная сумма «4», а по знакам 1-68 должна быть 7"},
      {"checksum after a changed digit", Set(line1, line2.substr(0, 8) + "5" + line2.substr(9)),
       "Файл t.tle, строка 3: контрольная сумма «7», а по знакам 1-68 должна быть 2"},
      {"cut line 2", Set(line1, line2.substr(0, 60)),
       "Файл t.tle, строка 3: строка обрезана: в ней 60 знаков, а в строке набора элементов 69"},
      {"text after column 69", Set(line1, line2 + "   0.0  1440.0"),
       "Файл t.tle, строка 3: после знака 69 лишний текст «   0.0  1440.0»"},
      {"inclination beyond 180", Set(line1, Changed(line2, 9, "180.0001")),
       "Файл t.tle, строка 3: поле «наклонение» (знаки 9-16) «180.0001» — должно быть от 0 до "
       "180"},
      {"negative mean motion", Set(line1, Changed(line2, 53, "-5.72125391")),
       "Файл t.tle, строка 3: поле «среднее движение» (знаки 53-63) «-5.72125391» — должно быть "
       "больше 0"},
      {"zero mean motion", Set(line1, Changed(line2, 53, " 0.00000000")),
       "Файл t.tle, строка 3: поле «среднее движение» (знаки 53-63) « 0.00000000» — должно быть "
       "больше 0"},
      {"eccentricity with a blank", Set(line1, Changed(line2, 27, "00 6703")),
       "Файл t.tle, строка 3: поле «эксцентриситет» (знаки 27-33) «00 6703» — не число"},
      {"a field shifted by one column", Set() + Set(line1, Changed(line2, 9, "  51.641")),
       "Файл t.tle, строка 6: поле «наклонение» (знаки 9-16) «  51.641» — десятичная точка "
       "должна стоять в знаке 12"},
      {"mean anomaly not a number", Set(line1, Changed(line2, 44, "325.02x8")),
       "Файл t.tle, строка 3: поле «средняя аномалия» (знаки 44-51) «325.02x8» — не число"},
      {"day 366 of a common year", Set(Changed(line1, 19, "23366.00000000")),
       "Файл t.tle, строка 2: поле «день года эпохи» (знаки 21-32) «366.00000000» — день года "
       "должен быть не меньше 1 и меньше 366 в невисокосном году"},
      {"day 0", Set(Changed(line1, 21, "000.50000000")),
       "Файл t.tle, строка 2: поле «день года эпохи» (знаки 21-32) «000.50000000» — день года "
       "должен быть не меньше 1 и меньше 367 в високосном году"},
      {"exponent field with a blank inside", Set(Changed(line1, 54, "-116 6-4")),
       "Файл t.tle, строка 2: поле «BSTAR» (знаки 54-61) «-116 6-4» — не число вида -12345-6"},
      {"Alpha-5 has no I", Set(Changed(line1, 3, "I0000"), Changed(line2, 3, "I0000")),
       "Файл t.tle, строка 2: поле «номер по каталогу» (знаки 3-7) «I0000» — не номер"},
      {"numbers of the two lines differ", Set(line1, Changed(line2, 3, "25545")),
       "Файл t.tle, строка 3: поле «номер по каталогу» (знаки 3-7) «25545» — не тот, что в "
       "строке 1 («25544»)"},
      {"unknown classification", Set(Changed(line1, 8, "X")),
       "Файл t.tle, строка 2: поле «классификация» (знак 8) «X» — должна быть U, C или S"},
      {"line 1 without line 2", Set() + "ISS\n" + line1 + "\n",
       "Файл t.tle, строка 5: после строки 1 набора элементов нет строки 2"},
      {"line 2 without line 1", line1 + "\n" + line2 + "\n" + line2 + "\n",
       "Файл t.tle, строка 3: строка 2 набора элементов без строки 1 перед ней"},
      {"a name without its set", line1 + "\n" + line2 + "\nLOST\n",
       "Файл t.tle, строка 3: строка «LOST» не относится к набору элементов: за ней нет строки 1"},
  };
  for (const BadCase& c : cases) {
    const ElementSetsRead read = Parse(c.text);
    ASSERT_EQ(read.faults.size(), 1u) << c.what;
    EXPECT_EQ(read.faults[0], c.message) << c.what;
  }
}

TEST(TleReader, MessagesComeInTheChosenLanguage) {
  std::string wrongSum = kIssLine1;
  wrongSum[68] = '4';
  const std::string text = Set(wrongSum) + Set(kIssLine1, Changed(kIssLine2, 9, "180.0001"));
  // Has to stand before the call of Parse: the faults come back as finished strings, so the
  // language is settled while the text is being read.
  EnglishTexts english;
  const ElementSetsRead read = Parse(text);
  ASSERT_EQ(read.faults.size(), 2u);
  EXPECT_EQ(read.faults[0], "File t.tle, line 2: checksum \"4\", but columns 1-68 give 7");
  EXPECT_EQ(read.faults[1],
            "File t.tle, line 6: field \"inclination\" (columns 9-16) \"180.0001\": must be "
            "from 0 to 180");
}

TEST(TleReader, TestOptionsPassOverTheChecksumAndTheTextAfterColumn69) {
  std::string line2 = kIssLine2;
  // The right digit is 7, so this line passes only with the checksum check off. The 35 characters
  // added next need the other option.
  line2[68] = '0';
  line2 += "      0.0      1440.0        360.00";
  ElementReadOptions options;
  options.checkChecksums = false;
  options.textAfterColumn69 = true;
  const ElementSetsRead read = Parse(Set(kIssLine1, line2), options);
  ASSERT_TRUE(read.faults.empty()) << read.faults[0];
  ASSERT_EQ(read.sets.size(), 1u);
  EXPECT_EQ(read.sets[0].elements.rev_at_epoch, 56353);
  // The text after column 69 is not parsed into the elements but stays in the set's text, 35
  // characters to its end, where a caller can still find it.
  EXPECT_EQ(read.sets[0].text.substr(read.sets[0].text.size() - 35), line2.substr(69));
}

TEST(TleReader, FilesJoinedWithTheirByteOrderMarksKeepEverySet) {
  const std::string mark = "\xEF\xBB\xBF";
  const ElementSetsRead read = Parse(mark + Set() + mark + kIssLine1 + "\n" + kIssLine2 + "\n");
  ASSERT_TRUE(read.faults.empty()) << read.faults[0];
  ASSERT_EQ(read.sets.size(), 2u);
  EXPECT_EQ(read.sets[0].elements.name, "ISS (ZARYA)");
  EXPECT_EQ(read.sets[1].elements.name, "");
}

TEST(TleReader, AFaultySetDoesNotStopTheOthers) {
  const std::string second = Changed(kIssLine1, 3, "00005");
  const std::string text =
      Set() + "\n" + Set(second, kIssLine2) + Set(Changed(kIssLine1, 19, "09"));
  const ElementSetsRead read = Parse(text);
  ASSERT_EQ(read.sets.size(), 2u);
  EXPECT_EQ(read.sets[0].record, 1);
  EXPECT_EQ(read.sets[1].record, 3);
  EXPECT_EQ(read.sets[1].line, 8);
  EXPECT_EQ(read.sets[1].elements.epoch_year, 2009);
  ASSERT_EQ(read.faults.size(), 1u);
  EXPECT_EQ(read.faults[0],
            "Файл t.tle, строка 7: поле «номер по каталогу» (знаки 3-7) «25544» — не тот, что в "
            "строке 1 («00005»)");
}

TEST(ElementFormat, TellsElementSetsFromAGroundTrack) {
  EXPECT_EQ(RecognizeElementFormat(Set()), ElementFormat::kTle);
  EXPECT_EQ(RecognizeElementFormat(std::string("\r\n") + kIssLine1 + "\r\n" + kIssLine2),
            ElementFormat::kTle);
  // A faulty first set is still element sets, which the reader then refuses by name.
  std::string wrongSum = kIssLine1;
  wrongSum[68] = '0';
  EXPECT_EQ(RecognizeElementFormat(Set(wrongSum)), ElementFormat::kTle);
  // The first line would pass for the start of an OMM in KVN form, yet here it is the name line of
  // a TLE. This holds only while recognition tries the TLE form before the OMM forms.
  EXPECT_EQ(
      RecognizeElementFormat("CCSDS_OMM_VERS = 2.0\n" + std::string(kIssLine1) + "\n" + kIssLine2),
      ElementFormat::kTle);

  // A ground track: a free header of 100 characters, then records; this one crosses from the
  // 1st to the 2nd of the month, so that two records start with "1 " and "2 ".
  std::string track = "Ground track 1 Jun 2012, UT; latitude, longitude, altitude";
  // Padding to 99 characters lets the line feed that follows be the hundredth. The header then
  // stands where a name line would, with lines starting "1 " and "2 " after it, so recognition has
  // to look at more than the first characters of a line.
  track.resize(99, ' ');
  track += "\n1 Jun 2012 23:59:50.000   51.640000  -170.010000   400.123000\n";
  track += "2 Jun 2012 00:00:00.000   51.650000  -170.020000   400.125000\n";
  EXPECT_EQ(RecognizeElementFormat(track), ElementFormat::kNone);
  EXPECT_FALSE(HoldsElementSets(track));
  EXPECT_FALSE(HoldsElementSets(""));

  const ElementSetsRead read = Parse(track);
  EXPECT_EQ(read.status, ElementFileStatus::kNoElementSets);
  EXPECT_TRUE(read.sets.empty());
  ASSERT_EQ(read.faults.size(), 1u);
  EXPECT_EQ(read.faults[0],
            "Файл t.tle не содержит наборов элементов орбиты: ни TLE, ни OMM (XML, KVN, JSON, "
            "CSV)");
  // A text of nothing but white space gets a message of its own, apart from the one for text in an
  // unknown form.
  EXPECT_EQ(Parse(" \r\n\n").faults.at(0), "Файл t.tle пуст");
}

TEST(ElementSetFile, ReadsARegularFileAndRefusesOthersByName) {
  TempFolder folder;
  const std::string path = folder.File("iss.txt");
  WriteWholeFile(path, Set());
  EXPECT_EQ(RecognizeElementFile(path), ElementFormat::kTle);
  const ElementSetsRead read = ReadElementSetsFile(path);
  ASSERT_EQ(read.sets.size(), 1u);
  EXPECT_EQ(read.sets[0].elements.catalog_number, 25544);

  const std::string fifo = folder.File("fifo.txt");
  // Nothing ever opens this pipe for writing, so a plain blocking open for reading would hang the
  // test. The refusal has to come without waiting for a writer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(RecognizeElementFile(fifo), ElementFormat::kNone);
  const ElementSetsRead fromFifo = ReadElementSetsFile(fifo);
  EXPECT_EQ(fromFifo.status, ElementFileStatus::kNotRead);
  EXPECT_EQ(fromFifo.faults.at(0), "Не удалось прочитать файл " + fifo + ": это канал, а не файл");

  const std::string huge = folder.File("huge.txt");
  WriteWholeFile(huge, Set());
  // Extends the file with zero bytes to one byte over the limit, the smallest size refused; a file
  // of exactly kLargestElementFile bytes would still be read. The set written before stays at its
  // start, for the recognition below.
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kLargestElementFile + 1)), 0);
  const ElementSetsRead fromHuge = ReadElementSetsFile(huge);
  EXPECT_EQ(fromHuge.status, ElementFileStatus::kNotRead);
  EXPECT_EQ(fromHuge.faults.at(0), "Не удалось прочитать файл " + huge +
                                       ": файл больше 128 МБ, это не файл элементов орбиты");
  // Recognition looks at the start alone, so a large file is still told quickly.
  EXPECT_EQ(RecognizeElementFile(huge), ElementFormat::kTle);

  const ElementSetsRead missing = ReadElementSetsFile(folder.File("none.txt"));
  EXPECT_EQ(missing.status, ElementFileStatus::kNotRead);
  EXPECT_EQ(missing.faults.at(0),
            "Не удалось прочитать файл " + folder.File("none.txt") + ": файл или папка не найдены");
}

// The published verification set, as Debian's python3-sgp4 installs it: comment lines, CR LF,
// one set without an international designator or ephemeris type, the start, stop and step of
// each case after column 69 of line 2, and some checksums wrong on purpose.
TEST(ElementSetFile, ReadsThePublishedVerificationSet) {
  const std::string path = std::string(VELMORA_SGP4_DATA_DIR) + "/SGP4-VER.TLE";
  ElementReadOptions options;
  options.checkChecksums = false;
  options.textAfterColumn69 = true;
  const ElementSetsRead read = ReadElementSetsFile(path, options);
  // A missing data file fails the test here and does not skip it; the message names the package to
  // install and the path that was tried.
  ASSERT_EQ(read.status, ElementFileStatus::kRead) << "python3-sgp4 installed? " << path;
  EXPECT_TRUE(read.faults.empty()) << read.faults.at(0);
  // The exact count also guards the fixed index 6 used below.
  ASSERT_EQ(read.sets.size(), 33u);
  EXPECT_EQ(read.sets[0].elements.catalog_number, 5);
  EXPECT_EQ(read.sets[0].elements.epoch_year, 2000);
  const ElementSet& str3 = read.sets[6].elements;
  EXPECT_EQ(str3.catalog_number, 11801);
  EXPECT_EQ(str3.object_id, "");
  EXPECT_EQ(str3.element_set_number, 1);
  EXPECT_EQ(str3.bstar, 0.14311e-1);
  EXPECT_EQ(str3.epoch_year, 1980);

  // With the checksums checked, the three sets whose checksums are wrong are refused by name.
  options.checkChecksums = true;
  const ElementSetsRead checked = ReadElementSetsFile(path, options);
  // The same 33 sets as before, now split into 30 good ones and 3 refused for their checksums
  // alone.
  EXPECT_EQ(checked.sets.size(), 30u);
  ASSERT_EQ(checked.faults.size(), 3u);
  // The line number counts the file's comment lines too, so it is the place an editor would show.
  EXPECT_EQ(checked.faults[0], "Файл " + path +
                                   ", строка 100: контрольная сумма «4», а по знакам 1-68 должна "
                                   "быть 2");
}

}  // namespace
}  // namespace velmora

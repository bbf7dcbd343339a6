// Tests of the OMM forms: one set as XML and CSV (the sample messages python3-sgp4 installs), KVN
// and JSON (written here from the same values) gives the element set of its TLE; the refusals of
// a message's fields as a table; a faulty message does not stop the others; broken markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbit/element_set_reader.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

// VANGUARD 1 at the epoch of the sample messages, as a TLE.
constexpr const char* kVanguardTle =
    "VANGUARD 1\n"
    "1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998\n"
    "2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149\n";

constexpr const char* kVanguardKvn =
    "CCSDS_OMM_VERS = 2.0\r\n"
    "COMMENT written from the sample message\r\n"
    "CREATION_DATE = 2020-10-13T12:00:00\r\n"
    "ORIGINATOR = TEST\r\n"
    "\r\n"
    "OBJECT_NAME = VANGUARD 1\r\n"
    "OBJECT_ID = 1958-002B\r\n"
    "CENTER_NAME = EARTH\r\n"
    "REF_FRAME = TEME\r\n"
    "TIME_SYSTEM = UTC\r\n"
    "MEAN_ELEMENT_THEORY = SGP4\r\n"
    "EPOCH = 2020-10-13T04:52:48.472320\r\n"
    "MEAN_MOTION = 10.84869164 [rev/day]\r\n"
    "ECCENTRICITY = .1845686\r\n"
    "INCLINATION = 34.2443 [deg]\r\n"
    "RA_OF_ASC_NODE = 225.5254 [deg]\r\n"
    "ARG_OF_PERICENTER = 162.2516 [deg]\r\n"
    "MEAN_ANOMALY = 205.2356 [deg]\r\n"
    "EPHEMERIS_TYPE = 0\r\n"
    "CLASSIFICATION_TYPE = U\r\n"
    "NORAD_CAT_ID = 5\r\n"
    "ELEMENT_SET_NO = 999\r\n"
    "REV_AT_EPOCH = 21814\r\n"
    "BSTAR = -.22483E-4 [1/ER]\r\n"
    "MEAN_MOTION_DOT = -1.6E-7 [rev/day**2]\r\n"
    "MEAN_MOTION_DDOT = 0 [rev/day**3]\r\n";

// As a catalogue serves JSON: numbers as numbers, and (as another does) as texts.
constexpr const char* kVanguardJson = R"([{
  "OBJECT_NAME": "VANGUARD 1", "OBJECT_ID": "1958-002B", "EPOCH": "2020-10-13T04:52:48.472320",
  "MEAN_MOTION": 10.84869164, "ECCENTRICITY": 0.1845686, "INCLINATION": 34.2443,
  "RA_OF_ASC_NODE": 225.5254, "ARG_OF_PERICENTER": 162.2516, "MEAN_ANOMALY": 205.2356,
  "EPHEMERIS_TYPE": 0, "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": 5, "ELEMENT_SET_NO": 999,
  "REV_AT_EPOCH": 21814, "BSTAR": -2.2483e-5, "MEAN_MOTION_DOT": -1.6e-7, "MEAN_MOTION_DDOT": 0,
  "DECAY_DATE": null
}, {
  "OBJECT_NAME": "VANGUARD 1", "OBJECT_ID": "1958-002B", "EPOCH": "2020-287T04:52:48.472320Z",
  "MEAN_MOTION": "10.84869164", "ECCENTRICITY": ".1845686", "INCLINATION": "34.2443",
  "RA_OF_ASC_NODE": "225.5254", "ARG_OF_PERICENTER": "162.2516", "MEAN_ANOMALY": "205.2356",
  "EPHEMERIS_TYPE": "0", "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": "5",
  "ELEMENT_SET_NO": "999", "REV_AT_EPOCH": "21814", "BSTAR": "-.22483E-4",
  "MEAN_MOTION_DOT": "-.00000016", "MEAN_MOTION_DDOT": "0"
}])";

std::string SamplePath(const char* name) { return std::string(VELMORA_SGP4_DATA_DIR) + "/" + name; }

// Every value the model reads, compared to the bit; the designator is kept as each form writes
// it ("58002B" in a TLE, "1958-002B" in an OMM).
void ExpectSameSet(const ElementSet& a, const ElementSet& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.catalog_number, b.catalog_number);
  EXPECT_EQ(a.classification, b.classification);
  EXPECT_EQ(a.epoch_year, b.epoch_year);
  // The TLE gives day 287.20333880 and the other forms a date. 13 October is day 287 of the leap
  // year 2020, and 04:52:48.472320 is 17568.47232 seconds, which divided by 86400 is 0.2033388.
  // Exact equality therefore also checks that the conversion from a date loses no bit.
  EXPECT_EQ(a.epoch_day, b.epoch_day);
  // The same number is written as -.00000016, -1.6E-7 and -1.6e-7 in the different forms.
  EXPECT_EQ(a.mean_motion_dot, b.mean_motion_dot);
  EXPECT_EQ(a.mean_motion_ddot, b.mean_motion_ddot);
  // The TLE field "-22483-4" has an implied point and a power of ten: -0.22483e-4, which the first
  // JSON message writes as -2.2483e-5.
  EXPECT_EQ(a.bstar, b.bstar);
  EXPECT_EQ(a.ephemeris_type, b.ephemeris_type);
  EXPECT_EQ(a.element_set_number, b.element_set_number);
  EXPECT_EQ(a.inclination, b.inclination);
  EXPECT_EQ(a.raan, b.raan);
  // The TLE writes 1845686 with the point implied, the KVN message .1845686.
  EXPECT_EQ(a.eccentricity, b.eccentricity);
  EXPECT_EQ(a.arg_of_perigee, b.arg_of_perigee);
  EXPECT_EQ(a.mean_anomaly, b.mean_anomaly);
  EXPECT_EQ(a.mean_motion, b.mean_motion);
  EXPECT_EQ(a.rev_at_epoch, b.rev_at_epoch);
}

// The name appears in the expected messages but does not choose the form: the TLE text is parsed
// under it as well.
ElementSetsRead Parse(const std::string& text) { return ParseElementSets(text, "t.omm"); }

TEST(OmmForms, EveryFormGivesTheSetOfTheTle) {
  const ElementSetsRead tle = Parse(kVanguardTle);
  ASSERT_EQ(tle.sets.size(), 1u);
  const ElementSet& expected = tle.sets[0].elements;
  EXPECT_EQ(expected.object_id, "58002B");

  // A result with the form it should be recognized as and the number of sets it should hold, which
  // is two for the JSON text and one for the rest.
  struct Form {
    ElementSetsRead read;
    ElementFormat format;
    std::size_t sets;
  };
  // The order matters below, where forms[2] is taken as the KVN result. The first two are read
  // from the sample files on disk, the others from the strings above.
  const std::vector<Form> forms = {
      {ReadElementSetsFile(SamplePath("sample_omm.xml")), ElementFormat::kOmmXml, 1},
      {ReadElementSetsFile(SamplePath("sample_omm.csv")), ElementFormat::kOmmCsv, 1},
      {Parse(kVanguardKvn), ElementFormat::kOmmKvn, 1},
      {Parse(kVanguardJson), ElementFormat::kOmmJson, 2},
  };
  for (const Form& form : forms) {
    // The expectations in ExpectSameSet do not say which form they belong to; the trace adds the
    // number of the format to each failure.
    SCOPED_TRACE(static_cast<int>(form.format));
    EXPECT_EQ(form.read.format, form.format);
    // The streamed part is evaluated only when the assertion fails, so faults[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(form.read.faults.empty()) << form.read.faults[0];
    ASSERT_EQ(form.read.sets.size(), form.sets) << "python3-sgp4 installed?";
    for (const ReadElementSet& set : form.read.sets) {
      ExpectSameSet(set.elements, expected);
      // Checked apart from ExpectSameSet, because the TLE has "58002B" here.
      EXPECT_EQ(set.elements.object_id, "1958-002B");
    }
  }
  const ReadElementSet& kvn = forms[2].read.sets[0];
  EXPECT_EQ(kvn.line, 1);
  // The kept text has neither the unit "[rev/day]" nor the CR of the source line, so it is a
  // tidied copy and not a slice of the input.
  EXPECT_NE(kvn.text.find("MEAN_MOTION = 10.84869164\nECCENTRICITY = .1845686\n"),
            std::string::npos);
}

// The KVN message with one line replaced (or, with an empty replacement, left out).
std::string KvnWith(const std::string& keyword, const std::string& line) {
  std::string text = kVanguardKvn;
  // The line break before and the blank after the keyword make the match exact: MEAN_MOTION does
  // not hit MEAN_MOTION_DOT, and EPOCH does not hit REV_AT_EPOCH. The added 1 steps over the line
  // break to the keyword itself. The keyword has to be one of the message's lines after the first,
  // as the first has no line break before it.
  const std::size_t at = text.find("\n" + keyword + " ") + 1;
  // The replaced stretch runs through the LF, so it includes the old CR LF and the new line brings
  // its own. With an empty replacement the whole line goes and the later ones move up by one.
  text.replace(at, text.find('\n', at) + 1 - at, line.empty() ? "" : line + "\r\n");
  return text;
}

// `message` is the full text of the first fault, compared exactly, so a change of wording, quotes
// or line number in a refusal shows up here.
struct BadMessage {
  const char* what;
  std::string text;
  std::string message;
};

TEST(OmmForms, TableOfRefusedMessages) {
  const std::vector<BadMessage> cases = {
      {"another element theory", KvnWith("MEAN_ELEMENT_THEORY", "MEAN_ELEMENT_THEORY = SGP4-XP"),
       "Файл t.omm, строка 11: теория элементов «SGP4-XP» (поле MEAN_ELEMENT_THEORY) не "
       "поддерживается: программа считает только по элементам SGP4"},
      {"eccentricity of 1", KvnWith("ECCENTRICITY", "ECCENTRICITY = 1.0"),
       "Файл t.omm, строка 14: поле ECCENTRICITY «1.0» — должно быть не меньше 0 и меньше 1"},
      {"negative mean motion", KvnWith("MEAN_MOTION", "MEAN_MOTION = -10.84869164 [rev/day]"),
       "Файл t.omm, строка 13: поле MEAN_MOTION «-10.84869164» — должно быть больше 0"},
      {"inclination beyond 180", KvnWith("INCLINATION", "INCLINATION = 180.5"),
       "Файл t.omm, строка 15: поле INCLINATION «180.5» — должно быть от 0 до 180"},
      {"not a number", KvnWith("MEAN_ANOMALY", "MEAN_ANOMALY = nan"),
       "Файл t.omm, строка 18: поле MEAN_ANOMALY «nan» — не число"},
      {"no epoch", KvnWith("EPOCH", ""), "Файл t.omm, строка 1: нет поля EPOCH"},
      {"an epoch that is no date", KvnWith("EPOCH", "EPOCH = 2020-02-30T04:52:48"),
       "Файл t.omm, строка 12: поле EPOCH «2020-02-30T04:52:48» — не дата и время UTC вида "
       "2020-10-13T04:52:48.472320"},
      {"another frame", KvnWith("REF_FRAME", "REF_FRAME = GCRF"),
       "Файл t.omm, строка 9: поле REF_FRAME «GCRF» — должно быть TEME"},
      {"a field given twice", KvnWith("BSTAR", "BSTAR = 0\r\nBSTAR = 1"),
       "Файл t.omm, строка 25: поле BSTAR дважды"},
      {"a line without =", KvnWith("ORIGINATOR", "ORIGINATOR TEST"),
       "Файл t.omm, строка 4: строка «ORIGINATOR TEST» — не «КЛЮЧ = значение»"},
      {"a catalogue number with a sign", KvnWith("NORAD_CAT_ID", "NORAD_CAT_ID = -5"),
       "Файл t.omm, строка 21: поле NORAD_CAT_ID «-5» — должно быть целым числом от 0 до "
       "999999999"},
      {"CSV row without a required field",
       "OBJECT_NAME,EPOCH,MEAN_MOTION\nX,2020-10-13T04:52:48,1\n\"Y, Z\",2020-10-13T04:52:48\n",
       "Файл t.omm, строка 2: нет поля ECCENTRICITY"},
      {"JSON cut short", std::string(kVanguardJson).substr(0, 100),
       "Файл t.omm: текст JSON нарушен у знака 101; файл не прочитан"},
      {"JSON with an object inside", R"([{"NORAD_CAT_ID": {"A": 1}}])",
       "Файл t.omm, запись 1: поле NORAD_CAT_ID — не число и не текст"},
      {"XML not closed", "<ndm>\n<omm>\n<body>\n</omm>\n</ndm>\n",
       "Файл t.omm, строка 4: текст XML нарушен: закрывающий тег не тот, что открыт; файл не "
       "прочитан"},
  };
  for (const BadMessage& c : cases) {
    const ElementSetsRead read = Parse(c.text);
    // The status stays kRead even for broken JSON or XML: it tells that the text was taken in,
    // while the faults tell what is wrong with it.
    EXPECT_EQ(read.status, ElementFileStatus::kRead) << c.what;
    // An assertion and not an expectation, because the next line reads the first fault.
    ASSERT_FALSE(read.faults.empty()) << c.what;
    // Only the first fault is compared. The CSV case has a second row with too few fields as well,
    // which may add another.
    EXPECT_EQ(read.faults[0], c.message) << c.what;
    EXPECT_TRUE(read.sets.empty()) << c.what;
  }
}

TEST(OmmForms, AFaultyMessageDoesNotStopTheOthers) {
  // The refused message comes first, so the test shows that reading goes on after a fault and not
  // merely that earlier sets are kept.
  const std::string kvn = KvnWith("ECCENTRICITY", "ECCENTRICITY = 1.5") + kVanguardKvn;
  const ElementSetsRead fromKvn = Parse(kvn);
  ASSERT_EQ(fromKvn.sets.size(), 1u);
  // Refused messages are counted too: the good one is record 2 although it is the only set.
  EXPECT_EQ(fromKvn.sets[0].record, 2);
  EXPECT_EQ(fromKvn.sets[0].line, 27);
  ASSERT_EQ(fromKvn.faults.size(), 1u);

  const std::string csv =
      "OBJECT_NAME,NORAD_CAT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
      "ARG_OF_PERICENTER,MEAN_ANOMALY,BSTAR\r\n"
      "\"A, \"\"FIRST\"\"\",1,2020-10-13T00:00:00,15,.001,51,0,0,0,0\r\n"
      "B,2,2020-10-13T00:00:00,15,.001,51,0,0\r\n"
      "\r\n"
      "C,3,2020-10-13T12:00:00,15,.001,51,0,0,0,1e-4\r\n";
  const ElementSetsRead fromCsv = Parse(csv);
  ASSERT_EQ(fromCsv.sets.size(), 2u);
  EXPECT_EQ(fromCsv.sets[0].elements.name, "A, \"FIRST\"");
  EXPECT_EQ(fromCsv.sets[1].elements.catalog_number, 3);
  // Noon of day 287. A half is exact in binary, so plain equality fits.
  EXPECT_EQ(fromCsv.sets[1].elements.epoch_day, 287.5);
  EXPECT_EQ(fromCsv.sets[1].line, 5);
  ASSERT_EQ(fromCsv.faults.size(), 1u);
  EXPECT_EQ(fromCsv.faults[0], "Файл t.omm, строка 3: полей 8, а в строке заголовка 10");
}

TEST(OmmForms, EachFormIsToldByItsStart) {
  // The byte order mark, the XML declaration and a comment may all stand before the root element
  // that decides.
  EXPECT_EQ(RecognizeElementFormat("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n<ndm>"),
            ElementFormat::kOmmXml);
  // The KVN keyword inside an attribute must not win over the root element.
  EXPECT_EQ(RecognizeElementFormat("<omm id=\"CCSDS_OMM_VERS\">"), ElementFormat::kOmmXml);
  EXPECT_EQ(RecognizeElementFormat("<kml>"), ElementFormat::kNone);
  EXPECT_EQ(RecognizeElementFormat("COMMENT x\nCCSDS_OMM_VERS = 2.0\n"), ElementFormat::kOmmKvn);
  EXPECT_EQ(RecognizeElementFormat(" [\n {\"OBJECT_NAME\": 1}]"), ElementFormat::kOmmJson);
  EXPECT_EQ(RecognizeElementFormat("{ \"EPOCH\": 1}"), ElementFormat::kOmmJson);
  // An opening bracket alone is not enough for JSON; an object has to follow it.
  EXPECT_EQ(RecognizeElementFormat("[Satellite 5 ground track]"), ElementFormat::kNone);
  // Header names may be quoted, and these two are enough to recognize the form, although a row
  // needs more fields to be read as a set.
  EXPECT_EQ(RecognizeElementFormat("\"EPOCH\",MEAN_MOTION\r\n"), ElementFormat::kOmmCsv);
  EXPECT_EQ(RecognizeElementFormat("name,latitude,longitude\n"), ElementFormat::kNone);
}

}  // namespace
}  // namespace velmora

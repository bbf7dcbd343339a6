// passes --elements through the built program: the same bytes whatever the number of workers,
// the blocks and rows satellite by satellite, the passes of a satellite those of its converted
// track, and every fault of the element file or the command line with its message and exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "tests/support/element_sets.h"

namespace velmora {
namespace {

// The group file of SetUp and the loop that builds the expected headers both run to this count.
// Set i carries the name VELSAT LEO-(i+1) and the number 90001+i: GroupSet(1, ...) is VELSAT LEO-2
// (90002). The tests name satellites up to 90003, so it must not go below 3.
constexpr int kSatelliteCount = 10;

// The sets have epoch day 1.5, noon of 1 January 2027, so the span opens twelve hours after the
// epoch.
const std::vector<std::string> kSpan = {"--from", "2027-01-02", "--days", "2"};

class CliElementsTest : public testing::Test {
 protected:
  // Every row gives its own distance except south, whose last field is empty, so runs over this
  // file also cover a station without one.
  void SetUp() override {
    folder_.Write("group.tle", element_sets::GroupTleText(kSatelliteCount, 2027, 1.5));
    folder_.Write("stations.csv",
                  "name,latitude,longitude,max_dist_km\n"
                  "Обнинск,55.1,36.6,300\n"
                  "south,-33.9,151.2,\n"
                  "tropic,21.3,-157.9,250\n"
                  "north,67.8,20.2,330\n");
  }

  ProgramRun Run(std::vector<std::string> arguments) {
    std::vector<std::string> words = {"passes", "--elements", "group.tle"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return RunVelmoraCli(words, folder_.Path(), scratch_);
  }

  // Takes the first list by value and appends to that copy, so kSpan and lists shared between two
  // runs stay unchanged, and calls can be nested.
  static std::vector<std::string> With(std::vector<std::string> words,
                                       const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  }

  TempFolder folder_{"cli-elements"};
  TempFolder scratch_{"cli-elements-scratch"};
};

// The lines of a text, split at its line feeds.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // A text without a final line feed still gives its last part, as min turns npos into the text's
  // size: "a\nb" is cut at 1 and at 3 into a and b, then start is 4 and the loop ends. A final
  // line feed adds no empty line.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The calendar's stamp is the moment it was made; everything else must be the same.
std::string WithoutStamps(const std::string& text) {
  std::string kept;
  for (const std::string& line : Lines(text)) {
    // rfind from position 0 can match only at the start of the line, so this tests for the prefix.
    // Each kept line gets its line feed back.
    if (line.rfind("DTSTAMP:", 0) != 0) kept.append(line).append("\n");
  }
  return kept;
}

TEST_F(CliElementsTest, TheSameBytesWhateverTheNumberOfWorkers) {
  for (const char* format : {"list", "csv", "json", "ics"}) {
    const std::vector<std::string> words =
        With(kSpan, {"--stations", "stations.csv", "--max-dist", "200", "--format", format});
    // Only --jobs differs between the runs. Eight workers may finish the ten satellites in another
    // order than the file's, which must not show in the output.
    const ProgramRun one = Run(With(words, {"--jobs", "1"}));
    const ProgramRun eight = Run(With(words, {"--jobs", "8"}));
    ASSERT_EQ(0, one.exitCode) << one.err;
    ASSERT_EQ(0, eight.exitCode) << eight.err;
    // Two empty outputs would be equal as well; the size shows that there was something to
    // compare.
    EXPECT_GT(one.out.size(), 2000U) << format;
    EXPECT_EQ(WithoutStamps(one.out), WithoutStamps(eight.out)) << format;
    EXPECT_EQ("", one.err);
    EXPECT_EQ(one.err, eight.err);
  }
}

TEST_F(CliElementsTest, BlocksGoSatelliteBySatelliteThenStationByStation) {
  ProgramRun run = Run(With(kSpan, {"--stations", "stations.csv"}));
  ASSERT_EQ(0, run.exitCode) << run.err;
  std::vector<std::string> headers;
  std::size_t passLines = 0;
  for (const std::string& line : Lines(run.out)) {
    if (line.rfind("# ", 0) == 0) {
      headers.push_back(line);
    } else {
      EXPECT_NE(std::string::npos, line.find("  UT ")) << line;
      ++passLines;
    }
  }
  // One header for each pair, 10 satellites by 4 stations giving 40, whether or not the pair has a
  // pass. The satellites follow the element file and the stations their own file.
  std::vector<std::string> expected;
  for (int i = 0; i < kSatelliteCount; ++i) {
    const element_sets::TleSet set = element_sets::GroupSet(i, 2027, 1.5);
    for (const char* station : {"Обнинск", "south", "tropic", "north"}) {
      expected.push_back("# " + set.name + " (" + std::to_string(set.catalogNumber) + ") / " +
                         station);
    }
  }
  EXPECT_EQ(expected, headers);
  EXPECT_GT(passLines, 10U);

  // One station: one block a satellite; --satellite keeps the file's order.
  run = Run(With(kSpan, {"--lat", "55.1", "--lon", "36.6", "--max-dist", "300", "--satellite",
                         "90003", "--satellite", "VELSAT LEO-1"}));
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("# VELSAT LEO-1 (90001)", lines.front());
  // The options ask for 90003 first and VELSAT LEO-1 second, one by number and one by name; the
  // blocks still come as 90001, 90003.
  std::vector<std::string> blocks;
  for (const std::string& line : lines) {
    if (line.rfind("# ", 0) == 0) blocks.push_back(line);
  }
  EXPECT_EQ((std::vector<std::string>{"# VELSAT LEO-1 (90001)", "# VELSAT LEO-3 (90003)"}), blocks);
}

// The passes of one satellite are byte for byte those that converting its elements into
// conv.dat and searching it give, with the record numbers of its track as the lines.
TEST_F(CliElementsTest, ASatellitesPassesAreThoseOfItsConvertedTrack) {
  // The same set as the second of group.tle, so both ways start from equal elements. The convert
  // run must come before the searches, since passes without --elements reads the conv.dat it
  // makes.
  folder_.Write("one.tle", element_sets::TleText(element_sets::GroupSet(1, 2027, 1.5)));
  const ProgramRun convert = RunVelmoraCli({"convert", "one.tle"}, folder_.Path(), scratch_);
  ASSERT_EQ(0, convert.exitCode) << convert.err;
  for (const char* format : {"list", "csv", "ics"}) {
    const std::vector<std::string> where = {"--stations", "stations.csv", "--format", format};
    const ProgramRun fromTrack = RunVelmoraCli(With({"passes"}, where), folder_.Path(), scratch_);
    // Neither search is given --from or --days, so the span taken for the elements by default has
    // to match the converted track too.
    const ProgramRun fromElements =
        RunVelmoraCli(With({"passes", "--elements", "group.tle", "--satellite", "90002"}, where),
                      folder_.Path(), scratch_);
    ASSERT_EQ(0, fromTrack.exitCode) << fromTrack.err;
    ASSERT_EQ(0, fromElements.exitCode) << fromElements.err;
    if (std::string(format) == "list") {
      // The blocks name the satellite beside the station.
      std::string expected = fromTrack.out;
      for (const char* station : {"Обнинск", "south", "tropic", "north"}) {
        const std::string header = std::string("# ") + station + "\n";
        // If a header is absent, find gives npos and replace throws std::out_of_range, so the test
        // fails there instead of comparing a text left as it was.
        expected.replace(expected.find(header), header.size(),
                         std::string("# VELSAT LEO-2 (90002) / ") + station + "\n");
      }
      EXPECT_EQ(expected, fromElements.out);
    } else {
      EXPECT_EQ(WithoutStamps(fromTrack.out), WithoutStamps(fromElements.out)) << format;
    }
    EXPECT_GT(Lines(fromTrack.out).size(), 5U);
  }
}

TEST_F(CliElementsTest, OfSeveralSetsOfASatelliteTheLatestEpochIsTaken) {
  element_sets::TleSet older = element_sets::GroupSet(0, 2026, 360.5);
  element_sets::TleSet newer = element_sets::GroupSet(0, 2027, 1.5);
  // The newer set stands first, the older last and another satellite between them, so neither
  // taking the last set read nor comparing only neighbours would give the right result.
  folder_.Write("twice.tle", element_sets::TleText(newer) +
                                 element_sets::TleText(element_sets::GroupSet(1, 2027, 1.5)) +
                                 element_sets::TleText(older));
  folder_.Write("latest.tle", element_sets::TleText(newer) +
                                  element_sets::TleText(element_sets::GroupSet(1, 2027, 1.5)));
  const std::vector<std::string> words = With(kSpan, {"--stations", "stations.csv"});
  const ProgramRun twice =
      RunVelmoraCli(With({"passes", "--elements", "twice.tle"}, words), folder_.Path(), scratch_);
  const ProgramRun latest =
      RunVelmoraCli(With({"passes", "--elements", "latest.tle"}, words), folder_.Path(), scratch_);
  ASSERT_EQ(0, twice.exitCode) << twice.err;
  EXPECT_EQ(latest.out, twice.out);
  EXPECT_EQ(
      "Спутник VELSAT LEO-1 (90001): в файле twice.tle наборов элементов 2, взят набор с самой "
      "поздней эпохой 2027-01-01T12:00:00.000Z (строка 1 файла twice.tle)\n",
      twice.err);
}

TEST_F(CliElementsTest, FaultsOfTheFileAndTheCommandLine) {
  // Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody does
  // here: the program has to refuse it without such a wait, or the run would hang.
  ASSERT_EQ(0, ::mkfifo(folder_.File("pipe.tle").c_str(), 0600));
  ASSERT_EQ(0, ::mkdir(folder_.File("folder.tle").c_str(), 0700));
  std::string faulty = element_sets::TleText(element_sets::GroupSet(2, 2027, 1.5));
  // The first line feed ends the name line; 69 characters further is column 69 of the first
  // element line, its checksum digit. The swap always changes it: 0 becomes 1, anything else 0.
  faulty[faulty.find('\n') + 69] = faulty[faulty.find('\n') + 69] == '0' ? '1' : '0';  // checksum
  folder_.Write("faulty.tle", faulty);
  folder_.Write("track.txt", std::string(100, ' ') + "15 Jun 2012 08:20:10.000 1.0 2.0 3.0\n");
  // Low enough for the model to lose it at the first instant of the span: not one point.
  element_sets::TleSet gone = element_sets::FallingSet(2027, 1.5);
  gone.meanMotion = 16.35;
  gone.meanMotionDot = 0.01;
  gone.bstar = 0.02;
  folder_.Write("gone.tle", element_sets::TleText(gone));
  const struct {
    std::vector<std::string> words;
    int exitCode;
    std::string errStart;
  } cases[] = {
      {{"--elements", "group.tle", "--satellite", "NO SUCH"},
       2,
       "velmora-cli: в файле group.tle нет спутника «NO SUCH»"},
      {{"--elements", "group.tle", "--satellite", "VELSAT LEO-1", "--satellite", "90001"},
       2,
       "velmora-cli: спутник VELSAT LEO-1 (90001) указан дважды: «VELSAT LEO-1» и «90001»"},
      {{"--elements", "group.tle", "--jobs", "0"}, 2, "velmora-cli: --jobs:"},
      {{"--elements", "group.tle", "--jobs", "300"}, 2, "velmora-cli: --jobs:"},
      {{"--elements", "group.tle", "--out", "group.tle"},
       2,
       "velmora-cli: --out group.tle: это исходный файл group.tle"},
      {{"--elements", "pipe.tle"}, 1, ""},
      {{"--elements", "folder.tle"}, 1, ""},
      {{"--elements", "faulty.tle"}, 1, ""},
      {{"--elements", "track.txt"}, 1, ""},
      {{"--elements", "missing.tle"}, 1, ""},
      {{"--elements", "gone.tle", "--from", "2027-01-02"},
       1,
       "Спутник VELSAT FALLING (90999): в 2027-01-02T00:00:00Z расчёт остановлен"},
  };
  for (const auto& c : cases) {
    // The first two words are --elements and its file, so in this table a case's own --out stands
    // at index 2. The other cases get --out out.txt, which lets the end of the loop check that a
    // failed run leaves no such file.
    const bool outGiven = c.words.size() > 2 && c.words[2] == "--out";
    const std::vector<std::string> out =
        outGiven ? std::vector<std::string>{} : std::vector<std::string>{"--out", "out.txt"};
    const ProgramRun run =
        RunVelmoraCli(With(With({"passes"}, c.words), out), folder_.Path(), scratch_);
    SCOPED_TRACE(c.words[1] + " " + (c.words.size() > 2 ? c.words[3] : ""));
    EXPECT_EQ(c.exitCode, run.exitCode) << run.err;
    EXPECT_EQ(0U, run.err.rfind(c.errStart, 0)) << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(folder_.Exists("out.txt"));
  }
}

TEST_F(CliElementsTest, AFaultySetIsToldAndTheOthersUsed) {
  std::string text = element_sets::GroupTleText(3, 2027, 1.5);
  const std::size_t secondSet = text.find("VELSAT LEO-2");
  // Goes from the name of the second set to the end of that line, then on to column 69 of the line
  // below, so the sets on both sides stay whole.
  const std::size_t checksum = text.find('\n', secondSet) + 69;
  text[checksum] = text[checksum] == '0' ? '1' : '0';
  folder_.Write("some.tle", text);
  const ProgramRun run =
      RunVelmoraCli(With({"passes", "--elements", "some.tle", "--stations", "stations.csv"}, kSpan),
                    folder_.Path(), scratch_);
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("some.tle")) << run.err;
  EXPECT_EQ(1U, Lines(run.err).size()) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("# VELSAT LEO-1 (90001) / north"));
  EXPECT_EQ(std::string::npos, run.out.find("LEO-2"));
  EXPECT_NE(std::string::npos, run.out.find("# VELSAT LEO-3 (90003) / north"));
}

TEST_F(CliElementsTest, ASatelliteThatDecaysGivesItsPassesUpToThatPoint) {
  folder_.Write("falling.tle", element_sets::TleText(element_sets::FallingSet(2027, 1.5)) +
                                   element_sets::TleText(element_sets::GroupSet(1, 2027, 1.5)));
  const ProgramRun run =
      RunVelmoraCli({"passes", "--elements", "falling.tle", "--from", "2027-01-02", "--days", "5",
                     "--lat", "0", "--lon", "0", "--max-dist", "330"},
                    folder_.Path(), scratch_);
  // A decay within the span is no failure when passes could be searched before it; for gone.tle
  // above, which gives not one point, the exit code is 1.
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(0U, run.err.rfind("Спутник VELSAT FALLING (90999): в 2027-01-04T00:20:10Z расчёт "
                              "остановлен, ошибка 6: ",
                              0))
      << run.err;
  EXPECT_NE(std::string::npos, run.err.find("прохождения найдены до этого момента"));
  // Its passes end before the decay; the other satellite's go on to the end of the span.
  std::vector<std::string> fallingTimes;
  std::vector<std::string> other;
  std::vector<std::string>* block = nullptr;
  for (const std::string& line : Lines(run.out)) {
    if (line == "# VELSAT FALLING (90999)") {
      block = &fallingTimes;
    } else if (line == "# VELSAT LEO-2 (90002)") {
      block = &other;
    } else {
      ASSERT_NE(nullptr, block) << line;
      block->push_back(line.substr(0, 2) + line.substr(11, 8));  // day and time
    }
  }
  ASSERT_FALSE(fallingTimes.empty());
  ASSERT_FALSE(other.empty());
  // The texts are day and time in fixed width, so within one month they sort as times:
  // "0323:59:59" is less than "0400:20:10". A longer text that starts with 05 is greater than
  // "05", so the other satellite's last pass lies on the 5th or later.
  for (const std::string& when : fallingTimes) EXPECT_LT(when, "0400:20:10");
  EXPECT_GT(other.back(), "05");
}

}  // namespace
}  // namespace velmora

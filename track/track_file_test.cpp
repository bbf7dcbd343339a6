// Tests of the loader of conv.dat: its separators, chunk ends, faults and event processing.
#include "track/track_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "tests/support/conv_dat_lines.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "track/trajectory_import.h"

namespace velmora {

namespace {

bool Same(const TrackPoint& a, const TrackPoint& b) { return DescribePoint(a) == DescribePoint(b); }

// The point of the example line of the layout.
const TrackPoint kExample{1, 6, 2012, 0, 0, 10.0f, -170.0, 60.0, 100.0};
const std::string kExampleLine = ConvDatFixtureLine({1, 6, 2012, 0, 0, 10.0, -170.0, 60.0, 100.0});

class LoadTrackTest : public testing::Test {
 protected:
  LoadOutcome Load(const std::string& text) {
    folder_.Write("conv.dat", text);
    return LoadTrack(folder_.Path(), table_, host_);
  }

  TempFolder folder_;
  TrackTable table_;
  RecordingJobHost host_;
};

TEST_F(LoadTrackTest, SameNumbersLoadWhateverTheirLayout) {
  const std::string layouts[] = {
      kExampleLine,
      "1 6 2012 0 0 10.000 -170.0000 60.0000 100.000\r\n",
      "1,6,2012,0,0,10.000,-170.0000,60.0000,100.000\r\n",
      "1, 6 ,2012,\t0 , 0,10.000 ,-170.0000,60.0000,100.000,\n",
      "1 6 2012\r\n0 0 10.000\r\n-170.0000\r\n60.0000 100.000\r\n",
      "1 6 2012\n0 0 10.000\n-170.0000 60.0000 100.000",
      "1 6 2012\r0 0 10.000\r-170.0000 60.0000 100.000\r",
      // Other forms of the same values go through the general number reader.
      "1.0 6.00 2.012e3 -0 0e5 1E1 -1.7e2 6e1 1000e-1\r\n",
      // Blank lines and trailing blanks left by a hand edit.
      "\r\n  " + kExampleLine + "   \r\n\r\n  \n\t\r\n",
  };
  for (const std::string& text : layouts) {
    TrackTable table;
    RecordingJobHost host;
    folder_.Write("conv.dat", text);
    EXPECT_EQ(LoadOutcome::kLoaded, LoadTrack(folder_.Path(), table, host)) << text;
    ASSERT_EQ(1, table.TrackCount()) << text;
    EXPECT_TRUE(Same(table.Point(1), kExample))
        << text << " gave " << DescribePoint(table.Point(1));
    EXPECT_EQ(std::vector<std::string>{"Чтение файла conv.dat"}, host.StatusLines()) << text;
  }
}

TEST_F(LoadTrackTest, NumbersReadAsTheGeneralReaderReadsThem) {
  // Plain decimals are read by a quicker path; it must give the same doubles.
  const char* tokens[] = {"0.1",
                          "-0.0001",
                          "123456789.123456",
                          "0.30000000000000004",
                          "9007199254740993",
                          "12345678901234567890",
                          "1234567.12345678901234567",
                          "-170.5678",
                          "0.000"};
  for (const char* token : tokens) {
    double expected = 0;
    ASSERT_TRUE(ParseNumberToken(token, expected)) << token;
    ASSERT_EQ(LoadOutcome::kLoaded,
              Load(std::string("1 6 2012 0 0 10.000 ") + token + " 60 100\r\n"))
        << token;
    EXPECT_EQ(expected, table_.Point(1).Lon) << token;
  }
}

// The numbers of a text as the general token reader reads them, stored by field as the loader
// stores them: the independent reference of the loader's quicker ways.
std::vector<TrackPoint> PointsByTokens(const std::string& text) {
  std::vector<TrackPoint> points;
  std::vector<double> numbers;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of(" \t,\r\n", at);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    if (stop > at) {
      const std::string token = text.substr(at, stop - at);
      double value = 0;
      EXPECT_TRUE(ParseNumberToken(token, value)) << token;
      // The loader keeps the sign of a plain zero such as "-0.0000", which the token reader
      // drops; no value the import writes is one.
      const bool plain = token.find_first_not_of("-0123456789.") == std::string::npos;
      if (plain && token[0] == '-' && value == 0) value = -0.0;
      numbers.push_back(value);
    }
    at = stop + 1;
  }
  for (std::size_t i = 0; i + 9 <= numbers.size(); i += 9) {
    const double* n = &numbers[i];
    const auto whole = [](double value) { return static_cast<std::int16_t>(std::rint(value)); };
    points.push_back({whole(n[0]), whole(n[1]), whole(n[2]), whole(n[3]), whole(n[4]),
                      static_cast<float>(n[5]), n[6], n[7], n[8]});
  }
  return points;
}

TEST_F(LoadTrackTest, EveryLineLoadsAsTheGeneralReaderReadsItsNumbers) {
  // Lines as the import writes them, over every kind of value, some turned into other forms or
  // layouts by a hand edit; enough of them to cross a chunk end.
  std::mt19937_64 random(5);
  const auto pick = [&random](int count) { return static_cast<int>(random() % count); };
  const auto anyDouble = [&]() -> double {
    switch (pick(4)) {
      case 0:
        return std::uniform_real_distribution<double>(-180, 180)(random);
      case 1:
        return std::round(std::uniform_real_distribution<double>(-1e4, 1e4)(random)) / 1e4;
      case 2:  // up to 16 digits: longer than a zone
        return std::uniform_real_distribution<double>(-1, 1)(random) * std::pow(10.0, pick(13));
      default:
        return std::uniform_real_distribution<double>(-1e-3,
                                                      1e-3)(random);  // "0.0000" or "-0.0000"
    }
  };
  const char* const edits[] = {"-0",      "+5",       "5.",       ".5",         "1e3", "2.5",
                               "-0.0000", "00000012", "00032767", "0.12345678", "9\t", "7,"};
  std::string text;
  while (text.size() < kTrackReadChunk + (kTrackReadChunk >> 2)) {
    const TrackPoint point{static_cast<std::int16_t>(pick(65536) - 32768),
                           static_cast<std::int16_t>(pick(13)),
                           static_cast<std::int16_t>(pick(3) == 0 ? pick(65536) - 32768 : 2012),
                           static_cast<std::int16_t>(pick(24)),
                           static_cast<std::int16_t>(pick(60)),
                           static_cast<float>(anyDouble()),
                           anyDouble(),
                           anyDouble(),
                           anyDouble()};
    std::string line = WrittenTrackLine(point);
    if (pick(8) == 0) {
      // Replaces the number that starts in a random zone, keeping the column of the next one.
      const std::size_t zone = static_cast<std::size_t>(pick(9)) * kTrackZoneWidth;
      const std::size_t end = line.find_first_of(" \r", zone);
      const bool startsANumber = line[zone] != ' ' && (zone == 0 || line[zone - 1] == ' ');
      if (startsANumber && end != std::string::npos) {
        line.replace(zone, end - zone, edits[pick(12)]);
      }
    }
    if (pick(16) == 0) line.insert(0, " ");
    if (pick(16) == 0) line.replace(line.size() - 2, 2, "\n");
    text += line;
  }
  ASSERT_EQ(LoadOutcome::kLoaded, Load(text)) << host_.statusText;
  const std::vector<TrackPoint> expected = PointsByTokens(text);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(table_.TrackCount()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(Same(table_.Points()[i], expected[i]))
        << "point " << i + 1 << ": " << DescribePoint(table_.Points()[i]) << " instead of "
        << DescribePoint(expected[i]);
  }
}

TEST_F(LoadTrackTest, WholeFieldsRoundHalfToEven) {
  ASSERT_EQ(LoadOutcome::kLoaded, Load("2.5 3.5 -0.5 32767.4 -32768.4 10.25 0 0 0\r\n"));
  const TrackPoint& p = table_.Point(1);
  EXPECT_EQ(2, p.Day);
  EXPECT_EQ(4, p.Month);
  EXPECT_EQ(0, p.Year);
  EXPECT_EQ(32767, p.Hour);
  EXPECT_EQ(-32768, p.Minute);
  EXPECT_EQ(10.25f, p.Second);
}

TEST_F(LoadTrackTest, ConvertedTrackLoadsBackAtThePrecisionOfTheFile) {
  folder_.Write("track.txt", std::string(99, '-') + "\n" +
                                 " 1 Jun 2012 00:00:10.000    60.0000  -170.0000    100.000\n"
                                 " 1 Jun 2012 00:00:20.125   -59.98765  170.12344   -12.3456\n"
                                 " 1 JUN 2012 00:00:30.999     0.0001    -0.0001      0.001\n");
  ConvertTrajectory(folder_.File("track.txt"), folder_.Path(), host_);
  ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(folder_.Path(), table_, host_));
  // Decimals beyond the fourth are cut by the import; the file keeps three for the second and
  // the third number, four for the degrees.
  const TrackPoint expected[] = {
      kExample,
      {1, 6, 2012, 0, 0, 20.125f, 170.1234, -59.9876, -12.346},
      {1, 0, 2012, 0, 0, 30.999f, -0.0001, 0.0001, 0.001},
  };
  ASSERT_EQ(3, table_.TrackCount());
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(Same(table_.Point(i), expected[i - 1]))
        << i << ": " << DescribePoint(table_.Point(i)) << " instead of "
        << DescribePoint(expected[i - 1]);
  }
}

TEST_F(LoadTrackTest, FaultsNameTheLineAndKeepTheCompletePointsBefore) {
  const std::string good = "1 6 2012 0 0 10.000 -170.0000 60.0000 100.000\r\n";
  struct Case {
    std::string text;
    int pointsKept;
    std::string message;
  };
  const Case cases[] = {
      {good + "1 6 abc 0 0 10.000 -170.0000 60.0000 100.000\r\n", 1, "строка 2: не число «abc»"},
      {good + good + "1 6 2012 0 0 10.0" + std::string(1, '\0') + " 1 2 3\r\n", 2,
       "строка 3: не число «10.0?»"},
      {good + "1 6 70000 0 0 10.000 -170.0000 60.0000 100.000\r\n", 1,
       "строка 2: значение «70000» не помещается в поле «год»"},
      {"1 6 2012 0 32767.5 0 0 0 0\r\n", 0,
       "строка 1: значение «32767.5» не помещается в поле «минута»"},
      {good + "1 6 2012 0 0 1e39 -170.0000 60.0000 100.000\r\n", 1,
       "строка 2: значение «1e39» не помещается в поле «секунда»"},
      {good + "1 6 2012 0 0 10 1e999 60 100\r\n", 1, "строка 2: не число «1e999»"},
      // The last point is short: the line where it began is named.
      {good + "1 6 2012\r\n0 0\r\n\r\n", 1, "строка 2: последняя запись неполная (чисел: 5 из 9)"},
      {good + good + "1,6,,2012,0,0,10,1,2\r\n", 2, "строка 3: пустое поле перед запятой"},
      {",1,6,2012,0,0,10,1,2,3\r\n", 0, "строка 1: пустое поле перед запятой"},
      // CR LF, LF and CR alone each end one line.
      {good + "\n\r\r\n" + "x", 1, "строка 5: не число «x»"},
      {good + std::string(60, 'z'), 1, "строка 2: не число «" + std::string(40, 'z') + "…»"},
  };
  for (const Case& c : cases) {
    TrackTable table;
    RecordingJobHost host;
    folder_.Write("conv.dat", c.text);
    EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder_.Path(), table, host)) << c.text;
    EXPECT_EQ((std::vector<std::string>{"Чтение файла conv.dat",
                                        "Ошибка в файле conv.dat, " + c.message}),
              host.StatusLines())
        << c.text;
    ASSERT_EQ(c.pointsKept, table.TrackCount()) << c.text;
    for (int i = 1; i <= c.pointsKept; ++i) EXPECT_TRUE(Same(table.Point(i), kExample)) << c.text;
  }
}

TEST_F(LoadTrackTest, MissingFileLeavesTheTable) {
  table_.Append(kExample);
  EXPECT_EQ(LoadOutcome::kMissing, LoadTrack(folder_.Path(), table_, host_));
  EXPECT_EQ(
      (std::vector<std::string>{"Файл conv.dat не обнаружен", "Сконвертируйте исходный файл"}),
      host_.StatusLines());
  ASSERT_EQ(1, table_.TrackCount());
  EXPECT_TRUE(Same(table_.Point(1), kExample));
}

TEST_F(LoadTrackTest, UnreadableFileEmptiesTheTable) {
  table_.Append(kExample);
  std::filesystem::create_directory(folder_.File("conv.dat"));
  EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder_.Path(), table_, host_));
  EXPECT_EQ((std::vector<std::string>{"Чтение файла conv.dat",
                                      "Не удалось прочитать файл conv.dat: это папка, а не файл"}),
            host_.StatusLines());
  EXPECT_EQ(0, table_.TrackCount());
}

TEST_F(LoadTrackTest, EmptyFileGivesNoPoints) {
  table_.Append(kExample);
  EXPECT_EQ(LoadOutcome::kLoaded, Load(""));
  EXPECT_EQ(0, table_.TrackCount());
}

// Each event run is told the share read just before it: the points read of those the file holds,
// never the whole before the end.
TEST_F(LoadTrackTest, EventsRunAfterEvery500thPointWithTheShareRead) {
  struct Case {
    int lines;
    int eventRuns;
  };
  for (const Case c : {Case{499, 0}, Case{1000, 2}, Case{1001, 2}}) {
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += kExampleLine;
    TrackTable table;
    RecordingJobHost host;
    folder_.Write("conv.dat", text);
    ASSERT_EQ(LoadOutcome::kLoaded, LoadTrack(folder_.Path(), table, host)) << c.lines;
    EXPECT_EQ(c.lines, table.TrackCount());
    EXPECT_EQ(c.eventRuns, host.eventRuns) << c.lines;
    ASSERT_EQ(static_cast<std::size_t>(c.eventRuns), host.progress.size()) << c.lines;
    for (std::size_t i = 0; i < host.progress.size(); ++i) {
      EXPECT_EQ(JobStage::kLoadingTrack, host.progress[i].stage);
      EXPECT_DOUBLE_EQ(std::min(0.99, 500.0 * static_cast<double>(i + 1) / c.lines),
                       host.progress[i].fraction)
          << c.lines;
    }
  }
}

TEST_F(LoadTrackTest, NumbersAndLineEndsGoOnAcrossChunkEnds) {
  // Lines of one length, each with its index in the last number, so a point read twice, lost or
  // misread shows; a bad last line shows whether the lines were counted right.
  const auto lineOf = [](int index) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "1             6             2012          0             0             "
                  "10.000        -170.0000     60.0000       %07d.000\r\n",
                  index);
    return std::string(text);
  };
  const std::string sample = lineOf(0);
  const std::size_t lineLength = sample.size();
  const int lines = static_cast<int>(kTrackReadChunk / lineLength) + 10;
  // Where in its line the first byte of the second chunk falls.
  const std::size_t chunkStarts[] = {
      0,                        // at a line start, right after LF
      sample.find("2012") + 2,  // inside a number
      sample.size() - 1,        // between CR and LF
      sample.find("2012") + 8,  // inside a run of blanks
  };
  for (const std::size_t at : chunkStarts) {
    const std::size_t padding = (kTrackReadChunk % lineLength + lineLength - at) % lineLength;
    std::string text(padding, ' ');
    for (int i = 0; i < lines; ++i) text += lineOf(i);
    text += "bad\r\n";
    ASSERT_EQ(sample[at], text[kTrackReadChunk]) << at;
    TrackTable table;
    RecordingJobHost host;
    folder_.Write("conv.dat", text);
    EXPECT_EQ(LoadOutcome::kFailed, LoadTrack(folder_.Path(), table, host)) << at;
    EXPECT_EQ("Ошибка в файле conv.dat, строка " + std::to_string(lines + 1) + ": не число «bad»",
              host.StatusLines().back())
        << at;
    ASSERT_EQ(lines, table.TrackCount()) << at;
    for (int i = 1; i <= lines; ++i) {
      if (table.Point(i).Aux != i - 1 || table.Point(i).Year != 2012) {
        ADD_FAILURE() << "chunk start " << at << ", point " << i << ": "
                      << DescribePoint(table.Point(i));
        break;
      }
    }
  }
}

}  // namespace

}  // namespace velmora

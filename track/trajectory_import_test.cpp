// Tests of the source trajectory import: finding and taking apart the records, the step check,
// the progress and closing messages, and conv.dat kept whole on every refusal and failure.
#include "track/trajectory_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_access.h"
#include "tests/support/full_disk.h"
#include "tests/support/output_checks.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_lines.h"

namespace velmora {

namespace {

// The characters before position 101 are a header that holds no colon.
std::string Header(std::size_t length = 100) {
  std::string header = "Ground track, UT; day month year time, latitude, longitude, altitude";
  header.resize(length - 1, '-');
  return header + "\n";
}

// The record of a track that starts on 15 Jun 2012 at 00:00:00, k steps later.
std::string TrackRecord(int k, int stepSeconds = 10) {
  const int t = k * stepSeconds;
  char text[128];
  std::snprintf(text, sizeof text, "%2d Jun 2012 %02d:%02d:%06.3f %10.4f %10.4f %9.3f\n", 15,
                t / 3600, t / 60 % 60, static_cast<double>(t % 60), 50 + k * 0.001, -170 + k * 0.01,
                400.0 + k);
  return text;
}

std::string TrackSource(int records, int stepSeconds = 10) {
  std::string source = Header();
  for (int k = 0; k < records; ++k) source += TrackRecord(k, stepSeconds);
  return source;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The status box after a successful conversion.
std::vector<std::string> WrittenLines(std::size_t count) {
  return {"Запись файла в нормальный вид", "Количество записей= " + std::to_string(count),
          "Файл conv.dat записан"};
}

class TrajectoryImportTest : public testing::Test {
 protected:
  void Convert(const std::string& source) {
    folder_.Write("track.txt", source);
    ConvertTrajectory(folder_.File("track.txt"), folder_.Path(), host_);
  }
  std::vector<std::string> ConvLines() const { return SplitLines(folder_.Read("conv.dat")); }
  std::vector<std::string> LastConvFields() const { return Fields(ConvLines().back()); }

  TempFolder folder_;
  RecordingJobHost host_;
};

TEST_F(TrajectoryImportTest, TenSecondTrackIsWrittenInColumns) {
  folder_.Write("conv.dat.elements", "the elements of an earlier track\n");
  Convert(Header() +
          "30 Jun 2012 23:59:50.000    59.9876   -170.1234     99.500\n"
          "30 Jun 2012 23:59:59.990    59.9880   -170.1300     99.750\n"
          " 1 Jul 2012 00:00:09.990   -59.9884    170.1366      -1.125\n");
  // Fields at columns 1, 15, 29, ..., 113; the line laid out by hand.
  EXPECT_EQ(
      "30            6             2012          23            59            50.000        "
      "-170.1234     59.9876       99.500\r\n"
      "30            6             2012          23            59            59.990        "
      "-170.1300     59.9880       99.750\r\n"
      "1             7             2012          0             0             9.990         "
      "170.1366      -59.9884      -1.125\r\n",
      folder_.Read("conv.dat"));
  EXPECT_EQ(WrittenLines(3), host_.StatusLines());
  EXPECT_FALSE(TemporaryFileLeft(folder_.File("conv.dat")));
  EXPECT_FALSE(folder_.Exists("conv.dat.elements"));
}

TEST_F(TrajectoryImportTest, RecordFieldsAreCutAtTheirOffsets) {
  const std::string first = "15 Jun 2012 08:20:00.000    60.0000   -170.0000    100.000\n";
  struct Case {
    std::string records;  // after the header; the last record is checked
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"15 Jun 2012 08:20:05.000    60.1234  -170.5678    100.000\n",
       {"15", "6", "2012", "8", "20", "5.000", "-170.5678", "60.1234", "100.000"}},
      // A day below 10 as a blank and a digit, or as a digit right after a line feed.
      {" 5 Jun 2012 08:20:05.000    60.1234  -170.5678    100.000\n",
       {"5", "6", "2012", "8", "20", "5.000", "-170.5678", "60.1234", "100.000"}},
      {first + "7 Jun 2012 08:20:10.000    60.1234  -170.5678    100.000\n",
       {"7", "6", "2012", "8", "20", "10.000", "-170.5678", "60.1234", "100.000"}},
      // The month only with its exact case.
      {"15 JUN 2012 08:20:05.000    60.1234  -170.5678    100.000\n",
       {"15", "0", "2012", "8", "20", "5.000", "-170.5678", "60.1234", "100.000"}},
      {"15 jun 2012 08:20:05.000    60.1234  -170.5678    100.000\n",
       {"15", "0", "2012", "8", "20", "5.000", "-170.5678", "60.1234", "100.000"}},
      {"31 Dec 2012 23:59:59.999    60.1234  -170.5678    100.000\n",
       {"31", "12", "2012", "23", "59", "59.999", "-170.5678", "60.1234", "100.000"}},
      // Decimals beyond the fourth are cut off, not rounded; fewer than four are filled.
      {"15 Jun 2012 08:20:00.500    60.123459  -170.567891    100.000\n",
       {"15", "6", "2012", "8", "20", "0.500", "-170.5678", "60.1234", "100.000"}},
      {"15 Jun 2012 08:20:00.500 60.123 -170.567 -0.500\n",
       {"15", "6", "2012", "8", "20", "0.500", "-170.5670", "60.1230", "-0.500"}},
      // The decimal point of the latitude at the last place of its window (c + 37), and that
      // of the longitude at the last place of its window behind the latitude's point (D + 31).
      {"15 Jun 2012 08:20:05.000" + std::string(25, ' ') + "60.1234  -170.5678    100.000\n",
       {"15", "6", "2012", "8", "20", "5.000", "-170.5678", "60.1234", "100.000"}},
      {"15 Jun 2012 08:20:05.000    60.1234" + std::string(22, ' ') + "-170.5678    100.000\n",
       {"15", "6", "2012", "8", "20", "5.000", "-170.5678", "60.1234", "100.000"}},
      // The last record of a file without a final line feed.
      {"15 Jun 2012 08:20:05.000    60.1234  -170.5678    100.000",
       {"15", "6", "2012", "8", "20", "5.000", "-170.5678", "60.1234", "100.000"}},
  };
  for (const Case& c : cases) {
    RecordingJobHost host;
    TempFolder folder;
    folder.Write("track.txt", Header() + c.records);
    ConvertTrajectory(folder.File("track.txt"), folder.Path(), host);
    const std::vector<std::string> lines = SplitLines(folder.Read("conv.dat"));
    ASSERT_FALSE(lines.empty()) << c.records;
    EXPECT_EQ(c.expected, Fields(lines.back())) << c.records;
  }
}

TEST_F(TrajectoryImportTest, OnlyColonsAfterTheHeaderOpenRecords) {
  const std::string record = "15 Jun 2012 08:20:10.000    60.1234   -170.5678    100.000\n";
  const std::size_t colonInRecord = record.find(':') + 1;
  struct Case {
    std::size_t firstColon;  // position of the record's first colon, counted from 1
    std::string hourField;   // empty: no record found
  };
  const Case cases[] = {
      {97, ""},     // both colons in the header
      {100, "20"},  // the second colon at 103 is taken as a first one: its "hour" is the minute
      {101, "8"},
  };
  for (const Case& c : cases) {
    RecordingJobHost host;
    TempFolder folder;
    std::string source(c.firstColon - colonInRecord, '-');
    folder.Write("track.txt", source + record);
    ConvertTrajectory(folder.File("track.txt"), folder.Path(), host);
    if (c.hourField.empty()) {
      EXPECT_EQ(std::vector<std::string>{"Проблемы с файлом"}, host.StatusLines()) << c.firstColon;
      EXPECT_FALSE(folder.Exists("conv.dat")) << c.firstColon;
    } else {
      const std::vector<std::string> lines = SplitLines(folder.Read("conv.dat"));
      ASSERT_EQ(1u, lines.size()) << c.firstColon;
      EXPECT_EQ(c.hourField, Fields(lines[0]).at(3)) << c.firstColon;
    }
  }
}

TEST_F(TrajectoryImportTest, FirstStepOfMoreThanElevenSecondsIsRefused) {
  struct Case {
    std::vector<std::string> times;  // of the records, 15 Jun 2012
    bool refused;
  };
  const Case cases[] = {
      {{"08:20:00.000", "08:20:10.000", "08:20:20.000"}, false},
      {{"08:20:00.000", "08:20:05.000", "08:20:10.000"}, false},
      {{"08:20:00.000", "08:21:00.000", "08:21:10.000"}, true},
      {{"08:20:00.000", "08:20:12.000"}, true},
      // Later gaps are not looked at.
      {{"08:20:00.000", "08:20:10.000", "08:21:10.000"}, false},
      // Exactly 11 seconds turns on the rounding of the day counts. Worked out separately in
      // double precision: 5 to 16 s lies below the limit, 0 to 11 s a few ulps above it; hours
      // summed in single precision would refuse both.
      {{"08:20:05.000", "08:20:16.000"}, false},
      {{"08:20:00.000", "08:20:11.000"}, true},
  };
  for (const Case& c : cases) {
    RecordingJobHost host;
    TempFolder folder;
    folder.Write("conv.dat", "previous\r\n");
    std::string source = Header();
    for (const std::string& time : c.times) {
      source += "15 Jun 2012 " + time + "    60.1234   -170.5678    100.000\n";
    }
    folder.Write("track.txt", source);
    ConvertTrajectory(folder.File("track.txt"), folder.Path(), host);
    if (c.refused) {
      EXPECT_EQ(std::vector<std::string>{"Файл траектории не с 10-сек. шагом. Поменяйте файл."},
                host.StatusLines())
          << c.times[1];
      EXPECT_EQ("previous\r\n", folder.Read("conv.dat")) << c.times[1];
    } else {
      EXPECT_EQ(WrittenLines(c.times.size()), host.StatusLines()) << c.times[1];
      EXPECT_EQ(c.times.size(), SplitLines(folder.Read("conv.dat")).size()) << c.times[1];
    }
  }
}

TEST_F(TrajectoryImportTest, SingleRecordConverts) {
  Convert(TrackSource(1));
  EXPECT_EQ(
      "15            6             2012          0             0             0.000         "
      "-170.0000     50.0000       400.000\r\n",
      folder_.Read("conv.dat"));
  EXPECT_EQ(WrittenLines(1), host_.StatusLines());
  // Events run after the first message and after the one announcing the writing.
  EXPECT_EQ((std::vector<std::size_t>{1, 2}), host_.eventRunsAtMessage);
}

TEST_F(TrajectoryImportTest, ThousandRecordsShowProgressTwice) {
  const std::string path = folder_.File("track.txt");
  Convert(TrackSource(1000));
  // 57-character records behind the 100-character header: L = 57100. After record 500 the scan
  // stands behind the point of its last number, at 100 + 499 * 57 + 53 + 1 = 28597, and
  // 28597 / 57100 is 50.08 %; after record 1000 at 57097, 99.995 %.
  const std::vector<RecordingJobHost::Message> expected = {
      {"Чтение файла " + path, true},      {"Чтение файла: 50.1%", true},
      {"Чтение файла: 100.0%", true},      {"Запись файла в нормальный вид", true},
      {"Количество записей= 1000", false}, {"Файл conv.dat записан", false},
  };
  ASSERT_EQ(expected.size(), host_.messages.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].text, host_.messages[i].text) << i;
    EXPECT_EQ(expected[i].replace, host_.messages[i].replace) << i;
  }
  // After the first message, after each progress message, after the writing message, and after
  // lines 500 and 1000.
  EXPECT_EQ((std::vector<std::size_t>{1, 2, 3, 4, 4, 4}), host_.eventRunsAtMessage);
  // Each long loop's event run is told its share just before: of the source scanned, then of
  // the lines written (never the whole before the end).
  const struct {
    JobStage stage;
    double fraction;
  } progress[] = {{JobStage::kReadingSource, 28597.0 / 57100},
                  {JobStage::kReadingSource, 57097.0 / 57100},
                  {JobStage::kWritingTrack, 500.0 / 1001},
                  {JobStage::kWritingTrack, 1000.0 / 1001}};
  ASSERT_EQ(std::size(progress), host_.progress.size());
  for (std::size_t i = 0; i < host_.progress.size(); ++i) {
    EXPECT_EQ(progress[i].stage, host_.progress[i].stage) << i;
    EXPECT_DOUBLE_EQ(progress[i].fraction, host_.progress[i].fraction) << i;
  }
  const std::vector<std::string> lines = ConvLines();
  ASSERT_EQ(1000u, lines.size());
  EXPECT_EQ((std::vector<std::string>{"15", "6", "2012", "2", "46", "30.000", "-160.0100",
                                      "50.9990", "1399.000"}),
            Fields(lines[999]));
}

TEST_F(TrajectoryImportTest, ScanStoppedEarlyWritesTheRecordsSoFarAndSaysSo) {
  const std::string good1 = "15 Jun 2012 08:20:00.000    60.1234  -170.5678    100.000\n";
  const std::string good2 = "15 Jun 2012 08:20:10.000    60.1234  -170.5678    100.000\n";
  struct Case {
    std::string rest;  // from the record the scan stops at to the end of the file
    std::vector<std::string> lastWritten;
    std::string stopLine;
  };
  const Case cases[] = {
      // A value that does not fit its field: the record is kept with the fields set before it.
      {"15 Jun 9E99 08:20:20.000    60.1234  -170.5678    100.000\n" + good1,
       {"0", "0", "0", "8", "20", "20.000", "0.0000", "0.0000", "0.000"},
       "Чтение прервано на записи 3: значение не помещается в поле «год»"},
      {"15 Jun 2012 08:20:1E39.0    60.1234  -170.5678    100.000\n" + good1,
       {"0", "0", "0", "8", "20", "0.000", "0.0000", "0.0000", "0.000"},
       "Чтение прервано на записи 3: значение не помещается в поле «секунды»"},
      {"15 Jun 2012 08:20:20.000    1E999.000  -170.5678    100.000\n" + good1,
       {"15", "6", "2012", "8", "20", "20.000", "0.0000", "0.0000", "0.000"},
       "Чтение прервано на записи 3: значение не помещается в поле «широта»"},
      // A decimal point one place beyond its window: the record is dropped.
      {"15 Jun 2012 08:20:20.000" + std::string(26, ' ') + "60.1234  -170.5678    100.000\n",
       {"15", "6", "2012", "8", "20", "10.000", "-170.5678", "60.1234", "100.000"},
       "Чтение прервано на записи 3: нет десятичной точки в поле «широта»"},
      {"15 Jun 2012 08:20:20.000    60.1234" + std::string(23, ' ') + "-170.5678    100.000\n",
       {"15", "6", "2012", "8", "20", "10.000", "-170.5678", "60.1234", "100.000"},
       "Чтение прервано на записи 3: нет десятичной точки в поле «долгота»"},
      // A file cut inside a record: that record has no numbers and is dropped.
      {"15 Jun 2012 08:20:20.000    60",
       {"15", "6", "2012", "8", "20", "10.000", "-170.5678", "60.1234", "100.000"},
       "Чтение прервано на записи 3: нет десятичной точки в поле «широта»"},
  };
  for (const Case& c : cases) {
    RecordingJobHost host;
    TempFolder folder;
    std::string source = Header();
    source += good1;
    source += good2;
    source += c.rest;
    folder.Write("track.txt", source);
    const ConvertOutcome outcome = ConvertTrajectory(folder.File("track.txt"), folder.Path(), host);
    const std::vector<std::string> lines = SplitLines(folder.Read("conv.dat"));
    std::vector<std::string> status = WrittenLines(lines.size());
    status.push_back(c.stopLine);
    EXPECT_EQ(status, host.StatusLines()) << c.rest;
    EXPECT_EQ(ConvertOutcome::Result::kWritten, outcome.result) << c.rest;
    EXPECT_TRUE(outcome.CutShort()) << c.rest;
    EXPECT_EQ(3u, outcome.stoppedAtRecord) << c.rest;
    EXPECT_EQ(lines.size(), outcome.records) << c.rest;
    EXPECT_EQ(c.stopLine, CutShortMessage(outcome)) << c.rest;
    ASSERT_FALSE(lines.empty()) << c.rest;
    EXPECT_EQ(c.lastWritten, Fields(lines.back())) << c.rest;
  }
}

TEST_F(TrajectoryImportTest, EveryRefusalOrFailureKeepsThePreviousFile) {
  const std::string previous = "1             6             2012          0   \r\n";
  struct Case {
    const char* name;
    std::string source;  // written to track.txt unless a folder stands there
    bool sourceIsFolder = false;
    long long writeFaultAt = -1;  // conv.dat fails to be written at this byte
    std::vector<std::string> status;
    ConvertOutcome::Result result = ConvertOutcome::Result::kNoRecords;
  };
  using Result = ConvertOutcome::Result;
  const std::string text = TrackSource(3);
  const Case cases[] = {
      {"step",
       TrackSource(3, 60),
       false,
       -1,
       {"Файл траектории не с 10-сек. шагом. Поменяйте файл."},
       Result::kStepTooLarge},
      {"empty", "", false, -1, {"Проблемы с файлом"}},
      {"header only", Header(), false, -1, {"Проблемы с файлом"}},
      {"no time stamp", Header() + "no records here\n", false, -1, {"Проблемы с файлом"}},
      // With CR LF line ends only the header's first line is read.
      {"CR LF", "Ground track\r\n" + TrackSource(3), false, -1, {"Проблемы с файлом"}},
      {"cut first record",
       Header() + "15 Jun 2012 08:20:20.000    60",
       false,
       -1,
       {"Проблемы с файлом"}},
      {"folder", "", true, -1, {}, Result::kSourceUnreadable},  // the message names the path
      {"disk full at start",
       text,
       false,
       0,
       {"Запись файла в нормальный вид", "Не удалось записать файл conv.dat: нет места на диске"},
       Result::kNotWritten},
      {"disk full inside",
       text,
       false,
       150,
       {"Запись файла в нормальный вид", "Не удалось записать файл conv.dat: нет места на диске"},
       Result::kNotWritten},
      {"disk full at commit",
       text,
       false,
       1 << 20,
       {"Запись файла в нормальный вид", "Не удалось записать файл conv.dat: нет места на диске"},
       Result::kNotWritten},
  };
  for (const Case& c : cases) {
    RecordingJobHost host;
    TempFolder folder;
    folder.Write("conv.dat", previous);
    folder.Write("conv.dat.elements", previous);
    const std::string path = folder.File("track.txt");
    std::vector<std::string> status = c.status;
    if (c.sourceIsFolder) {
      std::filesystem::create_directory(path);
      status = {"Не удалось прочитать файл " + path + ": это папка, а не файл"};
    } else {
      folder.Write("track.txt", c.source);
    }
    // Without a fault the disk is full only beyond any file of these tests.
    FullDiskFileLayer disk(c.writeFaultAt >= 0 ? "conv.dat" : "no such file", c.writeFaultAt);
    const ConvertOutcome outcome =
        ConvertTrajectory(path, ProgramFolder(folder.Path(), disk), host);
    EXPECT_EQ(status, host.StatusLines()) << c.name;
    EXPECT_EQ(c.result, outcome.result) << c.name;
    EXPECT_FALSE(outcome.CutShort()) << c.name;
    EXPECT_EQ(previous, folder.Read("conv.dat")) << c.name;
    EXPECT_EQ(previous, folder.Read("conv.dat.elements")) << c.name;
    EXPECT_FALSE(TemporaryFileLeft(folder.File("conv.dat"))) << c.name;
  }
}

TEST_F(TrajectoryImportTest, MissingSourceIsReported) {
  const std::string path = folder_.File("gone.txt");
  const ConvertOutcome outcome = ConvertTrajectory(path, folder_.Path(), host_);
  EXPECT_EQ(
      std::vector<std::string>{"Не удалось прочитать файл " + path + ": файл или папка не найдены"},
      host_.StatusLines());
  EXPECT_EQ(ConvertOutcome::Result::kSourceUnreadable, outcome.result);
  EXPECT_EQ("файл или папка не найдены", outcome.reason);
  EXPECT_FALSE(folder_.Exists("conv.dat"));
}

}  // namespace

}  // namespace velmora

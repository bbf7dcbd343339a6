// Tests of the conversion of element sets: conv.dat from one set byte for byte what the import
// gives for the text of the same track, the messages, conv.dat.elements beside it, a track that
// ends with its satellite, and every refusal leaving both files as they were.
#include "track/source_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbit/element_set_reader.h"
#include "tests/support/full_disk.h"
#include "tests/support/published_element_sets.h"
#include "tests/support/recording_job_host.h"
#include "tests/support/temp_folder.h"
#include "track/conv_dat_elements.h"

namespace velmora {

namespace {

// A perigee below the ground at the epoch: the model refuses the set.
constexpr const char* kBelowGround =
    "1 90002U 08001A   08264.51782528  .00000000  00000-0  10000-3 0  9992\n"
    "2 90002  51.6416 247.4627 1000000 130.5360   0.0000 16.50000000 10000\n";

constexpr std::int64_t kSpaceStationElementsEpochSeconds = 1221913540;  // 2008-09-20T12:25:40Z
constexpr std::int64_t kDay = 86400;

class SourceConversionTest : public ::testing::Test {
 protected:
  SourceConvertOutcome Convert(const std::string& text, std::int64_t now,
                               FileLayer& files = SystemFileLayer()) {
    folder_.Write("elements.txt", text);
    return ConvertSourceFile(folder_.File("elements.txt"), ProgramFolder(folder_.Path(), files),
                             host_, now);
  }
  TempFolder folder_;
  RecordingJobHost host_;
  RecordingJobHost importHost_;
};

TEST_F(SourceConversionTest, OneSetGivesTheConvDatOfItsTrackFileAndItsElementsBeside) {
  folder_.Write("conv.dat.elements", "of an earlier track");
  const SourceConvertOutcome outcome =
      Convert(kSpaceStationElements, kSpaceStationElementsEpochSeconds + kDay);
  ASSERT_TRUE(outcome.fromElements);
  ASSERT_TRUE(outcome.Written()) << host_.statusText;
  EXPECT_EQ((std::vector<std::string>{
                "Спутник ISS (ZARYA), номер 25544, эпоха элементов 2008-09-20T12:25:40.104Z",
                "Трасса с 2008-09-21T00:00:00Z на 14 сут. с шагом 10 с",
                "Количество записей= 120960", "Файл conv.dat записан"}),
            host_.StatusLines());
  EXPECT_TRUE(outcome.elements.run.Whole());
  EXPECT_EQ(120960, outcome.elements.run.records);

  // The same track as a text file, converted by the import.
  const ElementSetsRead read = ParseElementSets(kSpaceStationElements, "iss");
  ASSERT_EQ(1u, read.sets.size());
  Sgp4Model model = *Sgp4Model::Create(read.sets.front().elements).model;
  TempFolder viaText;
  std::string text;
  bool writeFailed = true;
  const ElementsTrackRun run = WriteElementsTrackText(
      model, read.sets.front().elements, outcome.elements.span,
      [&text](std::string_view block) {
        text += block;
        return true;
      },
      importHost_, writeFailed);
  ASSERT_FALSE(writeFailed);
  ASSERT_EQ(120960, run.records);
  viaText.Write("ISS__ZARYA_.txt", text);
  RecordingJobHost importHost;
  ASSERT_EQ(ConvertOutcome::Result::kWritten,
            ConvertTrajectory(viaText.File("ISS__ZARYA_.txt"), viaText.Path(), importHost).result);
  EXPECT_EQ(viaText.Read("conv.dat"), folder_.Read("conv.dat"));

  const std::optional<TrackElements> elements = MatchingConvDatElements(folder_.Path());
  ASSERT_TRUE(elements.has_value());
  EXPECT_EQ("ISS (ZARYA)", elements->satellite);
  EXPECT_EQ(25544, elements->catalogNumber);
  EXPECT_EQ("2008-09-20T12:25:40.104Z", elements->epochUtc);
  EXPECT_EQ(read.sets.front().text, elements->setText);
  EXPECT_NEAR(350, elements->perigeeKm, 10);
}

TEST_F(SourceConversionTest, ElementsOlderThanAMonthStartTheTrackOnTheirEpochDay) {
  const SourceConvertOutcome outcome =
      Convert(kSpaceStationElements, kSpaceStationElementsEpochSeconds + 40 * kDay);
  ASSERT_TRUE(outcome.Written()) << host_.statusText;
  EXPECT_EQ(1221868800, outcome.elements.span.startSeconds);  // 2008-09-20T00:00:00Z
  EXPECT_EQ("Трасса с 2008-09-20T00:00:00Z на 14 сут. с шагом 10 с", host_.StatusLines()[1]);
  EXPECT_EQ("Эпоха элементов старше 30 суток: трасса начинается в 00:00 UTC дня эпохи",
            host_.StatusLines()[2]);
}

TEST_F(SourceConversionTest, ADecayedSatelliteEndsItsTrackAtItsLastGoodPoint) {
  const std::int64_t epochDay = 1150675200;  // 2006-06-19T00:00:00Z
  const SourceConvertOutcome outcome = Convert(kDecayingDebrisElements, epochDay + 3600);
  ASSERT_TRUE(outcome.Written()) << host_.statusText;
  const ElementsTrackRun& run = outcome.elements.run;
  EXPECT_EQ(OrbitError::kDecayed, run.stop);
  EXPECT_EQ(run.records, (run.stopSeconds - epochDay) / 10);
  // 06:25:41 and 423 minutes: near 13:29.
  EXPECT_NEAR(static_cast<double>(epochDay + 6 * 3600 + 25 * 60 + 41 + 423 * 60),
              static_cast<double>(run.stopSeconds), 60);
  const std::vector<std::string> lines = host_.StatusLines();
  ASSERT_EQ(5u, lines.size());
  EXPECT_EQ("Файл conv.dat записан", lines[3]);
  EXPECT_EQ(0u, lines[4].rfind("Спутник SL-14 DEB: в 2006-06-19T13:", 0)) << lines[4];
  EXPECT_NE(std::string::npos,
            lines[4].find("Z расчёт остановлен, ошибка 6: спутник сошёл с орбиты; трасса "
                          "кончается последней верной точкой"));
  EXPECT_EQ(static_cast<std::size_t>(run.records), SplitLines(folder_.Read("conv.dat")).size());
  EXPECT_TRUE(MatchingConvDatElements(folder_.Path()).has_value());
}

TEST_F(SourceConversionTest, EveryRefusalLeavesConvDatAndItsElementsAsTheyWere) {
  using Result = ElementsConvertOutcome::Result;
  std::string badChecksum = kSpaceStationElements;
  badChecksum[badChecksum.find("2927")] = '3';
  struct Case {
    const char* name;
    std::string text;
    Result result;
    std::string firstLine;
    long long diskFullAt = -1;
  };
  const Case cases[] = {
      {"several", std::string(kSpaceStationElements) + kDecayingDebrisElements,
       Result::kSeveralSets,
       "В файле {file} наборов элементов: 2, а conv.dat принимает один спутник. Трассу одного "
       "запишет velmora-cli track {file} --satellite ИМЯ или НОМЕР; её файл и конвертируйте"},
      {"faulty only", badChecksum, Result::kNoUsableSet,
       "В файле {file} нет ни одного годного набора элементов"},
      {"refused", kBelowGround, Result::kRefusedByModel,
       "Набор элементов спутника без имени (90002) не принят моделью, ошибка 6: спутник сошёл с "
       "орбиты"},
      {"disk full", kSpaceStationElements, Result::kNotWritten,
       "Спутник ISS (ZARYA), номер 25544, эпоха элементов 2008-09-20T12:25:40.104Z", 4000},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    RecordingJobHost host;
    folder.Write("conv.dat", "the old track\r\n");
    folder.Write("conv.dat.elements", "the old elements\n");
    folder.Write("elements.txt", c.text);
    FullDiskFileLayer disk(c.diskFullAt >= 0 ? "conv.dat" : "no such file", c.diskFullAt);
    const SourceConvertOutcome outcome =
        ConvertSourceFile(folder.File("elements.txt"), ProgramFolder(folder.Path(), disk), host,
                          kSpaceStationElementsEpochSeconds);
    ASSERT_TRUE(outcome.fromElements) << c.name;
    EXPECT_EQ(c.result, outcome.elements.result) << c.name;
    EXPECT_FALSE(outcome.Written()) << c.name;
    std::string firstLine = c.firstLine;
    for (std::size_t at; (at = firstLine.find("{file}")) != std::string::npos;) {
      firstLine.replace(at, 6, folder.File("elements.txt"));
    }
    EXPECT_EQ(firstLine, host.StatusLines().front()) << c.name;
    EXPECT_EQ("the old track\r\n", folder.Read("conv.dat")) << c.name;
    EXPECT_EQ("the old elements\n", folder.Read("conv.dat.elements")) << c.name;
  }
}

TEST_F(SourceConversionTest, AGroundTrackConvertsAsBeforeAndTakesTheElementsAway) {
  folder_.Write("conv.dat.elements", "of an earlier track");
  std::string track(100, '#');
  track += "\n15 Jun 2012 08:20:10.000    55.1234    37.5678   500.000\n";
  const SourceConvertOutcome outcome = Convert(track, kSpaceStationElementsEpochSeconds);
  EXPECT_FALSE(outcome.fromElements);
  EXPECT_TRUE(outcome.Written());
  EXPECT_EQ("Файл conv.dat записан", host_.StatusLines().back());
  EXPECT_FALSE(folder_.Exists("conv.dat.elements"));
}

}  // namespace

}  // namespace velmora

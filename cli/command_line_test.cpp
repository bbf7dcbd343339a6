// The command line reader: what valid words give, and that help wins over any fault.
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CommandLineTest, ReadsTheSharedOptionsBeforeOrAfterTheCommand) {
  const CommandLineResult result = ParseCommandLine(
      {"--folder", "/srv/station", "passes", "--lat=55,75", "--lon", "-37.5", "--max-dist", "0",
       "--format", "ics", "--out", "-", "--wait", "2.5", "--quiet"});
  ASSERT_EQ("", result.error);
  const CommandLine& line = result.line;
  EXPECT_EQ(CliCommand::kPasses, line.command);
  EXPECT_EQ("/srv/station", line.folder);
  EXPECT_EQ(55.75, line.latitude.value());
  EXPECT_EQ(-37.5, line.longitude.value());  // a negative number is a value, not an option
  EXPECT_EQ(0, line.maxDistKm.value());
  EXPECT_EQ(PassFormat::kIcs, line.format);
  EXPECT_EQ("-", line.outFile);
  EXPECT_EQ(2.5, line.waitSeconds);
  EXPECT_TRUE(line.quiet);
  EXPECT_FALSE(line.stepSeconds.has_value());
}

TEST(CommandLineTest, KmlTakesPassNumbersInTheirOrderOrAll) {
  CommandLineResult result = ParseCommandLine({"kml", "3", "1", "--step", "0.5"});
  ASSERT_EQ("", result.error);
  EXPECT_EQ((std::vector<std::int32_t>{3, 1}), result.line.passNumbers);
  EXPECT_EQ(0.5, result.line.stepSeconds.value());
  result = ParseCommandLine({"kml", "--all"});
  ASSERT_EQ("", result.error);
  EXPECT_TRUE(result.line.allPasses);
}

TEST(CommandLineTest, SketchTakesOnePassAndItsFile) {
  const CommandLineResult result =
      ParseCommandLine({"sketch", "2", "--out", "pass.svg", "--max-dist", "250", "--lat", "55"});
  ASSERT_EQ("", result.error);
  EXPECT_EQ(CliCommand::kSketch, result.line.command);
  EXPECT_EQ((std::vector<std::int32_t>{2}), result.line.passNumbers);
  EXPECT_EQ("pass.svg", result.line.outFile);
  EXPECT_EQ(250, result.line.maxDistKm.value());
  EXPECT_EQ(55, result.line.latitude.value());
}

TEST(CommandLineTest, WordsAfterTwoDashesAreArguments) {
  const CommandLineResult result = ParseCommandLine({"convert", "--", "--odd name.txt"});
  ASSERT_EQ("", result.error);
  EXPECT_EQ("--odd name.txt", result.line.source);
}

TEST(CommandLineTest, HelpWinsOverAWrongCommandLine) {
  const CommandLineResult result = ParseCommandLine({"kml", "--step", "x", "--help"});
  EXPECT_EQ("", result.error);
  EXPECT_TRUE(result.line.help);
  EXPECT_EQ(CliCommand::kKml, result.line.command);
}

TEST(CommandLineTest, TheFormatIsTheListUnlessGiven) {
  const CommandLineResult result = ParseCommandLine({"passes"});
  ASSERT_EQ("", result.error);
  EXPECT_EQ(PassFormat::kList, result.line.format);
}

TEST(CommandLineTest, LangNamesTheLanguageOfEveryCommand) {
  CommandLineResult result = ParseCommandLine({"--lang", "en", "convert", "a.txt"});
  ASSERT_EQ("", result.error);
  EXPECT_EQ(Language::kEnglish, result.line.language);
  result = ParseCommandLine({"passes", "--lang=ru"});
  ASSERT_EQ("", result.error);
  EXPECT_EQ(Language::kRussian, result.line.language);
  EXPECT_FALSE(ParseCommandLine({"passes"}).line.language.has_value());
  EXPECT_EQ("--lang: язык должен быть ru или en, а не «de»",
            ParseCommandLine({"passes", "--lang", "de"}).error);
}

TEST(CommandLineTest, TheLanguageOptionsAreReadBesideHelpAndFaults) {
  struct Case {
    std::vector<std::string> words;
    std::optional<Language> language;
    std::string folder;
  };
  const Case cases[] = {
      {{"--help", "--lang", "en"}, Language::kEnglish, ""},
      {{"kml", "--step", "x", "--folder=/srv/a", "--lang=en"}, Language::kEnglish, "/srv/a"},
      {{"--lang", "de", "passes"}, std::nullopt, ""},
      {{"passes", "--lang"}, std::nullopt, ""},
      {{"convert", "--", "--lang", "en"}, std::nullopt, ""},
      {{"--lang", "ru", "--lang", "en"}, Language::kRussian, ""},
  };
  for (const Case& c : cases) {
    const LanguageOptions options = ReadLanguageOptions(c.words);
    EXPECT_EQ(c.language, options.language) << c.words.size();
    EXPECT_EQ(c.folder, options.folder) << c.words.size();
  }
}

TEST(CommandLineTest, PassesFromElementsTakeSatellitesSpanAndJobs) {
  const CommandLineResult result = ParseCommandLine(
      {"passes", "--elements", "group.tle", "--satellite", "ISS (ZARYA)", "--satellite=25544x",
       "--satellite", "43013", "--from", "2027-01-02T06:30:00Z", "--days", "3", "--jobs", "8"});
  ASSERT_EQ("", result.error);
  const CommandLine& line = result.line;
  EXPECT_EQ("group.tle", line.elementsFile);
  EXPECT_EQ((std::vector<std::string>{"ISS (ZARYA)", "25544x", "43013"}), line.satellites);
  EXPECT_EQ(1798871400, line.fromSeconds.value());  // 2027-01-02T06:30:00Z
  EXPECT_EQ(3, line.days.value());
  EXPECT_EQ(8, line.jobs.value());
  EXPECT_EQ(1798848000, ParseCommandLine({"passes", "--elements", "g", "--from", "2027-01-02"})
                            .line.fromSeconds.value());
}

TEST(CommandLineTest, WrongElementOptionsAreAWrongCommandLine) {
  const std::string jobs = "--jobs: число потоков должно быть целым числом от 1 до 256";
  const std::string from = "--from: «{}» — не дата ГГГГ-ММ-ДД и не время ГГГГ-ММ-ДДTЧЧ:ММ:ССZ";
  const auto fromError = [&from](const std::string& text) {
    std::string error = from;
    return error.replace(error.find("{}"), 2, text);
  };
  const struct {
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {{"--jobs", "0"}, jobs},
      {{"--jobs", "257"}, jobs},
      {{"--jobs", "-3"}, jobs},
      {{"--jobs", "2.5"}, jobs},
      {{"--days", "0"}, "--days: длина трассы должна быть целым числом суток от 1 до 366"},
      {{"--satellite", "ISS", "--satellite", "ISS"}, "спутник «ISS» указан дважды"},
      {{"--satellite", ""}, "--satellite: пустое имя спутника"},
      {{"--from", "2027-02-29"}, fromError("2027-02-29")},
      {{"--from", "2027-01-02T24:00:00Z"}, fromError("2027-01-02T24:00:00Z")},
      {{"--from", "2027-01-02 06:00"}, fromError("2027-01-02 06:00")},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"passes", "--elements", "group.tle"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(c.error, ParseCommandLine(words).error) << c.words.front();
  }
  EXPECT_EQ(
      "--satellite, --from, --days и --jobs относятся к расчёту по элементам орбиты: укажите "
      "--elements ФАЙЛ",
      ParseCommandLine({"passes", "--jobs", "4"}).error);
  EXPECT_EQ("параметр --elements указан дважды",
            ParseCommandLine({"passes", "--elements", "a", "--elements", "b"}).error);
}

}  // namespace
}  // namespace velmora

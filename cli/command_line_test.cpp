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

}  // namespace
}  // namespace velmora

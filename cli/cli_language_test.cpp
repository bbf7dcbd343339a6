// velmora-cli in its two languages: the locale, tervane.ini's Language key and --lang choose, in
// this order of strength, and an English run speaks English from the help to the last message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace velmora {
namespace {

// Both texts end in a line feed because FirstLine keeps it, and the comparison is exact.
constexpr const char* kRussianFault =
    "velmora-cli: --format: формат должен быть list, csv, json или ics, а не «xml»\n";
constexpr const char* kEnglishFault =
    "velmora-cli: --format: the format must be list, csv, json or ics, not \"xml\"\n";

// The first line of what the program says of a wrong command line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

// Every case gives the same refused format and tells the language chosen by the wording of the
// complaint.
TEST(CliLanguageTest, TheOptionWinsOverTheFileAndTheFileOverTheLocale) {
  struct Case {
    std::vector<std::string> environment;
    const char* settingsFile;  // nullptr: no tervane.ini
    std::vector<std::string> options;
    const char* expected;
  };
  // The bare names stand first and a case's NAME=value entries are added behind them, so a
  // variable's setting comes later in the list than its bare name.
  const std::vector<std::string> noLocale = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  const auto with = [&noLocale](std::vector<std::string> set) {
    std::vector<std::string> environment = noLocale;
    environment.insert(environment.end(), set.begin(), set.end());
    return environment;
  };
  // Russian is expected unless something asks for English, so de_DE gives Russian too.
  // LC_MESSAGES=en_GB beats LANG=ru_RU, and LANGUAGE=en beats LANG=ru_RU, but under LANG=C
  // LANGUAGE has no effect, as in gettext.
  const Case cases[] = {
      {with({}), nullptr, {}, kRussianFault},
      {with({"LANG=C"}), nullptr, {}, kRussianFault},
      {with({"LC_ALL=C.UTF-8"}), nullptr, {}, kRussianFault},
      {with({"LANG=ru_RU.UTF-8"}), nullptr, {}, kRussianFault},
      {with({"LANG=de_DE.UTF-8"}), nullptr, {}, kRussianFault},
      // An English locale need not be generated on the machine to give English.
      {with({"LANG=en_US.UTF-8"}), nullptr, {}, kEnglishFault},
      {with({"LANG=ru_RU.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}), nullptr, {}, kEnglishFault},
      {with({"LANG=ru_RU.UTF-8", "LANGUAGE=en"}), nullptr, {}, kEnglishFault},
      {with({"LANG=C", "LANGUAGE=en"}), nullptr, {}, kRussianFault},
      {with({"LANG=en_US.UTF-8"}), "[Par]\r\nLanguage=ru\r\n", {}, kRussianFault},
      {with({"LANG=C"}), "[Par]\r\nMaxDist= 100\r\nLanguage=en\r\n", {}, kEnglishFault},
      {with({"LANG=C"}), "[Par]\r\nLanguage=de\r\n", {}, kRussianFault},
      {with({"LANG=C"}), "[Par]\r\nLanguage=en\r\n", {"--lang", "ru"}, kRussianFault},
      {with({"LANG=en_US.UTF-8"}), nullptr, {"--lang=ru"}, kRussianFault},
      {with({"LANG=C"}), "[Par]\r\nLanguage=ru\r\n", {"--lang", "en"}, kEnglishFault},
  };
  TempFolder scratch("cli-scratch");
  for (const Case& c : cases) {
    // A new folder for each case keeps one case's tervane.ini from deciding the language of the
    // next.
    TempFolder folder("cli-language");
    if (c.settingsFile != nullptr) folder.Write("tervane.ini", c.settingsFile);
    // The folder holds no conv.dat, yet exit code 2 is expected rather than the 1 that passes
    // gives without a converted file: the format must be refused first.
    std::vector<std::string> words = {"passes", "--format", "xml"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const ProgramRun run = RunVelmoraCli(words, folder.Path(), scratch, c.environment);
    EXPECT_EQ(2, run.exitCode);
    // Text without a line feed makes FirstLine return an empty string, since npos + 1 wraps to 0,
    // and the comparison fails. The environment's back() always exists, as even with({}) holds
    // four names.
    EXPECT_EQ(c.expected, FirstLine(run.err))
        << (c.settingsFile == nullptr ? "" : c.settingsFile) << " " << c.environment.back();
    if (c.settingsFile != nullptr) {
      EXPECT_EQ(c.settingsFile, folder.Read("tervane.ini"));  // read, never written
    }
  }
}

TEST(CliLanguageTest, AWrongLanguageIsAWrongCommandLine) {
  TempFolder folder("cli-language");
  TempFolder scratch("cli-scratch");
  // A refused --lang cannot choose the language of its own complaint. No environment is passed
  // here, so the Russian text expected below depends on the helper's default one.
  const ProgramRun run = RunVelmoraCli({"passes", "--lang", "de"}, folder.Path(), scratch);
  EXPECT_EQ(2, run.exitCode);
  EXPECT_EQ("velmora-cli: --lang: язык должен быть ru или en, а не «de»\n", FirstLine(run.err));
}

// The steps share one folder and their order matters: passes must fail before convert has run, and
// the later commands need the conv.dat it writes.
TEST(CliLanguageTest, AnEnglishRunSpeaksEnglishThroughout) {
  TempFolder folder("cli-language");
  TempFolder scratch("cli-scratch");
  trackgen::TrackPlan plan;
  plan.days = 1;
  const auto records = WriteGeneratedSource(folder, "track.txt", plan);
  const std::vector<std::string> english = {"--lang", "en"};
  // The words are taken by value, so the language option is added to a copy and the caller's list
  // stays as it was.
  const auto run = [&](std::vector<std::string> words) {
    words.insert(words.end(), english.begin(), english.end());
    return RunVelmoraCli(words, folder.Path(), scratch);
  };

  ProgramRun help = run({"--help"});
  EXPECT_EQ(0, help.exitCode);
  EXPECT_TRUE(help.out.starts_with("Usage: velmora-cli [common options] COMMAND [options]\n"))
      << help.out;

  const ProgramRun passesHelp = run({"passes", "--help"});
  // The line feed and the spaces pin where the help text wraps and how far it is indented, so
  // rewording the English option text can break this check.
  EXPECT_NE(std::string::npos, passesHelp.out.find("at most\n                    333.95 km: "))
      << passesHelp.out;

  ProgramRun passes = run({"passes"});
  EXPECT_EQ(1, passes.exitCode);
  EXPECT_EQ("No file converted\n", passes.err);

  const ProgramRun convert = run({"convert", "track.txt"});
  // A failed conversion stops the test here, because the passes and kml runs below would only fail
  // for want of a track.
  ASSERT_EQ(0, convert.exitCode) << convert.err;
  EXPECT_EQ("Writing the normalized track\nRecords= " + std::to_string(records.size()) +
                "\nFile conv.dat written\n",
            convert.out);

  // The station stands at a point of the generated track itself, so a limit of 200 is sure to have
  // a pass to find. The one-day plan must yield more than 3000 records for this index to be valid.
  const std::vector<std::string> station = {"--lat",           records[3000].lat, "--lon",
                                            records[3000].lon, "--max-dist",      "200"};
  std::vector<std::string> words = {"passes", "--format", "ics"};
  words.insert(words.end(), station.begin(), station.end());
  passes = run(words);
  ASSERT_EQ(0, passes.exitCode) << passes.err;
  // iCalendar text values escape a comma with a backslash, so the output holds "\," where the
  // title has a plain comma.
  EXPECT_NE(std::string::npos, passes.out.find("SUMMARY:Velmora: satellite pass\\, r="))
      << passes.out;
  EXPECT_NE(std::string::npos, passes.out.find("Closest approach "));
  // The Russian unit must be absent from the whole calendar, which catches a distance left
  // untranslated anywhere in it.
  EXPECT_EQ(std::string::npos, passes.out.find("км")) << passes.out;

  // Number 7 has to lie beyond the passes found for this station in one day. Such a number counts
  // as a wrong command line: exit code 2, with the usage after the message.
  words = {"kml", "7"};
  words.insert(words.end(), station.begin(), station.end());
  const ProgramRun kml = run(words);
  EXPECT_EQ(2, kml.exitCode);
  EXPECT_TRUE(kml.err.starts_with("velmora-cli: there is no pass number 7: ")) << kml.err;
  EXPECT_TRUE(kml.err.find("Usage: velmora-cli") != std::string::npos) << kml.err;
}

}  // namespace
}  // namespace velmora

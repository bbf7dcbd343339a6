// Tests of the translation: which language the locale, the settings file and the command line
// choose, where the catalogue is found, the English texts of the built catalogue, and the values
// put into a text.
#include "common/translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/program_folder.h"
#include "tests/support/english_texts.h"
#include "tests/support/temp_folder.h"

namespace velmora {
namespace {

constexpr Language kRu = Language::kRussian;
constexpr Language kEn = Language::kEnglish;

TEST(TranslationTest, TheLocaleChoosesAsGettextReadsIt) {
  struct Case {
    LocaleVariables locale;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    Language expected;
  };
  const Case cases[] = {
      {{"", "", "", ""}, kRu},
      {{"", "", "", "C"}, kRu},
      {{"", "", "", "C.UTF-8"}, kRu},
      {{"", "", "", "ru_RU.UTF-8"}, kRu},
      {{"", "", "", "en_US.UTF-8"}, kEn},
      {{"", "", "", "en"}, kEn},
      {{"", "", "", "de_DE.UTF-8"}, kRu},
      {{"", "", "", "eno_XX"}, kRu},
      // LC_ALL over LC_MESSAGES over LANG.
      {{"", "ru_RU.UTF-8", "en_GB.UTF-8", "en_US.UTF-8"}, kRu},
      {{"", "", "en_GB.UTF-8@euro", "ru_RU.UTF-8"}, kEn},
      {{"", "C", "", "en_US.UTF-8"}, kRu},
      // LANGUAGE counts, except in the C locale; its first language the program has wins.
      {{"en", "", "", "ru_RU.UTF-8"}, kEn},
      {{"en", "", "", "C"}, kRu},
      {{"en", "POSIX", "", ""}, kRu},
      {{"en", "", "", ""}, kRu},
      {{"en", "", "", "C.UTF-8"}, kEn},
      {{"ru:en", "", "", "en_US.UTF-8"}, kRu},
      {{"de:fr_FR:en_GB", "", "", "ru_RU.UTF-8"}, kEn},
      {{"de", "", "", "en_US.UTF-8"}, kRu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, LocaleLanguage(c.locale))
        << c.locale.language << " | " << c.locale.all << " | " << c.locale.messages << " | "
        << c.locale.lang;
  }
}

TEST(TranslationTest, TheOptionWinsOverTheFileAndTheFileOverTheLocale) {
  EXPECT_EQ(kEn, ChooseLanguage(kEn, kRu, kRu));
  EXPECT_EQ(kRu, ChooseLanguage(kRu, kEn, kEn));
  EXPECT_EQ(kEn, ChooseLanguage(std::nullopt, kEn, kRu));
  EXPECT_EQ(kRu, ChooseLanguage(std::nullopt, kRu, kEn));
  EXPECT_EQ(kEn, ChooseLanguage(std::nullopt, std::nullopt, kEn));
  EXPECT_EQ(kRu, ChooseLanguage(std::nullopt, std::nullopt, kRu));
}

TEST(TranslationTest, ReadsTheLanguageOfTheSettingsFile) {
  struct Case {
    std::string text;
    std::optional<Language> expected;
  };
  const Case cases[] = {
      {"[Par]\r\nMaxDist= 100\r\nLanguage=en\r\n", kEn},
      {"[par]\r\nlanguage= RU \r\n", kRu},
      {"[Par]\nLanguage=En", kEn},
      {"[Par]\r\nLanguage=de\r\n", std::nullopt},
      {"[Par]\r\nLanguage=\r\n", std::nullopt},
      {"[Par]\r\nLanguage=english\r\n", std::nullopt},
      {"[Other]\r\nLanguage=en\r\n", std::nullopt},
      {"[Par]\r\nMaxDist= 100\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, SettingsLanguage(c.text)) << c.text;
}

TEST(TranslationTest, FindsTheCatalogueOfAFolderInstallAndOfABinFolder) {
  TempFolder folder;
  const std::filesystem::path root = folder.Path();
  EXPECT_EQ("", CatalogueFolder(folder.Path()));
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "share/locale/en/LC_MESSAGES");
  EXPECT_EQ("", CatalogueFolder(folder.Path() + "bin/"));  // a folder without the file
  folder.Write("share/locale/en/LC_MESSAGES/velmora.mo", "catalogue");
  EXPECT_EQ(folder.Path() + "share/locale/", CatalogueFolder(folder.Path()));
  EXPECT_EQ(folder.Path() + "bin/../share/locale/", CatalogueFolder(folder.Path() + "bin/"));
  EXPECT_EQ("", CatalogueFolder(""));
}

TEST(TranslationTest, TextsComeFromTheBuiltCatalogue) {
  ASSERT_NE("", CatalogueFolder(ExecutableFolderPath())) << "no catalogue in the build tree";
  const EnglishTexts english;
  EXPECT_EQ(kEn, CurrentLanguage());
  EXPECT_STREQ("no space left on the disk", Tr("нет места на диске"));
  // A text without an entry stays as the code has it.
  EXPECT_STREQ("Текст без перевода", Tr("Текст без перевода"));
  UseLanguage(Language::kRussian);
  const char* russian = "Файл conv.dat записан";
  EXPECT_EQ(russian, Tr(russian));  // Russian is the code's own text, not a copy
}

TEST(TranslationTest, FillsInTheNamedValuesInAnyOrder) {
  struct Case {
    std::string_view pattern;
    std::string expected;
  };
  const Case cases[] = {
      {"Файл {file}: {reason}", "Файл a.txt: нет места"},
      {"{reason} ({file})", "нет места (a.txt)"},
      {"{file} {file}", "a.txt a.txt"},
      {"{other} {file}", "{other} a.txt"},
      {"{file", "{file"},
      {"без значений", "без значений"},
      {"", ""},
      {"}{file}{", "}a.txt{"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FillIn(c.pattern, {{"file", "a.txt"}, {"reason", "нет места"}}))
        << c.pattern;
  }
  // A value is put in as it stands, never read as a pattern.
  EXPECT_EQ("Файл {reason}: x",
            FillIn("Файл {file}: {reason}", {{"file", "{reason}"}, {"reason", "x"}}));
}

}  // namespace
}  // namespace velmora

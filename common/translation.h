// Translation of the texts the user reads: window captions, status messages, the tooltip and
// velmora-cli's help and messages. Russian is the program's own language: every text is written
// in the code in Russian and marked with Tr (or TrMark where it stands in a table); English comes
// from the GNU gettext catalogue velmora.mo, compiled by msgfmt from po/en.po. Texts with values
// name them in braces ("Файл {file} записан"), so that a translation may put them in any order;
// FillIn puts the values in. File formats and their column names are never translated.
//
// The language is the process's one: chosen once at the start (UseLanguage), Russian until then,
// so the jobs and their tests speak Russian unless a program asks otherwise.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

enum class Language { kRussian, kEnglish };

// The locale variables gettext reads, as the environment holds them (empty when unset).
struct LocaleVariables {
  std::string language;  // LANGUAGE: a list of languages by priority, "en_GB:en"
  std::string all;       // LC_ALL
  std::string messages;  // LC_MESSAGES
  std::string lang;      // LANG
};

// The locale variables of this process's environment.
LocaleVariables EnvironmentLocale();

// The language the locale asks for, as gettext reads it: the locale is LC_ALL, else LC_MESSAGES,
// else LANG; under the C locale (C, POSIX or none) LANGUAGE does not count and the program speaks
// its own language; otherwise the first language of LANGUAGE that the program has, or with no
// LANGUAGE the locale's own language. Russian unless that is English.
Language LocaleLanguage(const LocaleVariables& locale);

// "ru" or "en" (case and blanks around do not count), as tervane.ini's Language key and
// velmora-cli's --lang name a language; nothing for any other text.
std::optional<Language> LanguageNamed(std::string_view name);

// The Language key of section [Par] of a settings text ("Language=en"); nothing when the key is
// missing or names no language of the program. The program reads the key and never writes it.
std::optional<Language> SettingsLanguage(const std::string& settingsText);

// The language to speak: the command line's choice over the settings file's, and either over the
// locale's.
Language ChooseLanguage(std::optional<Language> option, std::optional<Language> settingsFile,
                        Language locale);

// The folder of the message catalogues of a program whose executable is in `executableFolder`
// (ending with "/"): its share/locale (a program installed into a folder of its own), else the
// share/locale beside its folder (/usr/bin and /usr/share/locale; the build tree); empty when
// neither holds the English catalogue, which leaves gettext to look in the system's folder.
std::string CatalogueFolder(const std::string& executableFolder);

// Every text from now on is given in `language`; the English texts are read from the catalogue
// under `catalogueFolder` (empty: the system's folder, /usr/share/locale). Without a catalogue,
// or without an entry for a text, the text stays Russian. Call it at the start, before any other
// thread runs: it sets the process's LANGUAGE and the locale of its messages. The number
// formatting of the locale is kept at "C".
void UseLanguage(Language language, const std::string& catalogueFolder = {});

Language CurrentLanguage();

// The text in the current language: the Russian text itself, or its English entry. The text
// lives as long as the program.
const char* Tr(const char* russian);

// Marks a text of a table for translation, where a function call cannot stand; Tr translates it
// where it is shown.
constexpr const char* TrMark(const char* russian) { return russian; }

// The pattern with each "{name}" of the values replaced by its value, in one pass: a value is
// never read as a pattern. Braces around any other name are kept as they stand.
std::string FillIn(std::string_view pattern,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace velmora

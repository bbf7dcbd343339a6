// Translation through GNU gettext (libintl, part of glibc). The language is chosen by the program
// rather than left to gettext's own reading of the locale, because the choice also follows
// tervane.ini and --lang, and because a station's English locale need not be generated on the
// machine: gettext then falls back to the C locale, in which it ignores LANGUAGE. So English is
// asked for by name (LANGUAGE=en) under the C.UTF-8 locale of messages, which every Debian
// system has. Russian never goes through gettext: its texts are those of the code, byte for byte.
#include "common/translation.h"

#include <libintl.h>

#include <atomic>
#include <clocale>
#include <cstdlib>

#include "common/app_settings.h"
#include "common/file_access.h"
#include "common/settings_file.h"

namespace velmora {
namespace {

constexpr const char* kDomain = "velmora";
constexpr const char* kEnglishCatalogue = "en/LC_MESSAGES/velmora.mo";

std::atomic<Language> currentLanguage{Language::kRussian};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The language part of a locale name, "en" of "en_GB.UTF-8@euro".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameLetters(std::string_view text, std::string_view lowerCase) {
  if (text.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

LocaleVariables EnvironmentLocale() {
  return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

Language LocaleLanguage(const LocaleVariables& locale) {
  std::string_view name = locale.all;
  if (name.empty()) name = locale.messages;
  if (name.empty()) name = locale.lang;
  if (name.empty() || name == "C" || name == "POSIX") return Language::kRussian;
  if (locale.language.empty()) {
    return LanguagePart(name) == "en" ? Language::kEnglish : Language::kRussian;
  }
  // As gettext does, the first language of the list that has texts wins: Russian has them all.
  std::string_view list = locale.language;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view language = LanguagePart(list.substr(0, colon));
    if (language == "ru") return Language::kRussian;
    if (language == "en") return Language::kEnglish;
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return Language::kRussian;
}

std::optional<Language> LanguageNamed(std::string_view name) {
  const std::string_view trimmed = Trimmed(name);
  if (SameLetters(trimmed, "ru")) return Language::kRussian;
  if (SameLetters(trimmed, "en")) return Language::kEnglish;
  return std::nullopt;
}

std::optional<Language> SettingsLanguage(const std::string& settingsText) {
  return LanguageNamed(SettingText(settingsText, kLanguageKey));
}

Language ChooseLanguage(std::optional<Language> option, std::optional<Language> settingsFile,
                        Language locale) {
  return option.value_or(settingsFile.value_or(locale));
}

std::string CatalogueFolder(const std::string& executableFolder) {
  if (executableFolder.empty()) return {};
  for (const char* relative : {"share/locale/", "../share/locale/"}) {
    std::string folder = executableFolder + relative;
    if (FileExists(folder + kEnglishCatalogue)) return folder;
  }
  return {};
}

void UseLanguage(Language language, const std::string& catalogueFolder) {
  if (language == Language::kEnglish) {
    if (!catalogueFolder.empty()) bindtextdomain(kDomain, catalogueFolder.c_str());
    // The catalogue's UTF-8 as it stands, whatever the character set of the locale.
    bind_textdomain_codeset(kDomain, "UTF-8");
    ::setenv("LANGUAGE", "en", 1);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    // Numbers are read and written by std::from_chars and std::to_chars, independent of the
    // locale; C for the rest of the process all the same.
    std::setlocale(LC_NUMERIC, "C");
  }
  currentLanguage = language;
}

Language CurrentLanguage() { return currentLanguage; }

const char* Tr(const char* russian) {
  if (currentLanguage == Language::kRussian) return russian;
  return dgettext(kDomain, russian);
}

std::string FillIn(std::string_view pattern,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string text;
  text.reserve(pattern.size());
  std::size_t from = 0;
  while (from < pattern.size()) {
    const std::size_t open = pattern.find('{', from);
    const std::size_t close =
        open == std::string_view::npos ? std::string_view::npos : pattern.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    text.append(pattern, from, open - from);
    bool filled = false;
    for (const auto& [key, value] : values) {
      if (key != name) continue;
      text.append(value);
      filled = true;
      break;
    }
    if (!filled) text.append(pattern, open, close + 1 - open);
    from = close + 1;
  }
  if (from < pattern.size()) text.append(pattern, from);
  return text;
}

}  // namespace velmora

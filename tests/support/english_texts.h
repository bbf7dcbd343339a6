// English texts for the length of a test: the catalogue of the build tree while the object
// lives, the program's own Russian after it.
#pragma once

#include "common/program_folder.h"
#include "common/translation.h"

namespace velmora {

class EnglishTexts {
 public:
  EnglishTexts() { UseLanguage(Language::kEnglish, CatalogueFolder(ExecutableFolderPath())); }
  ~EnglishTexts() { UseLanguage(Language::kRussian); }
  EnglishTexts(const EnglishTexts&) = delete;
  EnglishTexts& operator=(const EnglishTexts&) = delete;
};

}  // namespace velmora

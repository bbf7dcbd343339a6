// The folder's settings: the same keys, defaults and number reading as the window's load.
#include "cli/folder_settings.h"

#include "common/number_text.h"
#include "common/settings_file.h"

namespace velmora {
namespace {

constexpr const char* kSettingsSection = "Par";

double ReadValue(const std::string& path, const char* key, const char* defaultText) {
  return ParseNumber(ToDotDecimal(ReadSetting(path, kSettingsSection, key, defaultText)));
}

}  // namespace

AppSettings ReadFolderSettings(const std::string& folderPath) {
  const std::string path = folderPath + kSettingsFileName;
  AppSettings settings;
  settings.MaxDist = ReadValue(path, "MaxDist", "100");
  settings.StepInt = ReadValue(path, "StepInt", "1.0");
  settings.Latitude = ReadValue(path, "Latitude", "0.0");
  settings.Longitude = ReadValue(path, "Longitude", "0.0");
  return settings;
}

AppSettings CommandSettings(const CommandLine& line, const std::string& folderPath) {
  AppSettings settings = ReadFolderSettings(folderPath);
  if (line.maxDistKm) settings.MaxDist = *line.maxDistKm;
  if (line.stepSeconds) settings.StepInt = *line.stepSeconds;
  if (line.latitude) settings.Latitude = *line.latitude;
  if (line.longitude) settings.Longitude = *line.longitude;
  return settings;
}

}  // namespace velmora

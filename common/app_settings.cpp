// The settings of tervane.ini: their keys and defaults, read as the window reads its boxes.
#include "common/app_settings.h"

#include "common/number_text.h"
#include "common/settings_file.h"
#include "common/translation.h"

namespace velmora {

std::string SettingText(const std::string& settingsText, const SettingKey& key) {
  return SettingValue(settingsText, kSettingsSection, key.name, key.defaultText);
}

double SettingNumber(std::string_view valueText) { return ParseNumber(ToDotDecimal(valueText)); }

AppSettings SettingsOfText(const std::string& settingsText) {
  AppSettings settings;
  settings.MaxDist = SettingNumber(SettingText(settingsText, kMaxDistKey));
  settings.StepInt = SettingNumber(SettingText(settingsText, kStepIntKey));
  settings.Latitude = SettingNumber(SettingText(settingsText, kLatitudeKey));
  settings.Longitude = SettingNumber(SettingText(settingsText, kLongitudeKey));
  return settings;
}

std::string SettingsUnreadableMessage(const std::string& reason) {
  return FillIn(Tr("Не удалось прочитать файл tervane.ini: {reason}"), {{"reason", reason}});
}

}  // namespace velmora

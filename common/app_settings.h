// The numeric settings the user types into the window and the settings file keeps, and the
// settings file itself: its name in the program folder, its section, and each key with the
// default that a missing file or key gives.
#pragma once

#include <string>
#include <string_view>

#include "common/translation.h"

namespace velmora {

inline constexpr const char* kSettingsFileName = "tervane.ini";
inline constexpr const char* kSettingsSection = "Par";

struct SettingKey {
  std::string_view name;
  std::string_view defaultText;  // the value text of a missing key
};

inline constexpr SettingKey kMaxDistKey{"MaxDist", "100"};
inline constexpr SettingKey kStepIntKey{"StepInt", "1.0"};
inline constexpr SettingKey kLatitudeKey{"Latitude", "0.0"};
inline constexpr SettingKey kLongitudeKey{"Longitude", "0.0"};
inline constexpr SettingKey kLanguageKey{"Language", ""};  // "ru" or "en"; none names no language

struct AppSettings {
  double MaxDist = 0;    // maximum distance of a pass from the station (km)
  double StepInt = 0;    // resampling step of the KML export (seconds)
  double Longitude = 0;  // station longitude (degrees, east positive)
  double Latitude = 0;   // station latitude (degrees, north positive)
};

// The value text of the key in the settings text, or its default.
std::string SettingText(const std::string& settingsText, const SettingKey& key);

// The number a value text holds, read as the window reads a box: a comma or a point as the
// decimal mark, the leading number of the text, 0 where there is none.
double SettingNumber(std::string_view valueText);

// The four numbers of a settings text, as the window takes them at its start.
AppSettings SettingsOfText(const std::string& settingsText);

// The status line of a settings file that cannot be read, with the reason.
std::string SettingsUnreadableMessage(const std::string& reason);

// The range the command line holds the export step to (the window takes any number).
inline constexpr const char* kNegativeStepText = TrMark("шаг не может быть отрицательным");

}  // namespace velmora

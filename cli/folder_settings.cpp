// The folder's settings: the window's keys, defaults and number reading, then the ranges of the
// options for each value the file gives.
#include "cli/folder_settings.h"

#include "common/program_folder.h"
#include "common/translation.h"
#include "passes/station.h"

namespace velmora {
namespace {

// "tervane.ini: Latitude= 555.7: <fault>": the key and its value as the file holds them.
std::string SettingFault(const FolderSettingsFile& file, const SettingKey& key,
                         const std::string& fault) {
  return FillIn(Tr("tervane.ini: {key}={value}: {fault}"),
                {{"key", key.name}, {"value", SettingText(file.text, key)}, {"fault", fault}});
}

// The value of the key when the run takes it from the file; false, with `error`, when it lies out
// of its range.
bool TakeValue(const FolderSettingsFile& file, const SettingKey& key, bool (*inRange)(double),
               const char* rangeText, double& value, std::string& error) {
  value = SettingNumber(SettingText(file.text, key));
  if (inRange(value)) return true;
  error = SettingFault(file, key, Tr(rangeText));
  return false;
}

bool NotNegative(double value) { return value >= 0; }

}  // namespace

FolderSettingsFile ReadFolderSettingsFile(const std::string& folderPath) {
  FolderSettingsFile file;
  file.read =
      ReadSettingsText(ProgramFolder(folderPath).File(kSettingsFileName), file.text, file.error);
  return file;
}

bool CommandSettings(const CommandLine& line, const FolderSettingsFile& file, SettingsUse use,
                     AppSettings& settings, std::string& error, std::string& warning) {
  if (file.read == SettingsRead::kFailed) {
    error = SettingsUnreadableMessage(file.error);
    return false;
  }
  settings = SettingsOfText(file.text);
  if (line.maxDistKm) {
    settings.MaxDist = *line.maxDistKm;
  } else {
    if (!TakeValue(file, kMaxDistKey, NotNegative, kNegativeDistanceText, settings.MaxDist,
                   error)) {
      return false;
    }
    if (!DistanceWithinReach(settings.MaxDist)) {
      warning = SettingFault(file, kMaxDistKey,
                             FillIn(Tr("{reach}; прохождения ищутся в этих пределах"),
                                    {{"reach", BeyondReachText()}}));
      settings.MaxDist = kSearchReachKm;
    }
  }
  if (line.stepSeconds) {
    settings.StepInt = *line.stepSeconds;
  } else if (use.step && !TakeValue(file, kStepIntKey, NotNegative, kNegativeStepText,
                                    settings.StepInt, error)) {
    return false;
  }
  if (line.latitude) {
    settings.Latitude = *line.latitude;
  } else if (use.station && !TakeValue(file, kLatitudeKey, LatitudeInRange, kLatitudeRangeText,
                                       settings.Latitude, error)) {
    return false;
  }
  if (line.longitude) {
    settings.Longitude = *line.longitude;
  } else if (use.station && !TakeValue(file, kLongitudeKey, LongitudeInRange, kLongitudeRangeText,
                                       settings.Longitude, error)) {
    return false;
  }
  return true;
}

}  // namespace velmora

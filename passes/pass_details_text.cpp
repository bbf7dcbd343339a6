// The Russian lines of the details of a pass. Dates and times are cut from the ISO 8601 text of
// the instant, so that they always agree with the times the program writes for other programs.
#include "passes/pass_details_text.h"

#include "common/number_text.h"
#include "time/utc_text.h"

namespace velmora {
namespace {

// "2013-06-16" and "08:14:30.000" of "2013-06-16T08:14:30.000Z".
struct IsoParts {
  std::string date;
  std::string time;
};

IsoParts SplitIso(double mjd) {
  const std::string text = IsoUtcText(mjd);
  const std::size_t t = text.find('T');
  return {text.substr(0, t), text.substr(t + 1, text.size() - t - 2)};
}

std::string Km(double km) { return FormatNumber(km, "0.00") + " км"; }

std::string SignedKm(double km) {
  const std::string digits = FormatNumber(km, "0.00");
  return (digits.front() == '-' ? digits : "+" + digits) + " км";
}

std::string SideText(const PassDetails& details) {
  const char* side =
      details.side == PassSide::kEast ? "к востоку от станции" : "к западу от станции";
  return std::string(side) + " (" + SignedKm(details.signedDistanceKm) + ")";
}

std::string DirectionText(PassDirection direction) {
  return direction == PassDirection::kAscending ? "восходящее (на север)" : "нисходящее (на юг)";
}

// An end that is not a crossing of the range circle lies where the track stops or breaks off.
std::string RangeEndText(const RangeEnd& end) {
  return TimeOfDayText(end.mjd) + " UT" + (end.crossing ? "" : " (трек прерывается)");
}

std::string SunText(const PassDetails& details) {
  if (!details.sunElevation) return "нет данных";
  return FormatNumber(*details.sunElevation, "0.00") + "° (" +
         std::string(SunClassRussian(details.sunClass)) + ")";
}

}  // namespace

std::string DateText(double mjd) {
  const std::string date = SplitIso(mjd).date;  // year (4 or more digits) - month - day
  const std::size_t n = date.size();
  return date.substr(n - 2) + "." + date.substr(n - 5, 2) + "." + date.substr(0, n - 6);
}

std::string TimeOfDayText(double mjd) { return SplitIso(mjd).time; }

std::string_view SunClassRussian(SunClass sunClass) {
  switch (sunClass) {
    case SunClass::kDay:
      return "день";
    case SunClass::kCivil:
      return "гражданские сумерки";
    case SunClass::kNautical:
      return "навигационные сумерки";
    case SunClass::kAstronomical:
      return "астрономические сумерки";
    case SunClass::kNight:
      return "ночь";
  }
  return "ночь";
}

std::vector<PassDetailLine> PassDetailLines(const PassDetails& details) {
  return {
      {"Дата", DateText(details.closestMjd)},
      {"Время UT", TimeOfDayText(details.closestMjd)},
      {"Расстояние", Km(details.distanceKm)},
      {"Сторона", SideText(details)},
      {"Направление", DirectionText(details.direction)},
      {"Вход в зону", RangeEndText(details.range.start)},
      {"Выход из зоны", RangeEndText(details.range.end)},
      {"Время в зоне", FormatNumber(details.range.seconds, "0.0") + " с"},
      {"Солнце", SunText(details)},
      {"Третье значение", FormatNumber(details.aux, "0.000")},
  };
}

}  // namespace velmora

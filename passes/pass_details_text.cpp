// The lines of the details of a pass, in the chosen language. Dates and times are cut from the ISO
// 8601 text of the instant, so that they always agree with the times the program writes for other
// programs.
#include "passes/pass_details_text.h"

#include "common/number_text.h"
#include "common/translation.h"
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

std::string Km(double km) { return FillIn(Tr("{km} км"), {{"km", FormatNumber(km, "0.00")}}); }

std::string SignedKm(double km) {
  // The sign is read from the formatted digits, not from km, so a minus already printed never gets
  // a plus before it. Zero without a minus is shown with a plus, in line with a point on the
  // station's meridian counting as east.
  const std::string digits = FormatNumber(km, "0.00");
  return FillIn(Tr("{km} км"), {{"km", digits.front() == '-' ? digits : "+" + digits}});
}

std::string SideText(const PassDetails& details) {
  const char* side = details.side == PassSide::kEast ? Tr("к востоку от станции ({distance})")
                                                     : Tr("к западу от станции ({distance})");
  return FillIn(side, {{"distance", SignedKm(details.signedDistanceKm)}});
}

std::string DirectionText(PassDirection direction) {
  return direction == PassDirection::kAscending ? Tr("восходящее (на север)")
                                                : Tr("нисходящее (на юг)");
}

// An end that is not a crossing of the range circle lies where the track stops or breaks off.
std::string RangeEndText(const RangeEnd& end) {
  // Only the time of day is shown: for a pass over midnight the exit can read earlier than the
  // entry, as the date line belongs to the closest point alone.
  const std::string time = TimeOfDayText(end.mjd);
  return end.crossing ? time + " UT" : FillIn(Tr("{time} UT (трек прерывается)"), {{"time", time}});
}

std::string SunText(const PassDetails& details) {
  // Must come before sunClass is used: without an elevation that field keeps its default, kNight,
  // and would be shown as a real night.
  if (!details.sunElevation) return Tr("нет данных");
  return FormatNumber(*details.sunElevation, "0.00") + "° (" +
         std::string(SunClassText(details.sunClass)) + ")";
}

std::string AgeText(const TrackElements& elements, double ageDays) {
  const std::string days = FormatNumber(ageDays, "0.0");
  // The class is chosen from the unrounded age, while the text shows one decimal. kCurrent leaves
  // the switch for the plain line at the end.
  switch (ElementsAgeClass(elements, ageDays)) {
    case ElementsAge::kCurrent:
      break;
    case ElementsAge::kOld:
      return FillIn(Tr("{days} сут., элементы устарели"), {{"days", days}});
    case ElementsAge::kOutOfDate:
      return FillIn(Tr("{days} сут., элементы вышли из срока (больше 30 суток)"), {{"days", days}});
  }
  return FillIn(Tr("{days} сут."), {{"days", days}});
}

}  // namespace

std::vector<PassDetailLine> ElementsAgeLines(const TrackElements& elements, double mjd) {
  const std::string number = std::to_string(elements.catalogNumber);
  return {
      {Tr("Спутник"), elements.satellite.empty()
                          ? number
                          : FillIn(Tr("{satellite}, номер {number}"),
                                   {{"satellite", elements.satellite}, {"number", number}})},
      {Tr("Эпоха элементов"), elements.epochUtc},
      {Tr("Возраст элементов"), AgeText(elements, ElementsAgeDays(elements, mjd))},
  };
}

// Cut from the end, because the month and day have fixed widths and the year does not. For
// 2013-06-16, n is 10: the day starts at 8, the month at 5 and the year is the first 4 characters,
// giving 16.06.2013.
std::string DateText(double mjd) {
  const std::string date = SplitIso(mjd).date;  // year (4 or more digits) - month - day
  const std::size_t n = date.size();
  return date.substr(n - 2) + "." + date.substr(n - 5, 2) + "." + date.substr(0, n - 6);
}

std::string TimeOfDayText(double mjd) { return SplitIso(mjd).time; }

// The view points at the text Tr returns and owns nothing; SunText copies it into a string at
// once.
std::string_view SunClassText(SunClass sunClass) {
  switch (sunClass) {
    case SunClass::kDay:
      return Tr("день");
    case SunClass::kCivil:
      return Tr("гражданские сумерки");
    case SunClass::kNautical:
      return Tr("навигационные сумерки");
    case SunClass::kAstronomical:
      return Tr("астрономические сумерки");
    case SunClass::kNight:
      return Tr("ночь");
  }
  // Reached only by a value outside the enumerators.
  return Tr("ночь");
}

// The order here is the order of the lines returned. The seconds in range come from the instants
// themselves, not from the two times as printed.
std::vector<PassDetailLine> PassDetailLines(const PassDetails& details) {
  return {
      {Tr("Дата"), DateText(details.closestMjd)},
      {Tr("Время UT"), TimeOfDayText(details.closestMjd)},
      {Tr("Расстояние"), Km(details.distanceKm)},
      {Tr("Сторона"), SideText(details)},
      {Tr("Направление"), DirectionText(details.direction)},
      {Tr("Вход в зону"), RangeEndText(details.range.start)},
      {Tr("Выход из зоны"), RangeEndText(details.range.end)},
      {Tr("Время в зоне"),
       FillIn(Tr("{seconds} с"), {{"seconds", FormatNumber(details.range.seconds, "0.0")}})},
      {Tr("Солнце"), SunText(details)},
      {Tr("Третье значение"), FormatNumber(details.aux, "0.000")},
  };
}

}  // namespace velmora

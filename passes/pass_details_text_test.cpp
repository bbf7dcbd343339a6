// Tests of the lines of the details of a pass, in Russian and in English.
#include "passes/pass_details_text.h"

#include <gtest/gtest.h>

#include "tests/support/english_texts.h"
#include "time/calendar.h"

namespace velmora {
namespace {

double Mjd(int year, int month, int day, double hours) {
  return ModifiedJulianDate(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                            static_cast<std::int16_t>(day), hours);
}

PassDetails Example() {
  PassDetails details;
  details.closestMjd = Mjd(2013, 6, 16, 8 + 14 / 60.0 + 30.25 / 3600);
  details.distanceKm = 218.954;
  details.side = PassSide::kWest;
  details.signedDistanceKm = -218.954;
  details.direction = PassDirection::kDescending;
  details.range.start = {Mjd(2013, 6, 16, 8 + 13 / 60.0 + 40.2174 / 3600), true};
  details.range.end = {Mjd(2013, 6, 16, 8 + 15 / 60.0 + 20.0 / 3600), false};
  details.range.seconds = 99.7826;
  details.sunElevation = -7.345;
  details.sunClass = SunClass::kNautical;
  details.aux = 512.5;
  return details;
}

using ExpectedLines = std::vector<std::pair<std::string, std::string>>;

void ExpectLines(const ExpectedLines& expected, const std::vector<PassDetailLine>& lines) {
  ASSERT_EQ(expected.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(expected[i].first, lines[i].label);
    EXPECT_EQ(expected[i].second, lines[i].value) << expected[i].first;
  }
}

TEST(PassDetailLinesTest, AllDetailsInRussianInTheirOrder) {
  ExpectLines({{"Дата", "16.06.2013"},
               {"Время UT", "08:14:30.250"},
               {"Расстояние", "218.95 км"},
               {"Сторона", "к западу от станции (-218.95 км)"},
               {"Направление", "нисходящее (на юг)"},
               {"Вход в зону", "08:13:40.217 UT"},
               {"Выход из зоны", "08:15:20.000 UT (трек прерывается)"},
               {"Время в зоне", "99.8 с"},
               {"Солнце", "-7.35° (навигационные сумерки)"},
               {"Третье значение", "512.500"}},
              PassDetailLines(Example()));
}

TEST(PassDetailLinesTest, AllDetailsInEnglishInTheirOrder) {
  const EnglishTexts english;
  ExpectLines({{"Date", "16.06.2013"},
               {"Time UT", "08:14:30.250"},
               {"Distance", "218.95 km"},
               {"Side", "west of the station (-218.95 km)"},
               {"Direction", "descending (southbound)"},
               {"Enters the range", "08:13:40.217 UT"},
               {"Leaves the range", "08:15:20.000 UT (the track breaks off)"},
               {"Time in range", "99.8 s"},
               {"Sun", "-7.35° (nautical twilight)"},
               {"Third value", "512.500"}},
              PassDetailLines(Example()));
  EXPECT_EQ("night", SunClassText(SunClass::kNight));
}

TEST(PassDetailLinesTest, EastAscendingAndNoSun) {
  PassDetails details = Example();
  details.side = PassSide::kEast;
  details.signedDistanceKm = 218.954;
  details.direction = PassDirection::kAscending;
  details.sunElevation.reset();
  const std::vector<PassDetailLine> lines = PassDetailLines(details);
  EXPECT_EQ("к востоку от станции (+218.95 км)", lines[3].value);
  EXPECT_EQ("восходящее (на север)", lines[4].value);
  EXPECT_EQ("нет данных", lines[8].value);
}

TEST(SunClassTextTest, NamesEveryClass) {
  EXPECT_EQ("день", SunClassText(SunClass::kDay));
  EXPECT_EQ("гражданские сумерки", SunClassText(SunClass::kCivil));
  EXPECT_EQ("навигационные сумерки", SunClassText(SunClass::kNautical));
  EXPECT_EQ("астрономические сумерки", SunClassText(SunClass::kAstronomical));
  EXPECT_EQ("ночь", SunClassText(SunClass::kNight));
}

TEST(DateTextTest, DayMonthYearAndTimeOfDay) {
  const double mjd = Mjd(2012, 12, 31, 23 + 59 / 60.0 + 59.9996 / 3600);  // rounds to midnight
  EXPECT_EQ("01.01.2013", DateText(mjd));
  EXPECT_EQ("00:00:00.000", TimeOfDayText(mjd));
  EXPECT_EQ("05.03.2012", DateText(Mjd(2012, 3, 5, 0)));
}

TEST(ElementsAgeLinesTest, SatelliteEpochAndAgeMarkedByThePerigee) {
  TrackElements elements;
  elements.satellite = "ISS (ZARYA)";
  elements.catalogNumber = 25544;
  elements.epochMjd = Mjd(2008, 9, 20, 12.5);
  elements.epochUtc = "2008-09-20T12:30:00.000Z";
  elements.perigeeKm = 350;
  ExpectLines({{"Спутник", "ISS (ZARYA), номер 25544"},
               {"Эпоха элементов", "2008-09-20T12:30:00.000Z"},
               {"Возраст элементов", "2.5 сут."}},
              ElementsAgeLines(elements, elements.epochMjd + 2.5));
  const struct {
    double perigeeKm;
    double ageDays;
    std::string text;
  } cases[] = {
      {350, 3.5, "3.5 сут., элементы устарели"},
      {350, -4, "-4.0 сут., элементы устарели"},
      {35786, 3.5, "3.5 сут."},
      {35786, 14.5, "14.5 сут., элементы устарели"},
      {35786, 30.5, "30.5 сут., элементы вышли из срока (больше 30 суток)"},
  };
  for (const auto& c : cases) {
    elements.perigeeKm = c.perigeeKm;
    EXPECT_EQ(c.text, ElementsAgeLines(elements, elements.epochMjd + c.ageDays)[2].value);
  }
  elements.satellite.clear();
  EXPECT_EQ("25544", ElementsAgeLines(elements, elements.epochMjd)[0].value);
}

}  // namespace
}  // namespace velmora

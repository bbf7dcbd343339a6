// The details of a pass as the program tells them to the user, in the chosen language: one
// labelled line per detail, for the pass list's tooltip and for any other place that shows them in
// words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "passes/pass_details.h"
#include "passes/sun_elevation.h"
#include "track/conv_dat_elements.h"

namespace velmora {

struct PassDetailLine {
  std::string_view label;  // such as "Время UT"
  std::string value;       // such as "08:14:30.000"
};

// Date, UT time, distance, side with the signed distance, direction, the entry into the range,
// the exit and the time in it, the sun and the third value, in this order.
std::vector<PassDetailLine> PassDetailLines(const PassDetails& details);

// The elements a computed track was made from, at an instant of it (Modified Julian Date, UT):
// the satellite with its number, the elements' epoch, and their age in days at the instant,
// marked as old or as out of date where it is.
std::vector<PassDetailLine> ElementsAgeLines(const TrackElements& elements, double mjd);

// The sun's class in words: "день", "гражданские сумерки", "навигационные сумерки",
// "астрономические сумерки", "ночь" (or their translations).
std::string_view SunClassText(SunClass sunClass);

// The date of an instant (Modified Julian Date, UT) as "16.06.2013".
std::string DateText(double mjd);
// The time of day of an instant to the millisecond, "08:14:30.000".
std::string TimeOfDayText(double mjd);

}  // namespace velmora

// conv.dat.elements: the small text file beside conv.dat that says which orbital element set
// the track was computed from: the set as read, the satellite's name and number, the elements'
// epoch and the perigee, and the size and modification time of the conv.dat it belongs to. It
// counts only while it matches the conv.dat in the folder; every other conversion removes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/program_folder.h"

namespace velmora {

inline constexpr const char* kElementsFileName = "conv.dat.elements";

// The elements a track was computed from, as the passes tell of them.
struct TrackElements {
  std::string satellite;  // the name; may be empty
  int catalogNumber = 0;
  double epochMjd = 0;   // the elements' epoch, a Modified Julian Date (UTC)
  std::string epochUtc;  // the same as an ISO 8601 text, "2012-06-15T08:20:10.123Z"
  double perigeeKm = 0;  // the perigee's height above the equator, which sets how fast the
                         // elements age
  std::string setText;   // the set as read from its file
};

// Writes conv.dat.elements for the conv.dat now in the folder, whole or not at all: false, with
// `error` set in Russian, when conv.dat cannot be looked at or the file cannot be written.
bool WriteConvDatElements(const ProgramFolder& folder, const TrackElements& elements,
                          std::string& error);

// Removes conv.dat.elements; true when it is gone (or was never there), false with `error` set.
bool RemoveConvDatElements(const ProgramFolder& folder, std::string& error);

// The elements of the conv.dat in the folder (a path ending with "/"): present only when
// conv.dat.elements is there, reads as written and names the size and modification time that
// conv.dat has now.
std::optional<TrackElements> MatchingConvDatElements(const std::string& folderPath);

// How old elements are at an instant, for a word beside their age.
enum class ElementsAge {
  kCurrent,
  kOld,        // beyond 3 days for a perigee under 2,000 km, beyond 14 days above it
  kOutOfDate,  // beyond 30 days
};

// The age in days of the elements at an instant (negative before their epoch) and its class;
// the class goes by the distance in time either way.
double ElementsAgeDays(const TrackElements& elements, double mjd);
ElementsAge ElementsAgeClass(const TrackElements& elements, double ageDays);

}  // namespace velmora

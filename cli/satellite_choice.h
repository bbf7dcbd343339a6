// The satellites of a `passes --elements` run: the element sets of the file that the model
// accepts, one per satellite (of several sets of one satellite, the one with the latest epoch),
// those named by --satellite or all of them, in the file's order, each with the span its track
// is computed over. Everything worth telling on the way (a faulty set, a set the model refuses,
// a satellite given twice in the file, a span moved to the epoch's day) is a message; nothing is
// decided from a message's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "orbit/element_set.h"
#include "orbit/sgp4_model.h"
#include "track/conv_dat_elements.h"
#include "track/track_span.h"

namespace velmora {

struct ChosenSatellite {
  ElementSet elements;
  Sgp4Model model;      // made from the elements: each worker propagates a copy of it
  TrackElements about;  // what the outputs tell of the elements
  TrackSpan span;
};

struct SatelliteChoice {
  enum class Result {
    kChosen,       // at least one satellite to search
    kFileRefused,  // the file could not be read or holds no element sets: exit 1
    kNoneUsable,   // no set of the file is usable: exit 1
    kWrongNames,   // a --satellite the file does not hold, or one satellite named twice: exit 2
  };
  Result result = Result::kChosen;
  std::vector<ChosenSatellite> satellites;  // in the file's order
  std::vector<std::string> messages;        // for standard error, in the order they arose
  std::string error;                        // why, when no satellite was chosen
};

// "NAME (NUMBER)", or the number alone for a satellite without a name.
std::string SatelliteText(const ElementSet& elements);

// Whether a --satellite word names the set: its catalogue number, or its name (blanks around it
// and the case of ASCII letters do not count).
bool NamesSatellite(const ElementSet& elements, const std::string& wanted);

// The satellites of the --elements file of `line`. `todayStartSeconds` is 00:00 UTC of today
// (seconds since 1970), where the spans start unless --from says otherwise.
SatelliteChoice ChooseSatellites(const CommandLine& line, std::int64_t todayStartSeconds);

}  // namespace velmora

// Fuzz target of the element set reader: any text, in any form, gives good sets that keep their
// ranges and faults that each name the file, never more sets and faults than the text could
// hold, and every TLE set read again from the text it was read from gives the same values. The
// first byte chooses the test options (checksums passed over, text after column 69), so that
// the fuzzer also reaches the fields behind a checksum it could hardly get right.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "orbit/element_set_reader.h"

using namespace velmora;  // NOLINT(google-build-using-namespace): a leaf of the project

namespace {

bool KeepsRanges(const ElementSet& s) {
  const bool leap = (s.epoch_year % 4 == 0 && s.epoch_year % 100 != 0) || s.epoch_year % 400 == 0;
  return s.inclination >= 0 && s.inclination <= 180 && s.eccentricity >= 0 && s.eccentricity < 1 &&
         s.mean_motion > 0 && std::isfinite(s.mean_motion) && std::abs(s.raan) <= 360 &&
         std::abs(s.arg_of_perigee) <= 360 && std::abs(s.mean_anomaly) <= 360 &&
         std::isfinite(s.bstar) && std::isfinite(s.mean_motion_dot) &&
         std::isfinite(s.mean_motion_ddot) && s.epoch_day >= 1 &&
         s.epoch_day < (leap ? 367 : 366) && s.epoch_year >= 1957 && s.epoch_year <= 2100 &&
         s.catalog_number >= 0 &&
         (s.classification == 'U' || s.classification == 'C' || s.classification == 'S');
}

bool Same(const ElementSet& a, const ElementSet& b) {
  return a.name == b.name && a.object_id == b.object_id && a.catalog_number == b.catalog_number &&
         a.classification == b.classification && a.epoch_year == b.epoch_year &&
         a.epoch_day == b.epoch_day && a.mean_motion_dot == b.mean_motion_dot &&
         a.mean_motion_ddot == b.mean_motion_ddot && a.bstar == b.bstar &&
         a.ephemeris_type == b.ephemeris_type && a.element_set_number == b.element_set_number &&
         a.inclination == b.inclination && a.raan == b.raan && a.eccentricity == b.eccentricity &&
         a.arg_of_perigee == b.arg_of_perigee && a.mean_anomaly == b.mean_anomaly &&
         a.mean_motion == b.mean_motion && a.rev_at_epoch == b.rev_at_epoch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ElementReadOptions options;
  options.checkChecksums = (data[0] & 1) == 0;
  options.textAfterColumn69 = (data[0] & 2) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ElementSetsRead read = ParseElementSets(text, "f.txt", options);

  FUZZ_CHECK((read.status == ElementFileStatus::kRead) == HoldsElementSets(text),
             fuzz::Quoted(text));
  FUZZ_CHECK(read.status == ElementFileStatus::kRead || read.sets.empty(), fuzz::Quoted(text));
  FUZZ_CHECK(read.sets.size() + read.faults.size() <= text.size() + 1, fuzz::Quoted(text));
  for (const std::string& fault : read.faults) {
    FUZZ_CHECK(fault.rfind("Файл f.txt", 0) == 0, fault + "\n" + fuzz::Quoted(text));
  }
  int previousRecord = 0;
  for (const ReadElementSet& set : read.sets) {
    FUZZ_CHECK(KeepsRanges(set.elements), fuzz::Quoted(text));
    FUZZ_CHECK(set.record > previousRecord, fuzz::Quoted(text));
    previousRecord = set.record;
    if (read.format != ElementFormat::kTle) continue;
    const ElementSetsRead again = ParseElementSets(set.text, "f.txt", options);
    FUZZ_CHECK(again.sets.size() == 1 && again.faults.empty() &&
                   Same(again.sets[0].elements, set.elements),
               fuzz::Quoted(set.text) + "\n" + fuzz::Quoted(text));
  }
  return 0;
}

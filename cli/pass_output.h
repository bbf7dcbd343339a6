// The output of `passes` in its format, made station by station as the stations are searched
// and written at once to standard output or the --out file, so that the table of many stations
// is never held whole. The tables for other programs (csv, json, ics) write only passes whose
// track points carry real calendar dates; the list shows any date as the window does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/pass_columns.h"
#include "cli/pass_ics.h"
#include "cli/pass_json.h"
#include "cli/text_sink.h"
#include "passes/station_search.h"
#include "passes/streamed_pass_search.h"
#include "track/conv_dat_elements.h"

namespace velmora {

class PassOutput {
 public:
  enum class Outcome {
    kWritten,
    kNoRealDate,  // a pass's date is no calendar date: the table would name a wrong day
    kSinkFailed,  // the sink reports its own failure
  };

  // `stampSeconds` (seconds since 1970 UTC) is the moment a calendar is made. With
  // `stationHeaders` the list names each station before its lines. `elements` are those of a
  // track computed from them, which the tables name; they must outlive the output.
  PassOutput(PassFormat format, bool stationHeaders, std::int64_t stampSeconds, TextSink& sink,
             const TrackElements* elements = nullptr);

  // One station's passes, after the text that opens the output for the first one; for
  // kNoRealDate, nothing of the station is written and `error` names the pass and its line of
  // conv.dat, so that a single station's table is refused before a byte of it goes out.
  Outcome Station(const StationPasses& station, const TrackTable& track, std::string& error);
  // One satellite's passes over one station, from a run on element sets, after the text that opens
  // the output for the first one. Their dates are real by construction.
  Outcome SatelliteStation(const TrackElements& satellite, const StationPasses& station,
                           const std::vector<StreamedPass>& passes);
  // The text that closes the output (and opens it, when no station came).
  Outcome End();

 private:
  std::string StartText() const;
  Outcome Put(const std::string& text);
  Outcome Rows(const std::vector<PassRow>& rows);

  PassFormat format_;
  bool stationHeaders_;
  TextSink& sink_;
  const TrackElements* elements_;
  PassJsonWriter json_;
  std::optional<PassIcsWriter> ics_;  // for a calendar
  SunEphemeris sun_;
  bool started_ = false;
};

// The first pass of the station whose closest point, or a point of its time in range, has no
// real calendar date (a month 0 from a month name the import did not know, a day 0 or beyond its
// month, a year outside 1 to 9999), as a Russian message naming the pass and its line of
// conv.dat; an empty text when every date is real.
std::string PassDateFault(const StationPasses& station, const TrackTable& track);

}  // namespace velmora

// The pass output: each format's writer gives the text of a station's rows, which goes to the
// sink at once.
#include "cli/pass_output.h"

#include <algorithm>
#include <span>

#include "cli/pass_csv.h"
#include "cli/pass_list.h"
#include "common/translation.h"
#include "time/civil_date.h"

namespace velmora {
namespace {

// Turns the passes of one station after another into list, CSV, JSON or iCalendar text and hands
// it to the sink. Station takes passes with their track and first checks their dates;
// SatelliteStation takes passes of a streamed search. Both lead to Rows, except for the list,
// which needs no rows. All text reaches the sink through Put, which sets the format's opening
// before the first write. End comes last, since it closes the JSON array or the calendar.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

bool HasRealDate(const TrackPoint& point) {
  return point.Year >= kFirstYear && point.Year <= kLastYear &&
         IsValidDate(point.Year, point.Month, point.Day);
}

std::string NoRealDateText(const StationPasses& station, const FoundPass& pass, std::int32_t index,
                           const TrackPoint& point) {
  const char* pattern =
      station.name.empty()
          ? Tr("Прохождение {number}: в строке {line} файла conv.dat не календарная дата (день "
               "{day}, месяц {month}, год {year}), прохождение не записывается")
          : Tr("Станция «{station}», прохождение {number}: в строке {line} файла conv.dat не "
               "календарная дата (день {day}, месяц {month}, год {year}), прохождение не "
               "записывается");
  return FillIn(pattern, {{"station", station.name},
                          {"number", std::to_string(pass.number)},
                          {"line", std::to_string(index)},
                          {"day", std::to_string(point.Day)},
                          {"month", std::to_string(point.Month)},
                          {"year", std::to_string(point.Year)}});
}

}  // namespace

// Gives the message for the first bad point only, or an empty text when all dates are real or
// there are no passes.
std::string PassDateFault(const StationPasses& station, const TrackTable& track) {
  for (const FoundPass& pass : station.passes) {
    // The stretch holds the closest point; the entry into the range and the exit from it lie
    // between a point of the stretch and the one beside it.
    const std::int32_t first = std::max<std::int32_t>(1, pass.stretch.first - 1);
    // Points are numbered from 1 to TrackCount(), so the widened stretch is cut at both ends: 5 to
    // 8 in a track of 8 points checks 4 to 8.
    const std::int32_t last = std::min(track.TrackCount(), pass.stretch.last + 1);
    for (std::int32_t index = first; index <= last; ++index) {
      if (!HasRealDate(track.Point(index))) {
        return NoRealDateText(station, pass, index, track.Point(index));
      }
    }
  }
  return {};
}

PassOutput::PassOutput(PassFormat format, bool stationHeaders, std::int64_t stampSeconds,
                       TextSink& sink, const TrackElements* elements)
    : format_(format), stationHeaders_(stationHeaders), sink_(sink), elements_(elements) {
  // Only this format has a calendar writer; Rows relies on that when it dereferences `ics_`.
  if (format == PassFormat::kIcs) ics_.emplace(stampSeconds);
}

// Empty text is written as well, so a station without passes still brings out the CSV header or
// the start of the calendar.
PassOutput::Outcome PassOutput::Put(const std::string& text) {
  if (!started_) {
    started_ = true;
    return sink_.Write(StartText() + text) ? Outcome::kWritten : Outcome::kSinkFailed;
  }
  return sink_.Write(text) ? Outcome::kWritten : Outcome::kSinkFailed;
}

std::string PassOutput::StartText() const {
  switch (format_) {
    case PassFormat::kCsv:
      return PassCsvHeader();
    case PassFormat::kIcs:
      return PassIcsStart();
    case PassFormat::kList:
    // The JSON writer puts its own bracket before the first row, and the list has no opening.
    case PassFormat::kJson:
      break;
  }
  return {};
}

PassOutput::Outcome PassOutput::Station(const StationPasses& station, const TrackTable& track,
                                        std::string& error) {
  // The list copies lines already made and converts no dates, so it skips the check and leaves
  // `error` alone.
  if (format_ == PassFormat::kList) return Put(PassListText(station, stationHeaders_));
  error = PassDateFault(station, track);
  // Checked before anything is written: a refused station leaves none of its text in the sink,
  // though earlier stations stay there.
  if (!error.empty()) return Outcome::kNoRealDate;
  return Rows(PassRows(station, track, &sun_, elements_));
}

PassOutput::Outcome PassOutput::SatelliteStation(const TrackElements& satellite,
                                                 const StationPasses& station,
                                                 const std::vector<StreamedPass>& passes) {
  const bool list = format_ == PassFormat::kList;
  Outcome outcome = Outcome::kWritten;
  // The header goes out even when there are no passes; if that write fails, the loop below doesn't
  // start.
  if (list) {
    outcome = Put(SatelliteListHeader(satellite.satellite, satellite.catalogNumber, station,
                                      stationHeaders_));
  }
  // A satellite that stays near a station can have a pass at nearly every point: its text is
  // made and written a share at a time, never whole.
  constexpr std::size_t kPassesAtATime = 1024;
  const std::span<const StreamedPass> all(passes);
  for (std::size_t at = 0; at < all.size() && outcome == Outcome::kWritten; at += kPassesAtATime) {
    // The last share is cut to what is left, as subspan must not reach past the end: 2500 passes
    // go as 1024, 1024 and 452.
    const std::span<const StreamedPass> share =
        all.subspan(at, std::min(kPassesAtATime, all.size() - at));
    outcome = list ? Put(PassListLines(share)) : Rows(PassRows(station, share, satellite));
  }
  return outcome;
}

PassOutput::Outcome PassOutput::Rows(const std::vector<PassRow>& rows) {
  switch (format_) {
    case PassFormat::kCsv:
      return Put(PassCsvRows(rows));
    case PassFormat::kJson:
      return Put(json_.Rows(rows));
    case PassFormat::kIcs:
      return Put(ics_->Events(rows));
    case PassFormat::kList:
      break;
  }
  return Outcome::kWritten;
}

// With no rows before it, JSON still ends as "[]", and Put gives a calendar its start here if
// nothing was written earlier.
PassOutput::Outcome PassOutput::End() {
  switch (format_) {
    case PassFormat::kJson:
      return Put(json_.End());
    case PassFormat::kIcs:
      return Put(PassIcsEnd());
    case PassFormat::kList:
    case PassFormat::kCsv:
      break;
  }
  return Outcome::kWritten;
}

}  // namespace velmora

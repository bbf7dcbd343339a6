// KML pass file: resamples the chosen pass, writes its instants as labelled points of a KML
// file in the program folder, logs one line per instant and reports the point nearest to the
// station. The KML text streams to the file's temporary as it is made, and the log lines are
// held aside; only once the file is committed do the log lines go out, so a failed export leaves
// both as they were. An export of more instants than a limit is refused before anything is
// written.
#include "export/kml_export.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_access.h"
#include "common/log_spool.h"
#include "common/number_text.h"
#include "common/translation.h"
#include "export/least_squares.h"
#include "export/pass_resampling.h"
#include "passes/angular_distance.h"
#include "time/month_names.h"

namespace velmora {

namespace {

constexpr double kStepInPlaceOfZero = 1;            // seconds
constexpr double kStartingSmallestAngle = 1000000;  // degrees, more than any great circle
constexpr double kMetresPerKm = 1000;

// Longitudes of the fits may run past 180 near the meridian; the file takes -180 to 180.
constexpr double kLargestWrittenLongitude = 180;

// The log line is laid out in print zones of 14 columns: the label from column 1, the other
// fields from the first zone start beyond the text before them (29, 43 and 57 in practice).
constexpr std::size_t kPrintZoneWidth = 14;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kKmlNamespace = "http://earth.google.com/kml/2.1";

// The most instants an export writes: 20 seconds at a step of 0.0001 s, a KML file of some
// 40 MB. A smaller step is a slip of the keyboard that would fill the disk.
constexpr std::int64_t kMostExportInstants = 200001;
constexpr const char* kSmallestStepText = "0.0001";
// The KML text goes to its file in pieces of about this size.
constexpr std::size_t kKmlPieceBytes = std::size_t{256} << 10;

std::string Two(int value) { return FormatNumber(value, "00"); }

// "22_06_14_35_20.kml" for a closest point of 22 June at 14:35:20; the second is rounded.
std::string KmlFileName(const TrackPoint& closest) {
  return Two(closest.Day) + "_" + Two(closest.Month) + "_" + Two(closest.Hour) + "_" +
         Two(closest.Minute) + "_" + FormatNumber(closest.Second, "00") + ".kml";
}

void AppendLine(std::string& text, std::string_view line) {
  text.append(line);
  text.append(kLineEnd);
}

std::string KmlHeader(const TrackPoint& closest) {
  std::string text;
  AppendLine(text, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  AppendLine(text, std::string("<kml xmlns=\"").append(kKmlNamespace).append("\">"));
  AppendLine(text, "<Document>");
  AppendLine(text, "<name>Lidar " + Two(closest.Day) + " " +
                       std::string(MonthAbbreviation(closest.Month)) + "</name>");
  AppendLine(text, "<description>Lidar time</description>");
  return text;
}

void AppendPlacemark(std::string& text, const std::string& label, double lon, double lat) {
  if (lon > kLargestWrittenLongitude) lon = lon - 360;
  AppendLine(text, "<Placemark>");
  AppendLine(text, "<name>" + label + "</name>");
  AppendLine(text, "<Style>");
  AppendLine(text, "<LabelStyle>");
  AppendLine(text, "<scale>0.7</scale>");
  AppendLine(text, "</LabelStyle>");
  AppendLine(text, "</Style>");
  AppendLine(text, "<Point>");
  AppendLine(text, "<coordinates>" + FormatNumber(lon, "0.0000") + "," +
                       FormatNumber(lat, "0.0000") + ", 0</coordinates>");
  AppendLine(text, "</Point>");
  AppendLine(text, "</Placemark>");
}

void AppendKmlEnd(std::string& text) {
  AppendLine(text, "</Document>");
  AppendLine(text, "</kml>");
}

// Starts the next field at the next print zone, leaving at least one blank.
void NextPrintZone(std::string& line) {
  const std::size_t zoneStart = (line.size() / kPrintZoneWidth + 1) * kPrintZoneWidth;
  line.append(zoneStart - line.size(), ' ');
}

// The label, the fitted longitude (unwrapped, as fitted) and latitude, and the distance in
// metres between the fits of three and of four points.
std::string LogLine(const std::string& label, double lon, double lat, double checkAngle) {
  std::string line = label;
  NextPrintZone(line);
  line += FormatNumber(lon, "0.000");
  NextPrintZone(line);
  line += FormatNumber(lat, "0.000");
  NextPrintZone(line);
  line += FormatNumber(DegreesToKm(checkAngle) * kMetresPerKm, "0.0");
  return line;
}

// What an export reports once its file is written.
struct Nearest {
  double smallestAngle = kStartingSmallestAngle;  // degrees
  std::string label;
};

// The KML text on its way to the file's temporary: built a piece at a time, never whole.
class KmlStream {
 public:
  explicit KmlStream(FileWriter& writer) : writer_(writer) { text_.reserve(kKmlPieceBytes * 2); }
  std::string& Text() { return text_; }
  // Gives false when the file cannot be written.
  bool PassOn(bool last) {
    if (!last && text_.size() < kKmlPieceBytes) return true;
    const bool written = writer_.Write(text_);
    text_.clear();
    return written;
  }

 private:
  FileWriter& writer_;
  std::string text_;
};

// Streams the pass into the writer and its log lines into the spool; gives false when the file
// could not be written.
bool StreamPass(const TrackTable& track, std::int32_t closestIndex, const AppSettings& settings,
                const PassFits& fits, std::int32_t intervals, FileWriter& writer,
                LogSpool& logLines, Nearest& nearest) {
  const TrackPoint& closest = track.Point(closestIndex);
  KmlStream kml(writer);
  kml.Text() = KmlHeader(closest);
  const auto take = [&](const ResampledPoint& instant) {
    const double observerAngle =
        AngularDistance(instant.lon, instant.lat, settings.Longitude, settings.Latitude);
    const double checkAngle =
        AngularDistance(instant.lon, instant.lat, instant.checkLon, instant.checkLat);
    CalendarTime time;
    CalendarFromMjd(instant.time, closest.Year, time);
    std::string label = PointLabel(time);
    // Strict: of equally near instants the first is named.
    if (observerAngle < nearest.smallestAngle) {
      nearest.smallestAngle = observerAngle;
      nearest.label = label;
    }
    logLines.AddLine(LogLine(label, instant.lon, instant.lat, checkAngle));
    AppendPlacemark(kml.Text(), label, instant.lon, instant.lat);
    return kml.PassOn(false);
  };
  if (!ResampleInstants(fits, intervals, settings.StepInt, take)) return false;
  AppendKmlEnd(kml.Text());
  return kml.PassOn(true);
}

}  // namespace

std::string PointLabel(const CalendarTime& time) {
  return Two(time.day) + " " + std::string(MonthAbbreviation(time.month)) + " " + Two(time.hour) +
         ":" + Two(time.minute) + ":" + FormatNumber(time.second, "00.000");
}

ExportOutcome ExportPassKml(std::int32_t passNumber, const ProgramFolder& folder,
                            AppSettings& settings, const TrackTable& track, const PassTable& passes,
                            LogFile& log, JobHost& host) {
  using Result = ExportOutcome::Result;
  ExportOutcome outcome;
  const auto refused = [&](Result result, const std::string& message, std::string reason = {}) {
    host.ShowStatus(message, true);
    outcome.result = result;
    outcome.reason = std::move(reason);
    return outcome;
  };
  // Kept in the settings, so later exports and the settings file see 1 as well.
  if (settings.StepInt == 0) settings.StepInt = kStepInPlaceOfZero;

  std::int32_t closestIndex = 0;
  if (passNumber >= 1 && passNumber <= passes.PassCount()) {
    closestIndex = passes.Entry(passNumber);
  }
  // The fits need the point before the closest one and the two after it.
  if (closestIndex < 2 || std::int64_t{closestIndex} + 2 > track.TrackCount()) return outcome;

  const std::string name = KmlFileName(track.Point(closestIndex));
  outcome.fileName = name;
  const bool negativeStep = settings.StepInt < 0;
  std::int32_t intervals = 0;
  if (!negativeStep && !ResampleIntervalCount(settings.StepInt, intervals)) {
    return refused(
        Result::kStepTooSmall,
        FillIn(Tr("Шаг интерполяции слишком мал: файл {file} не записан"), {{"file", name}}));
  }

  if (!negativeStep && std::int64_t{intervals} + 1 > kMostExportInstants) {
    return refused(Result::kStepTooSmall,
                   FillIn(Tr("Шаг интерполяции слишком мал: наименьший шаг {step} сек, файл "
                             "{file} не записан"),
                          {{"step", kSmallestStepText}, {"file", name}}));
  }

  PassFits fits;
  try {
    fits = FitPass(track, closestIndex);
  } catch (const SolverArithmeticError&) {
    return refused(Result::kNotFitted,
                   FillIn(Tr("Прохождение не удаётся аппроксимировать: файл {file} не записан"),
                          {{"file", name}}));
  }

  Nearest nearest;
  LogSpool logLines(folder.Path());
  {
    FileWriter writer(folder.File(name), folder.Files());
    if (!writer.Open()) {
      return refused(Result::kNotCreated,
                     FillIn(Tr("Не удалось создать файл {file}: {reason}"),
                            {{"file", name}, {"reason", writer.Error()}}),
                     writer.Error());
    }
    try {
      if (!StreamPass(track, closestIndex, settings, fits, intervals, writer, logLines, nearest) ||
          !writer.Commit()) {
        return refused(Result::kNotWritten,
                       FillIn(Tr("Не удалось записать файл {file}: {reason}"),
                              {{"file", name}, {"reason", writer.Error()}}),
                       writer.Error());
      }
    } catch (const std::bad_alloc&) {
      return refused(Result::kOutOfMemory,
                     FillIn(Tr("Не хватает памяти для шага интерполяции: файл {file} не записан"),
                            {{"file", name}}));
    }
  }
  outcome.result = Result::kWritten;
  outcome.logged = logLines.AppendTo(log);

  // "cоздан" begins with the Latin c (code 99), then Cyrillic letters, as the message has always
  // read; the literal is cut after the c to show it.
  host.ShowStatus(FillIn(Tr("Файл {file} c"
                            "оздан"),
                         {{"file", name}}),
                  true);
  if (negativeStep) {
    host.ShowStatus(Tr("Шаг интерполяции отрицательный: точек нет"), false);
  } else {
    outcome.hasNearest = true;
    outcome.nearestLabel = nearest.label;
    outcome.nearestKm = DegreesToKm(nearest.smallestAngle);
    host.ShowStatus(FillIn(Tr("Ближайшая точка {label}"), {{"label", nearest.label}}), false);
    host.ShowStatus(
        FillIn(Tr("Расст= {km} км"), {{"km", FormatNumber(outcome.nearestKm, "0.000")}}), false);
  }
  if (!outcome.logged) {
    const std::string& error = logLines.Error().empty() ? log.Error() : logLines.Error();
    outcome.reason = error;
    host.ShowStatus(error.empty() ? std::string(Tr("Строки прохождения не записаны в log.dat"))
                                  : FillIn(Tr("Строки прохождения не записаны в log.dat: {reason}"),
                                           {{"reason", error}}),
                    false);
  }
  return outcome;
}

}  // namespace velmora

// Ground tracks from orbital elements: one loop over the span's instants, in time order as the
// model wants them, hands each ground point to the text writer or to the conv.dat writer.
#include "track/elements_track.h"

#include <cmath>
#include <numbers>

#include "common/translation.h"
#include "orbit/ground_point.h"
#include "orbit/wgs72.h"
#include "time/utc_text.h"
#include "track/conv_dat_writer.h"

namespace velmora {

namespace {

constexpr double kUnixEpochMjd = 40587.0;
constexpr std::int64_t kStaleEpochDays = 30;

void ShowComputing(JobHost& host, std::int64_t done, std::int64_t count) {
  host.ShowProgress(JobStage::kComputingTrack,
                    static_cast<double>(done) / static_cast<double>(count));
  host.ProcessPendingEvents();
}

}  // namespace

std::int64_t DayStartSeconds(std::int64_t seconds) {
  return FloorDivide(seconds, kSecondsPerDay) * kSecondsPerDay;
}

double EpochMjd(const Sgp4Model& model) { return model.EpochDayMjd() + model.EpochDayFraction(); }

std::string EpochUtcText(const Sgp4Model& model) { return IsoUtcText(EpochMjd(model)); }

const char* ModelName(const Sgp4Model& model) { return model.IsDeepSpace() ? "SDP4" : "SGP4"; }

std::int64_t EpochDayStartSeconds(const Sgp4Model& model) {
  return static_cast<std::int64_t>(model.EpochDayMjd() - kUnixEpochMjd) * kSecondsPerDay;
}

DefaultElementsSpan DefaultSpanOf(const Sgp4Model& model, std::int64_t todayStartSeconds) {
  DefaultElementsSpan result;
  const std::int64_t epochDayStart = EpochDayStartSeconds(model);
  result.fromEpochDay = epochDayStart + kStaleEpochDays * kSecondsPerDay < todayStartSeconds;
  result.span.startSeconds = result.fromEpochDay ? epochDayStart : todayStartSeconds;
  return result;
}

double PerigeeHeightKm(const ElementSet& elements) {
  const double radiansPerMinute =
      elements.mean_motion * 2.0 * std::numbers::pi / kTrackMinutesPerDay;
  const double semiMajorAxis = std::pow(wgs72::kXke / radiansPerMinute, 2.0 / 3.0);
  return (semiMajorAxis * (1.0 - elements.eccentricity) - 1.0) * wgs72::kEarthRadiusKm;
}

std::string SatelliteName(const ElementSet& elements) {
  return elements.name.empty() ? std::string(Tr("без имени")) : elements.name;
}

std::string ModelRefusedMessage(const std::string& satellite, int catalogNumber, OrbitError error) {
  return FillIn(Tr("Набор элементов спутника {satellite} ({number}) не принят моделью, ошибка "
                   "{code}: {meaning}"),
                {{"satellite", satellite},
                 {"number", std::to_string(catalogNumber)},
                 {"code", std::to_string(OrbitErrorCode(error))},
                 {"meaning", OrbitErrorMeaning(error)}});
}

std::string TrackEndedEarlyMessage(const std::string& satellite, const ElementsTrackRun& run) {
  const std::string time = UtcSecondsText(run.stopSeconds);
  if (run.beyondRecordRange) {
    return FillIn(Tr("Спутник {satellite}: в {time} точка трассы вне пределов записи; трасса "
                     "кончается последней верной точкой"),
                  {{"satellite", satellite}, {"time", time}});
  }
  return FillIn(Tr("Спутник {satellite}: в {time} расчёт остановлен, ошибка {code}: {meaning}; "
                   "трасса кончается последней верной точкой"),
                {{"satellite", satellite},
                 {"time", time},
                 {"code", std::to_string(OrbitErrorCode(run.stop))},
                 {"meaning", OrbitErrorMeaning(run.stop)}});
}

std::string NoTrackMessage(const std::string& satellite, const ElementsTrackRun& run,
                           const std::string& file) {
  const std::string time = UtcSecondsText(run.stopSeconds);
  if (run.beyondRecordRange) {
    return FillIn(Tr("Спутник {satellite}: в {time} точка трассы вне пределов записи; файл "
                     "{file} не записан"),
                  {{"satellite", satellite}, {"time", time}, {"file", file}});
  }
  return FillIn(Tr("Спутник {satellite}: в {time} расчёт невозможен, ошибка {code}: {meaning}; "
                   "файл {file} не записан"),
                {{"satellite", satellite},
                 {"time", time},
                 {"code", std::to_string(OrbitErrorCode(run.stop))},
                 {"meaning", OrbitErrorMeaning(run.stop)},
                 {"file", file}});
}

ElementsTrackRun WriteElementsTrackText(Sgp4Model& model, const ElementSet& elements,
                                        const TrackSpan& span, const TextBlockWriter& write,
                                        JobHost& host, bool& writeFailed) {
  SourceTrackTitle title;
  title.satellite = elements.name;
  title.catalogNumber = elements.catalog_number;
  title.epochUtc = EpochUtcText(model);
  title.model = ModelName(model);
  title.span = span;
  SourceTrackWriter writer(write);
  bool started = false;
  writeFailed = false;
  const ElementsTrackRun run = RunElementsTrack(
      model, span,
      [&](const TrackInstant& instant, const RecordedGroundPoint& point) {
        if (!started) {
          started = true;
          writer.Open(title);
        }
        return writer.Append(instant, point) || !(writeFailed = true);
      },
      [&host](std::int64_t done, std::int64_t count) { ShowComputing(host, done, count); });
  if (!writeFailed && run.records > 0 && !writer.Commit()) writeFailed = true;
  return run;
}

ElementsTrackWritten WriteElementsConvDat(Sgp4Model& model, const TrackSpan& span,
                                          const ProgramFolder& folder, JobHost& host) {
  ElementsTrackWritten result;
  ConvDatWriter writer(folder);
  bool opened = false;
  bool failed = false;
  result.run = RunElementsTrack(
      model, span,
      [&](const TrackInstant& instant, const RecordedGroundPoint& point) {
        if (!opened) {
          opened = true;
          if (!writer.Open()) return !(failed = true);
        }
        PlainTrackFields fields;
        TrackPoint start;
        SourceTrackFields(instant, point, fields, start);
        return writer.Append(fields, start) || !(failed = true);
      },
      [&host](std::int64_t done, std::int64_t count) { ShowComputing(host, done, count); });
  if (failed || (result.run.records > 0 && !writer.Commit())) {
    result.error = writer.Error();
    return result;
  }
  result.written = result.run.records > 0;
  return result;
}

}  // namespace velmora

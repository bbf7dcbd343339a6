// Source trajectory import: the job. The records are found and taken apart by the record
// scanner; the first two must lie at most 11 seconds apart; the records are then written to
// conv.dat.
#include "track/trajectory_import.h"

#include <cstddef>
#include <string>
#include <vector>

#include "common/file_reading.h"
#include "common/number_text.h"
#include "track/conv_dat_writer.h"
#include "track/source_records.h"
#include "track/track_point.h"
#include "track/track_time.h"

namespace velmora {

namespace {

constexpr double kMaxFirstStepDays = 11.0 / 86400.0;

// How the scan ended.
struct ScanResult {
  bool stepTooLarge = false;
  RecordResult stop;          // why the scan stopped early, if it did
  std::size_t stoppedAt = 0;  // the number of the record it stopped at
};

ScanResult ScanRecords(std::string_view text, std::vector<TrackPoint>& points, JobHost& host) {
  SourceRecordScanner scanner(text);
  points.reserve(scanner.EstimateRecordCount());
  ScanResult result;
  while (true) {
    points.emplace_back();
    RecordResult record;
    if (!scanner.Next(points.back(), record)) {
      points.pop_back();
      break;
    }
    if (record.fault != RecordFault::kNone) {
      result.stop = record;
      result.stoppedAt = points.size();
      if (record.fault == RecordFault::kNoDecimalPoint) points.pop_back();
      break;
    }
    if (points.size() % kEventInterval == 0) {
      const double percent =
          static_cast<double>(scanner.Position()) / static_cast<double>(scanner.Length()) * 100.0;
      host.ShowStatus("Чтение файла: " + FormatNumber(percent, "0.0") + "%", true);
      host.ProcessPendingEvents();
    }
    if (points.size() == 2 &&
        TrackPointMjd(points[1]) - TrackPointMjd(points[0]) > kMaxFirstStepDays) {
      result.stepTooLarge = true;
      break;
    }
  }
  return result;
}

// Writes the points in the conv.dat layout; conv.dat is replaced only when all of it is on disk.
bool WriteTrackFile(const ProgramFolder& folder, const std::vector<TrackPoint>& points,
                    JobHost& host, std::string& error) {
  ConvDatWriter writer(folder);
  if (!writer.Open()) {
    error = writer.Error();
    return false;
  }
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (!writer.Append(points[index])) {
      error = writer.Error();
      return false;
    }
    if ((index + 1) % kEventInterval == 0) host.ProcessPendingEvents();
  }
  if (!writer.Commit()) {
    error = writer.Error();
    return false;
  }
  return true;
}

std::string EarlyStopMessage(const ScanResult& scan) {
  const std::string where =
      "Чтение прервано на записи" + NumberText(static_cast<int>(scan.stoppedAt)) + ": ";
  if (scan.stop.fault == RecordFault::kNoDecimalPoint) {
    return where + "нет десятичной точки в поле «" + scan.stop.field + "»";
  }
  return where + "значение не помещается в поле «" + scan.stop.field + "»";
}

}  // namespace

void ConvertTrajectory(const std::string& sourcePath, const ProgramFolder& folder, JobHost& host) {
  host.ShowStatus("Чтение файла " + sourcePath, true);
  host.ProcessPendingEvents();

  const auto unreadable = [&](const std::string& reason) {
    host.ShowStatus("Не удалось прочитать файл " + sourcePath + ": " + reason, true);
  };
  FileText source;
  std::string readError;
  if (!source.Open(sourcePath, '\r', readError)) return unreadable(readError);

  std::vector<TrackPoint> points;
  const ScanResult scan = ScanRecords(source.Text(), points, host);
  // The text in memory is whole, but a file that another program changed meanwhile is no longer
  // the one the user sees: nothing is written from it.
  if (source.Changed()) return unreadable(kFileChangedWhileRead);
  source.Release();  // the text is no longer needed while the file is written
  if (scan.stepTooLarge) {
    host.ShowStatus("Файл траектории не с 10-сек. шагом. Поменяйте файл.", true);
    return;
  }
  if (points.empty()) {
    host.ShowStatus("Проблемы с файлом", true);
    return;
  }

  host.ShowStatus("Запись файла в нормальный вид", true);
  host.ProcessPendingEvents();
  std::string writeError;
  if (!WriteTrackFile(folder, points, host, writeError)) {
    host.ShowStatus("Не удалось записать файл conv.dat: " + writeError, false);
    return;
  }
  host.ShowStatus("Количество записей=" + NumberText(static_cast<int>(points.size())), false);
  host.ShowStatus("Файл conv.dat записан", false);
  // A track cut short must not pass for a whole one.
  if (scan.stop.fault != RecordFault::kNone) host.ShowStatus(EarlyStopMessage(scan), false);
}

}  // namespace velmora

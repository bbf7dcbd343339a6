// Source trajectory import: the job. The records are found and taken apart by the record
// scanner and written to conv.dat as they come; the first two must lie at most 11 seconds apart.
#include "track/trajectory_import.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_reading.h"
#include "common/number_text.h"
#include "common/translation.h"
#include "track/conv_dat_elements.h"
#include "track/conv_dat_writer.h"
#include "track/source_records.h"
#include "track/track_point.h"
#include "track/track_time.h"

namespace velmora {

namespace {

constexpr double kMaxFirstStepDays = 11.0 / 86400.0;

// How the scan ended.
struct ScanResult {
  std::size_t records = 0;  // taken into conv.dat
  bool stepTooLarge = false;
  RecordResult stop;          // why the scan stopped early, if it did
  std::size_t stoppedAt = 0;  // the number of the record it stopped at
};

// conv.dat written while the source is scanned, each record turned into its line as soon as it
// is taken apart, so that neither a table of the points nor the lines are ever held whole. The
// window sees what it saw when the lines were written after the scan: a fault of the writing is
// kept until then, and the writing's event runs come after the scan, as many as the lines
// written before the fault. conv.dat is replaced only when all of it is on disk.
class StreamedTrackFile {
 public:
  explicit StreamedTrackFile(const ProgramFolder& folder) : writer_(folder) {}

  // The line of the point, or of the plain fields it was made of, when there are such.
  void Append(const TrackPoint& point, const PlainTrackFields* plain) {
    if (failed_) return;
    if (!opened_) {
      opened_ = true;
      if (!writer_.Open()) return Fail();
    }
    if (!(plain != nullptr ? writer_.Append(*plain, point) : writer_.Append(point))) return Fail();
    ++written_;
  }

  // Runs the writing's event runs and puts the file in place of conv.dat; false, with `error`
  // set, when it could not be written.
  bool Finish(JobHost& host, std::string& error) {
    for (std::size_t line = kEventInterval; line <= written_; line += kEventInterval) {
      host.ShowProgress(JobStage::kWritingTrack,
                        static_cast<double>(line) / static_cast<double>(written_ + 1));
      host.ProcessPendingEvents();
    }
    if (!failed_ && !writer_.Commit()) failed_ = true;
    // Nothing is asked of the writer after a fault, so it still tells why it failed.
    if (failed_) error = writer_.Error();
    return !failed_;
  }

 private:
  void Fail() { failed_ = true; }

  ConvDatWriter writer_;
  bool opened_ = false;
  bool failed_ = false;
  std::size_t written_ = 0;  // lines handed to the file before any fault
};

// Takes the records apart in the order of the text and hands each to the file; stops at the
// first faulty record (a record whose value does not fit is still written, with the fields set
// before the fault) and after the second when the two lie too far apart.
ScanResult ScanRecords(std::string_view text, StreamedTrackFile& file, JobHost& host) {
  SourceRecordScanner scanner(text);
  ScanResult result;
  TrackPoint first;
  while (true) {
    TrackPoint point;
    RecordResult record;
    if (!scanner.Next(point, record)) break;
    if (record.fault == RecordFault::kNoDecimalPoint) {
      result.stop = record;
      result.stoppedAt = result.records + 1;
      break;
    }
    file.Append(point, scanner.PlainFields());
    ++result.records;
    if (record.fault != RecordFault::kNone) {
      result.stop = record;
      result.stoppedAt = result.records;
      break;
    }
    if (result.records % kEventInterval == 0) {
      const double share =
          static_cast<double>(scanner.Position()) / static_cast<double>(scanner.Length());
      const double percent = share * 100.0;
      host.ShowStatus(
          FillIn(Tr("Чтение файла: {percent}%"), {{"percent", FormatNumber(percent, "0.0")}}),
          true);
      host.ShowProgress(JobStage::kReadingSource, share);
      host.ProcessPendingEvents();
    }
    // The step check needs the values of the first two records.
    if (result.records <= 2 && scanner.PlainFields() != nullptr) {
      point = WithPlainValues(*scanner.PlainFields(), point);
    }
    if (result.records == 1) first = point;
    if (result.records == 2 && TrackPointMjd(point) - TrackPointMjd(first) > kMaxFirstStepDays) {
      result.stepTooLarge = true;
      break;
    }
  }
  return result;
}

}  // namespace

std::string CutShortMessage(const ConvertOutcome& outcome) {
  // No blank between the word and the number: the message has always read so.
  const char* pattern =
      outcome.stop.fault == RecordFault::kNoDecimalPoint
          ? Tr("Чтение прервано на записи{record}: нет десятичной точки в поле «{field}»")
          : Tr("Чтение прервано на записи{record}: значение не помещается в поле «{field}»");
  return FillIn(pattern, {{"record", NumberText(static_cast<int>(outcome.stoppedAtRecord))},
                          {"field", Tr(outcome.stop.field)}});
}

ConvertOutcome ConvertTrajectory(const std::string& sourcePath, const ProgramFolder& folder,
                                 JobHost& host) {
  using Result = ConvertOutcome::Result;
  ConvertOutcome outcome;
  const auto ended = [&outcome](Result result, std::string reason = {}) {
    outcome.result = result;
    outcome.reason = std::move(reason);
    return outcome;
  };
  host.ShowStatus(FillIn(Tr("Чтение файла {file}"), {{"file", sourcePath}}), true);
  host.ProcessPendingEvents();

  const auto unreadable = [&](Result result, const std::string& reason) {
    host.ShowStatus(FillIn(Tr("Не удалось прочитать файл {file}: {reason}"),
                           {{"file", sourcePath}, {"reason", reason}}),
                    true);
    return ended(result, reason);
  };
  FileText source;
  std::string readError;
  if (!source.Open(sourcePath, '\r', readError)) {
    return unreadable(Result::kSourceUnreadable, readError);
  }

  StreamedTrackFile file(folder);
  const ScanResult scan = ScanRecords(source.Text(), file, host);
  // The text in memory is whole, but a file that another program changed meanwhile is no longer
  // the one the user sees: nothing is written from it.
  if (source.Changed()) return unreadable(Result::kSourceChanged, Tr(kFileChangedWhileRead));
  source.Release();  // the text is no longer needed while the file is finished
  if (scan.stepTooLarge) {
    host.ShowStatus(Tr("Файл траектории не с 10-сек. шагом. Поменяйте файл."), true);
    return ended(Result::kStepTooLarge);
  }
  if (scan.records == 0) {
    host.ShowStatus(Tr("Проблемы с файлом"), true);
    return ended(Result::kNoRecords);
  }

  host.ShowStatus(Tr("Запись файла в нормальный вид"), true);
  host.ProcessPendingEvents();
  std::string writeError;
  if (!file.Finish(host, writeError)) {
    host.ShowStatus(
        FillIn(Tr("Не удалось записать файл conv.dat: {reason}"), {{"reason", writeError}}), false);
    return ended(Result::kNotWritten, writeError);
  }
  outcome.result = Result::kWritten;
  outcome.records = scan.records;
  if (scan.stop.fault != RecordFault::kNone) {
    outcome.stoppedAtRecord = scan.stoppedAt;
    outcome.stop = scan.stop;
  }
  host.ShowStatus(FillIn(Tr("Количество записей={count}"),
                         {{"count", NumberText(static_cast<int>(scan.records))}}),
                  false);
  host.ShowStatus(Tr("Файл conv.dat записан"), false);
  // The elements of an earlier conversion no longer tell of this track.
  std::string removeError;
  if (!RemoveConvDatElements(folder, removeError)) {
    host.ShowStatus(FillIn(Tr("Не удалось удалить файл {file}: {reason}"),
                           {{"file", kElementsFileName}, {"reason", removeError}}),
                    false);
  }
  // A track cut short must not pass for a whole one.
  if (outcome.CutShort()) host.ShowStatus(CutShortMessage(outcome), false);
  return outcome;
}

}  // namespace velmora

// The conversion of element sets: the file read, the one set taken, the model made, the track
// computed into conv.dat, then conv.dat.elements; every message in the status box says which
// satellite and which span.
#include "track/source_conversion.h"

#include "common/number_text.h"
#include "common/translation.h"
#include "orbit/element_set_reader.h"
#include "track/conv_dat_elements.h"

namespace velmora {

namespace {

using Result = ElementsConvertOutcome::Result;

void ShowFaults(const ElementSetsRead& read, JobHost& host) {
  for (const std::string& fault : read.faults) host.ShowStatus(fault, false);
}

// The set's track into conv.dat, then conv.dat.elements.
ElementsConvertOutcome ConvertOneSet(const ReadElementSet& set, const ElementSetsRead& read,
                                     const ProgramFolder& folder, JobHost& host,
                                     std::int64_t nowSeconds) {
  ElementsConvertOutcome outcome;
  outcome.setCount = 1;
  outcome.faultCount = read.faults.size();
  const ElementSet& elements = set.elements;
  outcome.satellite = SatelliteName(elements);
  const Sgp4Creation created = Sgp4Model::Create(elements);
  if (!created.model) {
    host.ShowStatus(ModelRefusedMessage(outcome.satellite, elements.catalog_number, created.error),
                    true);
    outcome.result = Result::kRefusedByModel;
    outcome.modelError = created.error;
    return outcome;
  }
  Sgp4Model model = *created.model;
  const DefaultElementsSpan chosen = DefaultSpanOf(model, DayStartSeconds(nowSeconds));
  outcome.span = chosen.span;
  host.ShowStatus(FillIn(Tr("Спутник {satellite}, номер {number}, эпоха элементов {epoch}"),
                         {{"satellite", SatelliteName(elements)},
                          {"number", std::to_string(elements.catalog_number)},
                          {"epoch", EpochUtcText(model)}}),
                  true);
  host.ShowStatus(FillIn(Tr("Трасса с {from} на {days} сут. с шагом {step} с"),
                         {{"from", UtcSecondsText(chosen.span.startSeconds)},
                          {"days", std::to_string(chosen.span.days)},
                          {"step", std::to_string(chosen.span.stepSeconds)}}),
                  false);
  if (chosen.fromEpochDay) {
    host.ShowStatus(Tr("Эпоха элементов старше 30 суток: трасса начинается в 00:00 UTC дня эпохи"),
                    false);
  }
  host.ProcessPendingEvents();

  const ElementsTrackWritten written = WriteElementsConvDat(model, chosen.span, folder, host);
  outcome.run = written.run;
  if (!written.written) {
    if (written.run.records == 0 && written.error.empty()) {
      host.ShowStatus(NoTrackMessage(outcome.satellite, written.run, kTrackFileName), false);
      outcome.result = Result::kNoPoint;
    } else {
      host.ShowStatus(
          FillIn(Tr("Не удалось записать файл conv.dat: {reason}"), {{"reason", written.error}}),
          false);
      outcome.result = Result::kNotWritten;
      outcome.reason = written.error;
    }
    return outcome;
  }
  outcome.result = Result::kWritten;
  host.ShowStatus(FillIn(Tr("Количество записей={count}"),
                         {{"count", NumberText(static_cast<int>(written.run.records))}}),
                  false);
  host.ShowStatus(Tr("Файл conv.dat записан"), false);
  if (!written.run.Whole()) host.ShowStatus(EndedEarlyMessage(outcome), false);

  std::string error;
  outcome.elementsFileWritten = WriteConvDatElements(folder, ElementsOfTrack(set, model), error);
  if (!outcome.elementsFileWritten) {
    outcome.reason = error;
    host.ShowStatus(FillIn(Tr("Не удалось записать файл {file}: {reason}"),
                           {{"file", kElementsFileName}, {"reason", error}}),
                    false);
    // The old file no longer matches conv.dat; it goes so that nobody wonders which it was.
    std::string ignored;
    RemoveConvDatElements(folder, ignored);
  }
  ShowFaults(read, host);
  return outcome;
}

}  // namespace

TrackElements ElementsOfTrack(const ReadElementSet& set, const Sgp4Model& model) {
  TrackElements elements;
  elements.satellite = set.elements.name;
  elements.catalogNumber = set.elements.catalog_number;
  elements.epochMjd = EpochMjd(model);
  elements.epochUtc = EpochUtcText(model);
  elements.perigeeKm = PerigeeHeightKm(set.elements);
  elements.setText = set.text;
  return elements;
}

std::string EndedEarlyMessage(const ElementsConvertOutcome& outcome) {
  return TrackEndedEarlyMessage(outcome.satellite, outcome.run);
}

ElementsConvertOutcome ConvertElementSets(const std::string& sourcePath,
                                          const ProgramFolder& folder, JobHost& host,
                                          std::int64_t nowSeconds) {
  host.ShowStatus(FillIn(Tr("Чтение файла {file}"), {{"file", sourcePath}}), true);
  host.ProcessPendingEvents();
  const ElementSetsRead read = ReadElementSetsFile(sourcePath);
  ElementsConvertOutcome outcome;
  outcome.setCount = read.sets.size();
  outcome.faultCount = read.faults.size();
  if (read.status == ElementFileStatus::kNotRead ||
      read.status == ElementFileStatus::kNoElementSets) {
    host.ShowStatus(
        read.faults.empty() ? std::string(Tr("Проблемы с файлом")) : read.faults.front(), true);
    outcome.result =
        read.status == ElementFileStatus::kNotRead ? Result::kNotRead : Result::kNoUsableSet;
    return outcome;
  }
  if (read.sets.empty()) {
    host.ShowStatus(
        FillIn(Tr("В файле {file} нет ни одного годного набора элементов"), {{"file", sourcePath}}),
        true);
    ShowFaults(read, host);
    outcome.result = Result::kNoUsableSet;
    return outcome;
  }
  if (read.sets.size() > 1) {
    host.ShowStatus(FillIn(Tr("В файле {file} наборов элементов: {count}, а conv.dat "
                              "принимает один спутник. Трассу одного запишет velmora-cli track "
                              "{file} --satellite ИМЯ или НОМЕР; её файл и конвертируйте"),
                           {{"file", sourcePath}, {"count", std::to_string(read.sets.size())}}),
                    true);
    outcome.result = Result::kSeveralSets;
    return outcome;
  }
  return ConvertOneSet(read.sets.front(), read, folder, host, nowSeconds);
}

SourceConvertOutcome ConvertSourceFile(const std::string& sourcePath, const ProgramFolder& folder,
                                       JobHost& host, std::int64_t nowSeconds) {
  SourceConvertOutcome outcome;
  outcome.fromElements = RecognizeElementFile(sourcePath) != ElementFormat::kNone;
  if (outcome.fromElements) {
    outcome.elements = ConvertElementSets(sourcePath, folder, host, nowSeconds);
  } else {
    outcome.track = ConvertTrajectory(sourcePath, folder, host);
  }
  return outcome;
}

}  // namespace velmora

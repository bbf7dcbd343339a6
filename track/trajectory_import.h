// Source trajectory import: finds the records of a source ground-track text by the colons of
// their time stamps, checks the time step of the first two records, and writes conv.dat.
#pragma once

#include <cstddef>
#include <string>

#include "common/job_host.h"
#include "common/program_folder.h"
#include "track/source_records.h"

namespace velmora {

// What a conversion did.
struct ConvertOutcome {
  enum class Result {
    kWritten,           // conv.dat replaced by the records read (perhaps cut short, see below)
    kSourceUnreadable,  // the source could not be read: `reason` says why
    kSourceChanged,     // the source changed while it was read: nothing written from it
    kStepTooLarge,      // the first two records lie more than 11 seconds apart
    kNoRecords,         // the source holds no record
    kNotWritten,        // conv.dat could not be written: `reason` says why; the old one stays
  };
  Result result = Result::kNotWritten;
  std::size_t records = 0;  // the records written into conv.dat
  std::string reason;       // why the source was unreadable or conv.dat not written
  // Where a written track was cut short: the number of the faulty record (0 for a whole track),
  // and what was wrong with it.
  std::size_t stoppedAtRecord = 0;
  RecordResult stop;

  bool CutShort() const { return result == Result::kWritten && stoppedAtRecord != 0; }
};

// The status line that tells of a track cut short, such as "Чтение прервано на записи 3: ...".
std::string CutShortMessage(const ConvertOutcome& outcome);

// Converts the source file at `sourcePath` into conv.dat in the program folder, reporting through
// the host. conv.dat is replaced only by a complete new file; on every refusal or failure the
// previous one stays byte for byte.
ConvertOutcome ConvertTrajectory(const std::string& sourcePath, const ProgramFolder& folder,
                                 JobHost& host);

}  // namespace velmora

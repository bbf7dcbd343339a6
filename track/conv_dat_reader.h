// The reader of conv.dat behind LoadTrack: the file as a stream of numbers, nine to a point,
// whatever its columns and lines. A number ends at a blank, a tab, a comma or a line end (CR LF, LF
// or CR); any other byte belongs to the number. The reader takes the file a chunk at a time and
// puts only complete points into the table, so after a fault the table holds the points before
// the faulty one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/job_host.h"
#include "track/track_point.h"

namespace velmora {

class ConvDatReader {
 public:
  // At the end of the file the reader puts a blank behind the data, to end the last number.
  static constexpr std::size_t kSlack = 1;
  // The reader may look at this many bytes before the data, which must be readable.
  static constexpr std::size_t kLead = 16;
  // A longer text is not a number the import writes: it is reported, wherever it stands, and
  // never carried from one chunk to the next.
  static constexpr std::size_t kMaxNumberLength = 4096;

  // Appends to `table`, letting the host's events run after every 500th point.
  ConvDatReader(TrackTable& table, JobHost& host) : table_(table), host_(host) {}

  // Reads the numbers of bytes [data, data + size), which continue the bytes of the call before.
  // The kSlack bytes behind them must be writable, the kLead bytes before them readable. Unless
  // `atEnd`, the bytes behind the last separator may begin a number that goes on in the next chunk:
  // they are left unread, and `carried` gives their count; the next call must start with them.
  // False, with Error() set, at a fault.
  bool Read(char* data, std::size_t size, bool atEnd, std::size_t& carried);

  // Checks, at the end of the file, that no point was left half read.
  bool Finish();

  // "Ошибка в файле conv.dat, строка N: ..." after a fault.
  const std::string& Error() const { return error_; }

 private:
  const char* SkipSeparators(const char* p, const char* end);
  bool ReadZonedLine(const char*& p);
  bool TakeZonedLine(const char*& p, const char* end);
  bool ReadNumber(const char*& p);
  bool Store(double value, std::string_view text);
  bool Advance();
  bool Fail(std::int64_t line, const std::string& what);

  TrackTable& table_;
  JobHost& host_;
  const char* chunkEnd_ = nullptr;  // behind the last byte of the chunk being read
  TrackPoint* point_ = nullptr;     // the point being read, at the end of the table
  std::size_t numbersInPoint_ = 0;
  std::int64_t line_ = 1;
  std::int64_t pointLine_ = 1;  // the line where the point being read began
  bool afterCarriageReturn_ = false;
  bool fieldAwaited_ = true;  // a comma here would follow an empty field
  std::string error_;
  // The line of the last point, when it was read as the import writes it, in this chunk.
  const char* writtenLine_ = nullptr;
};

}  // namespace velmora

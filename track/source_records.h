// The records of a source ground-track text. A source is read up to its first carriage return;
// after its 100-character header every ":" opens a record, whose fields stand at fixed offsets
// from that colon, except the three numbers, which are found by their decimal points.
#pragma once

#include <cstddef>
#include <string_view>

#include "track/conv_dat_layout.h"
#include "track/track_point.h"

namespace velmora {

// Why a record could not be taken apart.
enum class RecordFault {
  kNone,
  kValueDoesNotFit,  // the record is kept with the fields set before the fault
  kNoDecimalPoint,   // the record has no position in the text and is dropped
};

struct RecordResult {
  RecordFault fault = RecordFault::kNone;
  const char* field = "";  // the field's name for the status box, marked for translation
};

// The two scan marks; they keep their values from one number and one record to the next.
struct SourceScanMarks {
  std::size_t lastBlank = 0;
  std::size_t lastPoint = 0;
};

// Finds the records of a text one after the other and takes each apart.
class SourceRecordScanner {
 public:
  // Characters 1 to 100 may hold a header and are never examined.
  static constexpr std::size_t kHeaderLength = 100;

  // With `quickWays` false every record is taken field by field through ParseNumber, and no
  // record has plain fields: the general way, which the quick ways must match (for the tests).
  explicit SourceRecordScanner(std::string_view text, bool quickWays = true)
      : text_(text), quickWays_(quickWays) {}

  // Finds the next record and sets its fields in `point`, which must hold zeros, in the order the
  // source is read; a field that fails leaves it and the fields after it at 0, and `result`
  // says why. False when the text holds no further record.
  bool Next(TrackPoint& point, RecordResult& result);

  // The fields of the record Next took last, as whole numbers and plain decimals, when all of
  // them were read on the quick ways and the record is whole; nullptr otherwise. The point of
  // such a record then lacks the values of its second and its three numbers, which
  // WithPlainValues gives: most records never need them.
  const PlainTrackFields* PlainFields() const { return plain_ ? &plainFields_ : nullptr; }

  // The last position looked at, counted from 1, and the length of the text: the progress.
  std::size_t Position() const { return position_; }
  std::size_t Length() const { return text_.size(); }

 private:
  std::string_view text_;
  SourceScanMarks marks_;
  PlainTrackFields plainFields_;
  bool plain_ = false;
  bool quickWays_ = true;
  std::size_t position_ = kHeaderLength;
};

}  // namespace velmora

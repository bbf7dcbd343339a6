// Element set files: the orbital element sets of a file, in whichever of the forms the public
// catalogues serve it, told by the text itself and never by the file's name: two-line element
// sets (TLE, two or three lines a set) or OMM messages as XML, KVN, JSON or CSV. Every set is
// read and checked on its own: a faulty set is reported with a Russian message naming the file,
// the line or the record and what is wrong, and the others are still read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/element_set.h"

namespace velmora {

enum class ElementFormat {
  kNone,  // not element sets: a ground track, say, or an empty file
  kTle,
  kOmmXml,
  kOmmKvn,
  kOmmJson,
  kOmmCsv,
};

struct ElementReadOptions {
  // Only the tests turn these off or on: the published verification set carries wrong
  // checksums on purpose, and the start, stop and step of each of its cases after column 69 of
  // line 2. The program always checks the checksum and refuses text after column 69.
  bool checkChecksums = true;
  bool textAfterColumn69 = false;
};

// One good set and where it stands in its file.
struct ReadElementSet {
  ElementSet elements;
  int line = 0;      // the line where the set begins, from 1; 0 for an XML or JSON record
  int record = 0;    // its place among the file's sets, faulty ones counted, from 1
  std::string text;  // the set as read: a TLE's lines, an OMM record's fields as KEY = value lines
};

enum class ElementFileStatus {
  kRead,           // the file holds element sets; `sets` has the good ones (perhaps none)
  kNotRead,        // the file could not be read (or is too large); `faults` says why
  kNoElementSets,  // the text is not element sets in any of the forms; `faults` says so
};

struct ElementSetsRead {
  ElementFileStatus status = ElementFileStatus::kNoElementSets;
  ElementFormat format = ElementFormat::kNone;
  std::vector<ReadElementSet> sets;  // in the file's order
  // One Russian message per faulty set, in the file's order, or one for the whole file (a file
  // that cannot be read, an XML or JSON text that does not parse), each naming the file.
  std::vector<std::string> faults;
};

// Files larger than this are refused before being read: well above what a catalogue serves for
// its whole catalogue in any form.
inline constexpr std::uint64_t kLargestElementFile = std::uint64_t{128} << 20;

// The form of the element sets a text holds, judged from its first 64 KiB: the markup, the first
// keyword or the CSV header of an OMM, or a first set shaped as a TLE (a name line allowed
// before it). kNone for anything else, a ground track among them.
ElementFormat RecognizeElementFormat(std::string_view text);

inline bool HoldsElementSets(std::string_view text) {
  return RecognizeElementFormat(text) != ElementFormat::kNone;
}

// The same for the file at `path`, reading no more than its first 64 KiB through the program's
// file reading (regular files only); kNone also when it cannot be read, which the reader of the
// file then reports.
ElementFormat RecognizeElementFile(const std::string& path);

// The element sets of a text; `fileName` is what the messages call the file.
ElementSetsRead ParseElementSets(std::string_view text, std::string_view fileName,
                                 const ElementReadOptions& options = {});

// The element sets of the file at `path`, which the messages name. Only a regular file of at
// most kLargestElementFile bytes is read, never past the size it had when opened.
ElementSetsRead ReadElementSetsFile(const std::string& path,
                                    const ElementReadOptions& options = {});

}  // namespace velmora

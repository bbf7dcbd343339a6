// OMM records: the fields of one orbit mean-elements message by their standard names, as any of
// its four forms (XML, KVN, JSON, CSV) gives them, turned into an element set and checked. The
// forms differ only in how they carry the names and values; every rule about the values is here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orbit/element_set_reader.h"

namespace velmora {

struct OmmField {
  std::string name;   // the standard name, "MEAN_MOTION"
  std::string value;  // its text, units dropped; an empty value counts as no field
  int line = 0;       // where it stands, from 1; 0 where the form has no lines
};

struct OmmRecord {
  std::vector<OmmField> fields;  // in the order the message gives them
  int record = 0;                // its place among the file's messages, from 1
  int line = 0;                  // where it begins, from 1; 0 where the form has no lines
  std::string fault;             // a whole message, when the form itself found the record faulty
};

// Adds the record's set to the result, or the message of its first fault: a missing field, a
// value that is not one, a value out of its range, an element theory other than SGP4.
void TakeOmmRecord(const OmmRecord& record, std::string_view fileName, ElementSetsRead& result);

}  // namespace velmora

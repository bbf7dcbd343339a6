// The pass table as one JSON document: an array with one object per pass, its members the
// columns of PassColumns() in their order; numbers are numbers, times and names strings.
#pragma once

#include <string>
#include <vector>

#include "cli/pass_columns.h"

namespace velmora {

// The document, indented by two blanks, with a line feed at its end.
std::string PassJsonText(const std::vector<PassRow>& rows);

// The same document made a part at a time, as the rows come: the texts of Rows and End, in
// order, are the text PassJsonText gives for all of the rows.
class PassJsonWriter {
 public:
  std::string Rows(const std::vector<PassRow>& rows);
  std::string End() const;

 private:
  bool anyRow_ = false;
};

}  // namespace velmora

// The four forms of OMM files that the catalogues serve, each told by its start and read into
// OMM records (orbit/omm_record), one a message:
// - XML: an `ndm` document of `omm` elements, or one `omm` element (pugixml);
// - KVN: "KEYWORD = value [unit]" lines, each message opened by CCSDS_OMM_VERS;
// - JSON: an array of objects, or one object, of the standard names (nlohmann-json);
// - CSV: a header row of the standard names, then one row a message (RFC 4180 quoting).
#pragma once

#include <string_view>

#include "orbit/element_set_reader.h"

namespace velmora {

// Whether the text (blanks and line ends before it aside) starts as the form does: the root
// element `ndm` or `omm`; the keyword CCSDS_OMM_VERS (COMMENT lines allowed before it); "[" and
// "{" or "{" and a name; a header row that names EPOCH and MEAN_MOTION.
bool StartsWithOmmXml(std::string_view text);
bool StartsWithOmmKvn(std::string_view text);
bool StartsWithOmmJson(std::string_view text);
bool StartsWithOmmCsv(std::string_view text);

// Read the messages of a text of the form into `result`.
void ReadOmmXml(std::string_view text, std::string_view fileName, ElementSetsRead& result);
void ReadOmmKvn(std::string_view text, std::string_view fileName, ElementSetsRead& result);
void ReadOmmJson(std::string_view text, std::string_view fileName, ElementSetsRead& result);
void ReadOmmCsv(std::string_view text, std::string_view fileName, ElementSetsRead& result);

}  // namespace velmora

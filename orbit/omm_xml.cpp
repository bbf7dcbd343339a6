// OMM files as XML, read with pugixml: every `omm` element is a message, and each element of it
// that holds text is a field by its name (any namespace prefix dropped). pugixml reads no DTD and
// expands no entity of a document's own, so no file can make it fetch or grow anything.
#include <pugixml.hpp>
#include <string>

#include "common/translation.h"
#include "orbit/element_values.h"
#include "orbit/omm_forms.h"
#include "orbit/omm_record.h"

namespace velmora {
namespace {

std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsMessage(std::string_view name) { return LocalName(name) == "omm"; }

// The name of the first element of the text, past the declaration, comments and a DOCTYPE.
std::string_view RootName(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t\r\n");
  while (at != std::string_view::npos && text.substr(at, 1) == "<") {
    const std::string_view rest = text.substr(at);
    std::string_view close;
    if (rest.substr(0, 4) == "<!--") {
      close = "-->";
    } else if (rest.substr(0, 2) == "<?") {
      close = "?>";
    } else if (rest.substr(0, 2) == "<!") {
      close = ">";
    } else {
      const std::size_t end = rest.find_first_of(" \t\r\n/>", 1);
      return rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    }
    const std::size_t end = text.find(close, at);
    if (end == std::string_view::npos) return {};
    at = text.find_first_not_of(" \t\r\n", end + close.size());
  }
  return {};
}

// Collects the fields of one message, walking its elements without recursion.
class FieldCollector : public pugi::xml_tree_walker {
 public:
  explicit FieldCollector(OmmRecord& record) : record_(record) {}

  bool for_each(pugi::xml_node& node) override {
    if (node.type() != pugi::node_element || node.find_child([](const pugi::xml_node& child) {
          return child.type() == pugi::node_element;
        })) {
      return true;
    }
    record_.fields.push_back(
        {std::string(LocalName(node.name())), std::string(TrimBlanks(node.text().get())), 0});
    return true;
  }

 private:
  OmmRecord& record_;
};

// Where in the text an offset lies, counted in lines from 1.
int LineAt(std::string_view text, std::ptrdiff_t offset) {
  int line = 1;
  for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i) {
    if (text[i] == '\n') ++line;
  }
  return line;
}

const char* ParseFaultText(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_out_of_memory:
      return Tr("не хватает памяти");
    case pugi::status_end_element_mismatch:
    case pugi::status_bad_end_element:
      return Tr("закрывающий тег не тот, что открыт");
    case pugi::status_bad_attribute:
      return Tr("неверный атрибут");
    case pugi::status_bad_start_element:
      return Tr("неверный открывающий тег");
    default:
      return Tr("нарушена разметка");
  }
}

}  // namespace

bool StartsWithOmmXml(std::string_view text) {
  const std::string_view root = LocalName(RootName(text));
  return root == "ndm" || root == "omm";
}

void ReadOmmXml(std::string_view text, std::string_view fileName, ElementSetsRead& result) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    result.faults.push_back(AtLine(fileName, LineAt(text, parsed.offset),
                                   FillIn(Tr("текст XML нарушен: {why}; файл не прочитан"),
                                          {{"why", ParseFaultText(parsed.status)}})));
    return;
  }
  const pugi::xml_node root = document.document_element();
  int count = 0;
  auto take = [&](pugi::xml_node message) {
    OmmRecord record{{}, ++count, 0, {}};
    FieldCollector collector(record);
    message.traverse(collector);
    TakeOmmRecord(record, fileName, result);
  };
  if (IsMessage(root.name())) {
    take(root);
    return;
  }
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && IsMessage(child.name())) take(child);
  }
}

}  // namespace velmora

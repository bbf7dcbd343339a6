// OMM files as JSON, read with nlohmann-json's event parser: an array of objects, or one object,
// each a message whose members are the fields by their standard names. The events give a
// number's text as written, so that it is read as the same decimal as in the other forms, and
// no tree is built, so that no nesting can take the stack.
#include <nlohmann/json.hpp>
#include <string>

#include "common/translation.h"
#include "orbit/element_values.h"
#include "orbit/omm_forms.h"
#include "orbit/omm_record.h"

namespace velmora {
namespace {

class MessageEvents : public nlohmann::json_sax<nlohmann::json> {
 public:
  MessageEvents(std::string_view fileName, ElementSetsRead& result)
      : fileName_(fileName), result_(result) {}

  // The message of a text that is not JSON, or empty.
  const std::string& SyntaxFault() const { return syntaxFault_; }

  bool null() override { return Value({}); }
  bool boolean(bool) override { return Other(); }
  bool number_integer(number_integer_t value) override { return Value(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Value(std::to_string(value)); }
  bool number_float(number_float_t, const string_t& text) override { return Value(text); }
  bool string(string_t& text) override { return Value(text); }
  bool binary(binary_t&) override { return Other(); }

  bool start_object(std::size_t) override {
    if (depth_ == 0 || (depth_ == 1 && inArray_)) {
      record_ = OmmRecord{{}, ++count_, 0, {}};
      inMessage_ = true;
    } else {
      Other();
    }
    ++depth_;
    return true;
  }

  bool end_object() override {
    --depth_;
    if (inMessage_ && depth_ == (inArray_ ? 1 : 0)) {
      TakeOmmRecord(record_, fileName_, result_);
      inMessage_ = false;
    }
    return true;
  }

  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      inArray_ = true;
    } else {
      Other();
    }
    ++depth_;
    return true;
  }

  bool end_array() override {
    --depth_;
    return true;
  }

  bool key(string_t& name) override {
    key_ = name;
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    syntaxFault_ =
        FillIn(Tr("Файл {file}: текст JSON нарушен у знака {position}; файл не прочитан"),
               {{"file", fileName_}, {"position", std::to_string(position)}});
    return false;
  }

 private:
  bool InMessageMember() const { return inMessage_ && depth_ == (inArray_ ? 2 : 1); }

  bool Value(std::string text) {
    if (InMessageMember()) {
      record_.fields.push_back({key_, std::move(text), 0});
    } else if (!inMessage_ && depth_ <= 1) {
      ++count_;
      result_.faults.push_back(AtRecord(fileName_, count_, Tr("не объект с полями сообщения")));
    }
    return true;
  }

  // A value that no field takes: an array or object inside a message, true or false.
  bool Other() {
    if (InMessageMember() && record_.fault.empty()) {
      record_.fault = AtRecord(fileName_, record_.record,
                               FillIn(Tr("поле {field} — не число и не текст"), {{"field", key_}}));
    } else if (!inMessage_ && depth_ <= 1) {
      ++count_;
      result_.faults.push_back(AtRecord(fileName_, count_, Tr("не объект с полями сообщения")));
    }
    return true;
  }

  std::string_view fileName_;
  ElementSetsRead& result_;
  OmmRecord record_;
  std::string key_;
  std::string syntaxFault_;
  int depth_ = 0;
  int count_ = 0;
  bool inArray_ = false;
  bool inMessage_ = false;
};

}  // namespace

bool StartsWithOmmJson(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find_first_not_of(" \t\r\n", first + 1);
  if (second == std::string_view::npos) return false;
  return (text[first] == '[' && text[second] == '{') || (text[first] == '{' && text[second] == '"');
}

void ReadOmmJson(std::string_view text, std::string_view fileName, ElementSetsRead& result) {
  MessageEvents events(fileName, result);
  nlohmann::json::sax_parse(text.begin(), text.end(), &events);
  if (!events.SyntaxFault().empty()) {
    // A text cut or broken anywhere leaves no message to trust.
    result.sets.clear();
    result.faults.assign(1, events.SyntaxFault());
  }
}

}  // namespace velmora

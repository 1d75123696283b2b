#include "core/text/json_input.h"

#include <vector>

namespace quelta {
namespace {

struct Refusal {
  JsonInputError error;
};

// Whether no container of the text is nested deeper or holds more members than the limits allow, judged
// by its brackets, commas and quotes alone. Over the part of a text the parser reads before it stops, this
// counts what the parser's own count finds (and perhaps more after where it stops), so a text judged
// within the limits is never refused for them and may go to the plain parser, which builds the value
// faster than the one that counts as it goes.
bool withinLimits(std::string_view text, JsonInputLimits limits) {
  std::vector<int> members;  // per open container: keys so far, -1 for arrays
  bool keyNext = false;      // after "{" or an object's ",": the next text is a key
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"':
        if (keyNext && limits.maxObjectMembers >= 0 && ++members.back() > limits.maxObjectMembers)
          return false;
        keyNext = false;
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\')
            ++i;
        break;
      case '{':
      case '[':
        if (int(members.size()) >= limits.maxDepth)
          return false;
        members.push_back(text[i] == '{' ? 0 : -1);
        keyNext = text[i] == '{';
        break;
      case '}':
      case ']':
        if (members.empty())
          return false;
        members.pop_back();
        keyNext = false;
        break;
      case ',':
        keyNext = !members.empty() && members.back() >= 0;
        break;
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        break;
      default:
        keyNext = false;
        break;
    }
  }
  return true;
}

}  // namespace

template <typename Json>
std::expected<Json, JsonInputError> parseJsonInput(std::string_view utf8, JsonInputLimits limits) {
  using Kind = JsonInputError::Kind;
  // The parser takes a NUL byte for the end of its input and would ignore what follows. JSON holds none
  // outside its escapes, so one is text that is not JSON.
  if (utf8.find('\0') != std::string_view::npos)
    return std::unexpected(JsonInputError{Kind::notJson, "a NUL byte in the text"});

  if (withinLimits(utf8, limits)) {
    try {
      return Json::parse(utf8.begin(), utf8.end());
    } catch (const nlohmann::json::exception& error) {
      return std::unexpected(JsonInputError{Kind::notJson, error.what()});
    }
  }

  std::vector<int> members;  // per open container: members so far, -1 for arrays
  const auto limitShape = [&](int depth, typename Json::parse_event_t event, Json&) {
    using Event = typename Json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // `depth` counts the containers around this one.
        if (depth >= limits.maxDepth)
          throw Refusal{{Kind::tooDeep, "nested deeper than " + std::to_string(limits.maxDepth)}};
        members.push_back(event == Event::object_start ? 0 : -1);
        break;
      case Event::object_end:
      case Event::array_end:
        members.pop_back();
        break;
      case Event::key:
        if (limits.maxObjectMembers >= 0 && ++members.back() > limits.maxObjectMembers)
          throw Refusal{{Kind::tooManyMembers,
                         "an object with more than " + std::to_string(limits.maxObjectMembers) + " members"}};
        break;
      case Event::value:
        break;
    }
    return true;
  };
  try {
    return Json::parse(utf8.begin(), utf8.end(), limitShape);
  } catch (const Refusal& refusal) {
    return std::unexpected(refusal.error);
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(JsonInputError{Kind::notJson, error.what()});
  }
}

template std::expected<nlohmann::json, JsonInputError> parseJsonInput<nlohmann::json>(std::string_view,
                                                                                      JsonInputLimits);
template std::expected<nlohmann::ordered_json, JsonInputError> parseJsonInput<nlohmann::ordered_json>(
    std::string_view, JsonInputLimits);

}  // namespace quelta

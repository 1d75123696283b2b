#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace quelta {

// Every reader and writer of JSON values descends recursively (a copy of a value too), so a text nested
// deeper than this many arrays and objects is refused while it is parsed, before it is built, wherever it
// comes from outside: the network, another device, a store. Real documents stay far below it.
inline constexpr int kMaxJsonNesting = 512;

struct JsonInputLimits {
  int maxDepth = kMaxJsonNesting;
  // Members of one object; negative for no limit.
  int maxObjectMembers = -1;
};

struct JsonInputError {
  enum class Kind {
    notJson,         // not exactly one JSON value with white space around it
    tooDeep,         // nested deeper than the limit
    tooManyMembers,  // an object with more members than the limit
  };
  Kind kind = Kind::notJson;
  std::string message;  // for logs: what the parser refused
};

// Parses text from outside as one JSON value. Parsing stops at the first container over the limits, so a
// refused text costs no more than the part of it that was read; anything but white space after the value
// (a NUL byte included) makes the text unreadable.
template <typename Json>
std::expected<Json, JsonInputError> parseJsonInput(std::string_view utf8, JsonInputLimits limits = {});

extern template std::expected<nlohmann::json, JsonInputError> parseJsonInput<nlohmann::json>(std::string_view,
                                                                                             JsonInputLimits);
extern template std::expected<nlohmann::ordered_json, JsonInputError> parseJsonInput<nlohmann::ordered_json>(
    std::string_view, JsonInputLimits);

}  // namespace quelta

#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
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
  // Bytes of memory the built value may take, as jsonBuiltBytes estimates them; negative for no limit.
  std::int64_t maxBuiltBytes = -1;
};

// What the value of a text takes in memory once built, estimated from its brackets, quotes, colons and
// commas alone, the way the library lays values out: a node for every value (twice that in an array, which
// grows by doubling), a tree node and a key for every member, a block of the heap for every object, array
// and text. Repeated keys are counted each time; text that is not JSON counts for what its JSON-like parts
// would take.
std::int64_t jsonBuiltBytes(std::string_view utf8);

// What a text of `textBytes` from outside may build. Rows of real data build five to eight times their
// text; texts shaped to cost the most per byte (`[{},{},…]`, `["","",…]`, `[0,0,…]`) sixteen to thirty-two
// times, and a value that large is refused before any of it is built. Small texts may build up to a floor.
inline constexpr std::int64_t kJsonBuiltBytesPerTextByte = 12;
inline constexpr std::int64_t kJsonBuiltBytesFloor = 4 * 1024 * 1024;
inline std::int64_t jsonBuildBudget(std::size_t textBytes) {
  const auto proportional = std::int64_t(textBytes) * kJsonBuiltBytesPerTextByte;
  return proportional > kJsonBuiltBytesFloor ? proportional : kJsonBuiltBytesFloor;
}

struct JsonInputError {
  enum class Kind {
    notJson,         // not exactly one JSON value with white space around it
    tooDeep,         // nested deeper than the limit
    tooManyMembers,  // an object with more members than the limit
    tooLarge,        // its value would take more memory than the limit
  };
  Kind kind = Kind::notJson;
  std::string message;  // for logs: what the parser refused
};

// Parses text from outside as one JSON value. Parsing stops at the first container over the limits, so a
// refused text costs no more than the part of it that was read; a text whose value would take more than
// `maxBuiltBytes` is refused before anything is built. Anything but white space after the value (a NUL
// byte included) makes the text unreadable.
template <typename Json>
std::expected<Json, JsonInputError> parseJsonInput(std::string_view utf8, JsonInputLimits limits = {});

extern template std::expected<nlohmann::json, JsonInputError> parseJsonInput<nlohmann::json>(std::string_view,
                                                                                             JsonInputLimits);
extern template std::expected<nlohmann::ordered_json, JsonInputError> parseJsonInput<nlohmann::ordered_json>(
    std::string_view, JsonInputLimits);

}  // namespace quelta

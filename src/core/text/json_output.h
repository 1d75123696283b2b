#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quelta {

// The text `value.dump()` gives, byte for byte, and the same exception where it throws (a text that is not
// UTF-8), written in runs instead of character by character. For the large payloads of sync.
template <typename Json>
std::string dumpJson(const Json& value);

extern template std::string dumpJson<nlohmann::json>(const nlohmann::json&);
extern template std::string dumpJson<nlohmann::ordered_json>(const nlohmann::ordered_json&);

// Appends a UTF-8 text as `dump()` writes a string value, quotes included; false, with part of it appended,
// at a text that is not UTF-8.
bool appendJsonString(std::string& out, std::string_view text);

}  // namespace quelta

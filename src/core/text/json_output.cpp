/*
 * Turns a JSON value into compact text by appending to one string: dumpJson starts it, write
 * recurses through objects and arrays, and appendJsonString handles keys and string values. A
 * false result means some text is not valid UTF-8. It passes straight up through the recursion,
 * and dumpJson then drops the partial output and lets the library report the error.
 */
#include "core/text/json_output.h"

#include "core/text/json_scan.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace quelta {

bool appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  const char* at = text.data();
  const char* const end = at + text.size();
  // Each turn copies a plain run, possibly empty, then handles the one character that stopped it:
  // for `a"b` it appends a, then the escaped quote, then b. An empty text leaves at once with just
  // its two quotes.
  for (;;) {
    const char* run = at;
    at = json_scan::plainRunEnd(at, end);
    out.append(run, size_t(at - run));
    if (at == end)
      break;
    const auto c = static_cast<unsigned char>(*at);
    if (c >= 0x80) {
      const size_t length =
          json_scan::utf8SequenceLength(reinterpret_cast<const unsigned char*>(at), size_t(end - at));
      if (length == 0)
        return false;
      out.append(at, length);
      at += length;
      continue;
    }
    ++at;
    json_scan::appendEscape(out, c);
  }
  out.push_back('"');
  return true;
}

namespace {

template <typename Int>
void writeInteger(std::string& out, Int value) {
  // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
  // room and ec needs no check.
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, size_t(end - digits));
}

template <typename Json>
bool write(std::string& out, const Json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first)
          out.push_back(',');
        first = false;
        if (!appendJsonString(out, key))
          return false;
        out.push_back(':');
        if (!write(out, member))
          return false;
      }
      out.push_back('}');
      return true;
    }
    case nlohmann::json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Json& item : value) {
        if (!first)
          out.push_back(',');
        first = false;
        if (!write(out, item))
          return false;
      }
      out.push_back(']');
      return true;
    }
    case nlohmann::json::value_t::string:
      return appendJsonString(out, value.template get_ref<const typename Json::string_t&>());
    case nlohmann::json::value_t::boolean:
      out += value.template get<bool>() ? "true" : "false";
      return true;
    case nlohmann::json::value_t::number_integer:
      writeInteger(out, value.template get<typename Json::number_integer_t>());
      return true;
    case nlohmann::json::value_t::number_unsigned:
      writeInteger(out, value.template get<typename Json::number_unsigned_t>());
      return true;
    case nlohmann::json::value_t::null:
      out += "null";
      return true;
    default:
      // Doubles, binary and discarded values: rare here, written by the general writer itself.
      out += value.dump();
      return true;
  }
}

}  // namespace

template <typename Json>
std::string dumpJson(const Json& value) {
  std::string out;
  if (!write(out, value))
    return value.dump();  // throws as it does for a text that is not UTF-8
  return out;
}

// The template bodies live here, so another Json type needs an instantiation here and its extern
// line in the header.
template std::string dumpJson<nlohmann::json>(const nlohmann::json&);
template std::string dumpJson<nlohmann::ordered_json>(const nlohmann::ordered_json&);

}  // namespace quelta

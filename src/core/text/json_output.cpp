#include "core/text/json_output.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace quelta {
namespace {

// Printable ASCII but the quote and the backslash in all eight bytes: written as they are.
bool plainWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t other = ((word - kOnes * 0x20) & ~word & kHighs) | (word & kHighs) |
                              hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\'));
  return other == 0;
}

// The length of the well-formed UTF-8 sequence at `p` that starts with a byte of 0x80 or above; 0 when
// there is none.
size_t sequenceLength(const unsigned char* p, size_t left) {
  const unsigned char lead = p[0];
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (length == 0 || left < length)
    return 0;
  for (size_t i = 1; i < length; ++i)
    if ((p[i] & 0xC0) != 0x80)
      return 0;
  if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F) || (lead == 0xF0 && p[1] < 0x90) ||
      (lead == 0xF4 && p[1] > 0x8F))
    return 0;
  return length;
}

// False at a text that is not UTF-8, which the general writer refuses with its own exception.
bool writeString(std::string& out, const std::string& text) {
  out.push_back('"');
  const char* at = text.data();
  const char* const end = at + text.size();
  for (;;) {
    const char* run = at;
    while (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      if (!plainWord(word))
        break;
      at += 8;
    }
    while (at != end) {
      const auto c = static_cast<unsigned char>(*at);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
        break;
      ++at;
    }
    out.append(run, size_t(at - run));
    if (at == end)
      break;
    const auto c = static_cast<unsigned char>(*at);
    if (c >= 0x80) {
      const size_t length = sequenceLength(reinterpret_cast<const unsigned char*>(at), size_t(end - at));
      if (length == 0)
        return false;
      out.append(at, length);
      at += length;
      continue;
    }
    ++at;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default: {
        constexpr char kHex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escaped, sizeof escaped);
        break;
      }
    }
  }
  out.push_back('"');
  return true;
}

template <typename Int>
void writeInteger(std::string& out, Int value) {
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
        if (!writeString(out, key))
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
      return writeString(out, value.template get_ref<const typename Json::string_t&>());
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

template std::string dumpJson<nlohmann::json>(const nlohmann::json&);
template std::string dumpJson<nlohmann::ordered_json>(const nlohmann::ordered_json&);

}  // namespace quelta

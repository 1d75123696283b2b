#pragma once

// Byte-level pieces the JSON reader, the page splitter and the writers share: the plain runs a string is
// copied in, the UTF-8 sequences checked as the general parser checks them, numbers as the strict reader
// takes them, and the escapes of the bytes JSON will not take bare.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace quelta::json_scan {

// Printable ASCII but the quote and the backslash in all eight bytes: copied as they are.
inline bool plainWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t other = ((word - kOnes * 0x20) & ~word & kHighs) | (word & kHighs) |
                              hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\'));
  return other == 0;
}

// The end of the run of plain characters that starts at `at`, eight bytes at a time where it can.
inline const char* plainRunEnd(const char* at, const char* end) {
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
  return at;
}

// The length of the well-formed UTF-8 sequence at `p` that starts with a byte of 0x80 or above; 0 when
// there is none (overlong forms, surrogates and code points past U+10FFFF included).
inline std::size_t utf8SequenceLength(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (length == 0 || left < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((p[i] & 0xC0) != 0x80)
      return 0;
  if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F) || (lead == 0xF0 && p[1] < 0x90) ||
      (lead == 0xF4 && p[1] > 0x8F))
    return 0;
  return length;
}

// A number read at `at` as the strict reader takes it: an integer that fits is unsigned when not negative
// and signed otherwise; anything with a fraction or an exponent is a finite double. Empty when the text
// there is no such number (an integer out of range included, which the general parser reads as a double)
// or is followed by something no number may be followed by (a digit after a leading zero, a letter).
struct Number {
  enum class Kind { signedInteger, unsignedInteger, real };
  Kind kind = Kind::real;
  std::int64_t signedValue = 0;
  std::uint64_t unsignedValue = 0;
  double realValue = 0;
  const char* end = nullptr;
};

inline std::optional<Number> readNumber(const char* at, const char* end) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto digits = [&] {
    while (at != end && digit(*at))
      ++at;
  };
  const char* start = at;
  const bool negative = at != end && *at == '-';
  if (negative)
    ++at;
  if (at == end || !digit(*at))
    return std::nullopt;
  if (*at == '0')
    ++at;
  else
    digits();
  bool integer = true;
  if (at != end && *at == '.') {
    integer = false;
    ++at;
    if (at == end || !digit(*at))
      return std::nullopt;
    digits();
  }
  if (at != end && (*at == 'e' || *at == 'E')) {
    integer = false;
    ++at;
    if (at != end && (*at == '+' || *at == '-'))
      ++at;
    if (at == end || !digit(*at))
      return std::nullopt;
    digits();
  }
  if (at != end && std::string_view(",}] \n\r\t").find(*at) == std::string_view::npos)
    return std::nullopt;
  Number number;
  number.end = at;
  std::from_chars_result read;
  if (integer && negative) {
    number.kind = Number::Kind::signedInteger;
    read = std::from_chars(start, at, number.signedValue);
  } else if (integer) {
    number.kind = Number::Kind::unsignedInteger;
    read = std::from_chars(start, at, number.unsignedValue);
  } else {
    read = std::from_chars(start, at, number.realValue);
    if (read.ec == std::errc() && !std::isfinite(number.realValue))
      return std::nullopt;
  }
  if (read.ec != std::errc() || read.ptr != at)
    return std::nullopt;
  return number;
}

// The escape of a quote, a backslash or a control byte (below 0x20), in the short form where JSON has one.
inline void appendEscape(std::string& out, unsigned char c) {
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
    }
  }
}

}  // namespace quelta::json_scan

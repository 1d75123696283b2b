/*
 * Turns JSON trees and numbers into text, in two forms. appendJson and appendPlainText walk a tree
 * recursively and append to one string owned by the caller; the first gives the stored form, the
 * second a readable one without quotes or escapes. Both leave the layout of doubles to
 * appendDouble. A number kept as text travels through the tree as a binary value with its own
 * subtype: appendJson puts its bytes back, while appendPlainText first takes its value with
 * numberTextValue. Strings inside a tree are UTF-8, so toStdString and toQString convert at the
 * border to Qt.
 */
#include "features/knowledge_base/models/json_text.h"

#include "core/text/json_scan.h"

#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

void appendString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    // Compared as unsigned: where char is signed, the bytes of a multi-byte UTF-8 character are
    // negative and would pass for control characters. They are copied as they are.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '"' || c == '\\') {
      json_scan::appendEscape(out, byte);
    } else {
      out += c;
    }
  }
  out += '"';
}

// Strings stay unquoted at every depth, so {"a":[1,"x"]} gives {a: [1, x]}. The result is for
// reading and cannot be parsed back.
void appendPlainText(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      out += value.get_ref<const std::string&>();
      break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) {
          out += ", ";
        }
        first = false;
        appendPlainText(out, element);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, element] : value.items()) {
        if (!first) {
          out += ", ";
        }
        first = false;
        out += key;
        out += ": ";
        appendPlainText(out, element);
      }
      out += '}';
      break;
    }
    case Json::value_t::binary:
      if (isNumberText(value)) {
        // Goes through the value, not the kept text: 1.50 shows as 1.5 and 1e2 as 100.0.
        appendDouble(out, numberTextValue(numberText(value)));
      } else {
        appendJson(out, value);
      }
      break;
    default:
      appendJson(out, value);
  }
}

}  // namespace

std::string toStdString(QStringView text) {
  // Straight into the string, without the intermediate byte array of QString::toStdString.
  QStringEncoder encoder(QStringEncoder::Utf8);
  std::string out;
  // requiredSpace is an upper bound, so the string is made large enough first and cut to the bytes
  // really written below. Without that cut it would end in surplus zero bytes.
  out.resize(static_cast<size_t>(encoder.requiredSpace(text.size())));
  char* end = encoder.appendToBuffer(out.data(), text);
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
}

Json numberTextJson(std::string_view text) {
  return Json::binary(Json::binary_t::container_type(text.begin(), text.end()), kNumberTextSubtype);
}

// The subtype is what tells a number's text from other binary data, which has no JSON form.
bool isNumberText(const Json& value) {
  return value.is_binary() && value.get_binary().has_subtype() &&
         value.get_binary().subtype() == kNumberTextSubtype;
}

// Call it only after isNumberText: get_binary throws for a value of another type. The view points
// into the value's own bytes, so it must not outlive the value or a change to it.
std::string_view numberText(const Json& value) {
  const auto& bytes = value.get_binary();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// from_chars gives the value in the normal case. On a range error it leaves value untouched and
// does not tell overflow from underflow, so the text itself is examined to choose between infinity
// and zero.
double numberTextValue(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range one way or the other: the position of the first significant digit against the
    // point, moved by the exponent, tells which.
    const std::string_view digits = text.substr(negative ? 1 : 0);
    const size_t ePos = digits.find_first_of("eE");
    const std::string_view mantissa = digits.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
      std::string_view e = digits.substr(ePos + 1);
      const bool minus = !e.empty() && e.front() == '-';
      if (!e.empty() && (e.front() == '+' || e.front() == '-')) {
        e.remove_prefix(1);
      }
      for (const char c : e) {
        // The cap keeps a very long exponent from overflowing the integer.
        exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
      }
      exponent = minus ? -exponent : exponent;
    }
    // A mantissa without a point has it after its last digit.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_not_of("0.");
    // Counts the first significant digit's place from the point: 1 for "1", 3 for "123.4", 0 for
    // "0.5" and -2 for "0.001". With the exponent added, "1e400" gives 401 and becomes infinite,
    // while "0.001e-400" gives -402 and becomes zero.
    const long long position = first == std::string_view::npos ? 0
                               : first < point                 ? static_cast<long long>(point - first)
                                                               : -static_cast<long long>(first - point) + 1;
    value = position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) {
      value = -value;
    }
  }
  // Only a text written as a whole number loses the sign of its zero: "-0" gives 0.0, but "-0.0"
  // and "-0e1" stay negative.
  if (value == 0.0 && text.find_first_of(".eE") == std::string_view::npos) {
    value = 0.0;
  }
  return value;
}

double finiteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

void appendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0.0) {
    // The sign is written out because -0.0 compares equal to 0.0 and would otherwise be lost on
    // reading back.
    out += std::signbit(value) ? "-0.0" : "0.0";
    return;
  }
  // Shortest round-trip digits in scientific form, then laid out the way ECMAScript prints numbers.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  // Splits the text into bare digits and an exponent: 160 arrives as "1.6e+02" and gives the
  // digits "16" and the exponent 2.
  const size_t ePos = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, ePos)) {
    if (c != '.') {
      digits += c;
    }
  }
  int exponent = 0;
  const std::string_view expText = text.substr(ePos + 1);
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
  std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(),
                  exponent);
  // k is the number of digits and n the place of the decimal point counted from the first digit:
  // 160 has k = 2 and n = 3.
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;
  if (k <= n && n <= 21) {
    // Whole number: "16" with n = 3 gets one zero and ".0", giving 160.0.
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: "15" with n = 1 gives 1.5.
    out.append(digits, 0, static_cast<size_t>(n));
    out += '.';
    out.append(digits, static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    // A small fraction: "5" with n = -1 gets one zero after the point, giving 0.05.
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
    // Too large or too small for plain digits: 1e21 has n = 22 and gives 1e+21, and 1.5e-7 has n =
    // -6 and gives 1.5e-7.
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += n - 1 < 0 ? '-' : '+';
    out += std::to_string(std::abs(n - 1));
  }
}

QString doubleText(double value) {
  std::string out;
  appendDouble(out, value);
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

void appendJson(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::binary:
      if (isNumberText(value)) {
        // The bytes go out unquoted and unchecked, so they must already be valid JSON number text.
        out += numberText(value);
      } else {
        out += "null";
      }
      break;
    case Json::value_t::null:
    case Json::value_t::discarded:
      out += "null";
      break;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
      // Unsigned values have their own case, as those above the signed 64-bit range would come out
      // negative through the one above.
      out += std::to_string(value.get<std::uint64_t>());
      break;
    case Json::value_t::number_float:
      appendDouble(out, value.get<double>());
      break;
    case Json::value_t::string:
      appendString(out, value.get_ref<const std::string&>());
      break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) {
          out += ',';
        }
        first = false;
        appendJson(out, element);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, element] : value.items()) {
        if (!first) {
          out += ',';
        }
        first = false;
        appendString(out, key);
        out += ':';
        appendJson(out, element);
      }
      out += '}';
      break;
    }
  }
}

std::string writeJson(const Json& value) {
  std::string out;
  appendJson(out, value);
  return out;
}

QString plainTextOfJson(const Json& value) {
  std::string out;
  appendPlainText(out, value);
  return toQString(out);
}

}  // namespace quelta

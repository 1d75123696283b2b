#include "features/knowledge_base/models/json_text.h"

#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

void appendString(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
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
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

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
    default:
      appendJson(out, value);
  }
}

}  // namespace

std::string toStdString(QStringView text) {
  // Straight into the string, without the intermediate byte array of QString::toStdString.
  QStringEncoder encoder(QStringEncoder::Utf8);
  std::string out;
  out.resize(static_cast<size_t>(encoder.requiredSpace(text.size())));
  char* end = encoder.appendToBuffer(out.data(), text);
  out.resize(static_cast<size_t>(end - out.data()));
  return out;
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
  const size_t ePos = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, ePos)) {
    if (c != '.') {
      digits += c;
    }
  }
  int exponent = 0;
  const std::string_view expText = text.substr(ePos + 1);
  std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(),
                  exponent);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<size_t>(n));
    out += '.';
    out.append(digits, static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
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
    case Json::value_t::null:
    case Json::value_t::discarded:
    case Json::value_t::binary:
      out += "null";
      break;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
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

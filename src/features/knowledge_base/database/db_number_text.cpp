/*
 * Turns the stored value of a number cell into display text, and typed text back into a value.
 * Formatting writes integers as plain digits and passes floating-point numbers to one routine that
 * picks fixed or exponent notation by magnitude. Parsing tries a decimal integer, then
 * hexadecimal, then floating point, and moves on when a pattern matches but its number does not
 * fit. Floating-point text goes through the charconv functions both ways, so the decimal separator
 * is a point whatever the locale.
 */
#include "features/knowledge_base/database/db_number_text.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace quelta::DbNumberText {

namespace {

// The shortest round-trip digits and the decimal exponent of the first one: 123.5 gives "1235" and 2.
std::pair<std::string, int> shortestDigits(double magnitude) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string text(buffer, result.ptr);
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') {
      digits += c;
    }
  }
  // At least one digit stays, so the caller can take a leading digit without a check.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  // std::stoi accepts the sign and the leading zero of the exponent: "+02" gives 2 and "-07" gives
  // -7.
  return {digits, std::stoi(text.substr(e + 1))};
}

}  // namespace

QString formatDouble(double value) {
  if (std::isnan(value)) {
    return QStringLiteral("NaN");
  }
  if (std::isinf(value)) {
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  // Zero is below the fixed-notation range, so without this branch it would come out in exponent
  // form.
  if (magnitude == 0.0) {
    return negative ? QStringLiteral("-0.0") : QStringLiteral("0.0");
  }
  auto [digits, exponent] = shortestDigits(magnitude);
  std::string out = negative ? "-" : "";
  if (magnitude >= 1e-6 && magnitude < 1e21) {
    const int n = int(digits.size());
    // The exponent belongs to the first digit. 0.00123 has digits "123" and exponent -3, so two
    // zeros follow the point; 1200 has "12" and 3, so 3 + 1 - 2 = 2 zeros are appended, giving
    // "1200.0"; 123.5 is cut after 2 + 1 digits.
    if (exponent < 0) {
      out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
      out += digits + std::string(size_t(exponent + 1 - n), '0') + ".0";
    } else {
      out += digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
    }
  } else {
    // 0.00000015 has digits "15" and exponent -7 and becomes "1.5e-7".
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += "." + digits.substr(1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  }
  return QString::fromStdString(out);
}

QString format(const DbValue* value) {
  if (!value || value->is_null()) {
    return {};
  }
  if (value->is_number_integer()) {
    // Unsigned values are read as such because those above the signed 64-bit maximum would turn
    // negative.
    return value->is_number_unsigned() ? QString::number(value->get<quint64>())
                                       : QString::number(value->get<qint64>());
  }
  if (value->is_number_float()) {
    return formatDouble(value->get<double>());
  }
  if (value->is_string()) {
    return QString::fromStdString(value->get<std::string>());
  }
  return QString::fromStdString(value->dump());
}

Parsed parse(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return {Parsed::Kind::clear, {}};
  }
  static const QRegularExpression decimalInteger(QStringLiteral("^[+-]?[0-9]+$"));
  static const QRegularExpression hexInteger(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
  static const QRegularExpression floating(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  bool ok = false;
  // A match that overflows 64 bits falls through to the floating pattern: "9223372036854775808" is
  // stored as a double.
  if (decimalInteger.match(trimmed).hasMatch()) {
    const qint64 n = trimmed.toLongLong(&ok, 10);
    if (ok) {
      return {Parsed::Kind::number, DbValue(n)};
    }
  }
  if (const auto m = hexInteger.match(trimmed); m.hasMatch()) {
    // The digits are read without their sign, which is applied afterwards: "-0x1F" gives -31. Too
    // large a hexadecimal number matches no later pattern and writes nothing.
    const qint64 n = m.captured(2).toLongLong(&ok, 16);
    if (ok) {
      return {Parsed::Kind::number, DbValue(m.captured(1) == u"-" ? -n : n)};
    }
  }
  if (floating.match(trimmed).hasMatch()) {
    std::string ascii = trimmed.toStdString();
    if (ascii.front() == '+') {
      ascii.erase(0, 1);  // from_chars takes no plus sign
    }
    double d = 0;
    const auto result =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), d, std::chars_format::general);
    // from_chars reports overflow as out of range; the document cannot hold infinity either way.
    if (result.ec == std::errc() && std::isfinite(d)) {
      return {Parsed::Kind::number, DbValue(d)};
    }
    if (result.ec == std::errc::result_out_of_range && ascii.find_first_of("eE") != std::string::npos) {
      // An underflow ("1e-400") reads as zero, as the platform's parser does.
      const bool negativeExponent =
          ascii.find("e-") != std::string::npos || ascii.find("E-") != std::string::npos;
      // Without a minus in the exponent the range error is an overflow, so "1e400" falls through
      // and writes nothing.
      if (negativeExponent) {
        return {Parsed::Kind::number, DbValue(ascii.front() == '-' ? -0.0 : 0.0)};
      }
    }
  }
  return {Parsed::Kind::nothing, {}};
}

}  // namespace quelta::DbNumberText

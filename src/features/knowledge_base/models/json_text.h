#pragma once

#include "core/text/utf8_text.h"

#include <QString>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace quelta {

// Page documents keep their members in the order they were written or read.
using Json = nlohmann::ordered_json;

// The compact text of a JSON value as the stored page format fixes it: no white space, members in order,
// strings escaped only where JSON requires it, integers as integers, and doubles as the shortest decimal
// that reads back to the same value, keeping ".0" when whole. A double that is not finite has no JSON
// form; it is written as null so that the text stays readable.
std::string writeJson(const Json& value);
void appendJson(std::string& out, const Json& value);

// A number held as its own text: a binary value of this subtype whose bytes are the text. Reading keeps the
// text of a number whose written form would differ (see parseJson); writing puts the text back unchanged,
// and typed reads (JsonRead) see its value.
inline constexpr std::uint8_t kNumberTextSubtype = 0x6e;
Json numberTextJson(std::string_view text);
bool isNumberText(const Json& value);
std::string_view numberText(const Json& value);
// The value of a JSON number's text; beyond the range of a double it is infinite, and a whole number's
// zero is never negative (as it reads as the integer 0).
double numberTextValue(std::string_view text);

// The shortest decimal of a double in the form above ("160.0", "0.5", "1e+21", "1.5e-7").
void appendDouble(std::string& out, double value);
QString doubleText(double value);

// The text form of any JSON value as plain text: a string as it is, numbers as above, true, false, null,
// and lists and maps in brackets with ", " between elements.
QString plainTextOfJson(const Json& value);

// Never a null string: a null id stands for "none given" in the records' constructors.
inline QString toQString(const std::string& text) {
  return textFromUtf8(text);
}
std::string toStdString(QStringView text);

// `value` when finite, else `fallback`: a stored document must always read back, so a width or coordinate
// that went wrong in a computation is written as its default instead.
double finiteOr(double value, double fallback);

}  // namespace quelta

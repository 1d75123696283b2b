#pragma once

#include "features/knowledge_base/models/database_records.h"

#include <QString>

#include <optional>

namespace quelta {

// How a number cell shows and reads its value.
namespace DbNumberText {

// The text form of a stored value: an integer as its decimal digits; a floating-point number as the
// shortest text that reads back to it, with at least one fractional digit when it is zero or its
// magnitude lies in [1e-6, 1e21) and in exponent form ("1e-7", "1e+21") otherwise. A value of another
// kind (left by a retyped column) shows as its own text; none shows as empty text.
QString format(const DbValue* value);
QString formatDouble(double value);

// What a typed text writes: `clear` removes the value, `number` stores `value`, `nothing` writes nothing
// (the text does not read as a number, or reads as one the page document cannot hold).
struct Parsed {
  enum class Kind { clear, number, nothing };
  Kind kind = Kind::nothing;
  DbValue value;

  bool operator==(const Parsed&) const = default;
};
// Trimmed text: empty clears; an integer (optional sign, decimal digits or "0x" and hex digits) first,
// then a decimal floating-point number; "NaN", "Infinity" and overflow write nothing.
Parsed parse(const QString& text);

}  // namespace DbNumberText

}  // namespace quelta

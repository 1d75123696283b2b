/*
 * Sorts a count into the plural category that decides its word form. Fractional counts are first
 * tested for being whole: whole ones go on to the integer rules, the rest are other.
 */
#include "shared/l10n/plural_rules.h"

#include <cmath>
#include <limits>
#include <optional>

namespace quelta::PluralRules {

namespace {

// |count| without overflowing on the smallest value.
quint64 magnitude(qint64 count) {
  // Unsigned subtraction wraps, so the smallest qint64 gives 2^63, where negating it as signed
  // would overflow.
  return count < 0 ? quint64(0) - static_cast<quint64>(count) : static_cast<quint64>(count);
}

std::optional<qint64> wholeValue(double count) {
  if (!std::isfinite(count) || std::trunc(count) != count) {
    return std::nullopt;
  }
  // These bounds lie just inside the qint64 range; converting a double beyond that range is
  // undefined.
  if (count >= 9.2e18 || count <= -9.2e18) {
    return std::nullopt;
  }
  return static_cast<qint64>(count);
}

}  // namespace

PluralCategory english(qint64 count) {
  return count == 1 ? PluralCategory::one : PluralCategory::other;
}

PluralCategory russian(qint64 count) {
  const quint64 n = magnitude(count);
  const quint64 mod10 = n % 10;
  const quint64 mod100 = n % 100;
  // 21 is one (21 % 10 = 1), but 11 and 111 leave 11 modulo 100 and fall through to many.
  if (mod10 == 1 && mod100 != 11) {
    return PluralCategory::one;
  }
  if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14)) {
    return PluralCategory::few;
  }
  return PluralCategory::many;
}

PluralCategory english(double count) {
  const auto whole = wholeValue(count);
  return whole ? english(*whole) : PluralCategory::other;
}

PluralCategory russian(double count) {
  const auto whole = wholeValue(count);
  return whole ? russian(*whole) : PluralCategory::other;
}

PluralCategory forLanguage(QStringView language, qint64 count) {
  return language == u"ru" ? russian(count) : english(count);
}

}  // namespace quelta::PluralRules

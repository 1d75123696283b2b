#pragma once

#include <QStringView>
#include <QtGlobal>

namespace quelta {

// The plural categories of the published plural rules, in their usual order.
enum class PluralCategory { zero, one, two, few, many, other };

namespace PluralRules {

// English: one for exactly 1, other for everything else.
PluralCategory english(qint64 count);
// Russian: one for ...1 except ...11, few for ...2 to ...4 except ...12 to ...14, many for the other whole
// numbers. The sign does not matter.
PluralCategory russian(qint64 count);
// A count with a fractional part is other in both languages; a whole value falls back to the rules above.
PluralCategory english(double count);
PluralCategory russian(double count);

// The rules of a language by its code ("en", "ru"); any other language uses the English rules.
PluralCategory forLanguage(QStringView language, qint64 count);

}  // namespace PluralRules

}  // namespace quelta

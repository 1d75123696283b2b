#include "shared/proofreading/prose_runs.h"

#include "shared/proofreading/regex_scan.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

using namespace proofreading_detail;

// ECMAScript's \w under case-insensitive Unicode matching also takes the characters that fold into it
// (the long s and the Kelvin sign); PCRE's caseless class matching does the same for this spelled-out
// class, but not for \w or \b, so both are written with it.
const QString wordClass = u"A-Za-z0-9_"_s;

QString protectedPattern() {
  const QString ws = QString::fromUtf16(whiteSpaceClass);
  const QString w = u"["_s + wordClass + u"]"_s;
  const QString notWord = u"(?!"_s + w + u")"_s;
  return u"https?://[^"_s + ws + u",]*[^"_s + ws + u",.;:!?)»\\]]"_s                                        //
         + u"|www\\.[^"_s + ws + u",]*[^"_s + ws + u",.;:!?)»\\]]"_s                                        //
         + u"|["_s + wordClass + u".+-]+@["_s + wordClass + u"-]+\\."_s + w                                 //
         + u"["_s + wordClass + u".-]*"_s + w                                                               //
         + u"|"_s + w + u"+\\.(?:com|ru|org|net|io|dev|app|space|me|info|co|uk|de)"_s + notWord             //
         + u"|"_s + w + u"+\\.(?:dart|md|json|yaml|yml|png|jpg|jpeg|pdf|txt|csv|zip|go|ts|js)"_s + notWord  //
         + u"|\\d{1,2}:\\d{2}(?::\\d{2})?"_s                                                                //
         + u"|\\d+[.,]\\d+"_s                                                                               //
         + u"|\\.{2,}"_s                                                                                    //
         + u"|…"_s                                                                                          //
         + u"|[:;]-?[()dpDPоО]"_s;
}

QString protectedAbbreviationPattern() {
  const QString ws = u"["_s + QString::fromUtf16(whiteSpaceClass) + u"]"_s;
  // Every alternative is "not after a letter" followed by the abbreviation; the look-behind is written once
  // in front of the group, which matches the same places and tries it once per position instead of once
  // per alternative.
  const QStringList abbreviations = {
      u"т\\."_s + ws + u"?[депк]\\."_s,
      u"и\\."_s + ws + u"?о\\."_s,
      u"(?:др|см|рис|табл|стр|гл|ул|пр|обл|руб|коп|мин|сек|напр|проф|акад)\\."_s,
      u"(?:тыс|млн|млрд|шт|экз|корп|каб)\\."_s,
      u"[гвч]\\."_s,
      u"(?:e\\.g|i\\.e|etc|vs|no|fig|approx|dept|est)\\."_s,
      u"[ap]\\."_s + ws + u"?m\\."_s,
  };
  return u"(?<![a-zA-Zа-яёА-ЯЁ])(?:"_s + abbreviations.join(u'|') + u")"_s;
}

struct Patterns {
  QRegularExpression addresses = compiled(protectedPattern(), QRegularExpression::CaseInsensitiveOption);
  QRegularExpression abbreviations =
      compiled(protectedAbbreviationPattern(), QRegularExpression::CaseInsensitiveOption);
  QRegularExpression initials = compiled(u"\\p{Lu}\\."_s);
};

const Patterns& patterns() {
  static const Patterns instance;
  return instance;
}

}  // namespace

QList<TextRange> nonProseRuns(const QString& text) {
  const QString subject = wellFormedUtf16(text);
  QList<TextRange> ranges;
  const Patterns& p = patterns();
  for (const QRegularExpression* re : {&p.addresses, &p.abbreviations, &p.initials}) {
    forEachMatch(*re, subject, [&](const QRegularExpressionMatch& m) {
      ranges.append({static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd())});
    });
  }
  return ranges;
}

ProseRuns proseRunsOf(const QString& text) {
  return {nonProseRuns(text), text};
}

}  // namespace quelta

#include "shared/proofreading/punctuation_checker.h"

#include "shared/proofreading/range_index.h"
#include "shared/proofreading/regex_scan.h"

#include <QRegularExpression>

#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

using namespace proofreading_detail;

struct Rule {
  QRegularExpression pattern;
  PunctuationIssueKind kind;
  std::function<QString(const QRegularExpressionMatch&)> replace;
  int lead = 0;
  int trail = 0;
  bool cyrillicOnly = false;
};

// A look-behind "(?<=X{1,4})" of variable length is not accepted by the regex engine in use, so each of
// the sentence-end look-behinds is spelled out as one fixed-length alternative per count; a look-behind
// with alternatives holds where any alternative matches right before the position, which is exactly
// where the variable-length form would hold.
QString alternativesOfSpaces(const QString& before) {
  QStringList alternatives;
  for (int spaces = 1; spaces <= 4; ++spaces) {
    alternatives.append(before + u"[ \\t]{"_s + QString::number(spaces) + u"}"_s);
  }
  return alternatives.join(u'|');
}

QString lowercaseAfterSentenceEndPattern() {
  // Not after "2. " (a numbered item) nor after "5 kg. " (a number with a unit).
  const QString afterNumber = alternativesOfSpaces(u"\\d[.!?]"_s);
  QStringList afterUnit;
  for (int letters = 1; letters <= 3; ++letters) {
    afterUnit.append(
        alternativesOfSpaces(u"\\d[ \\t][a-zA-Zа-яёА-ЯЁ]{"_s + QString::number(letters) + u"}[.!?]"_s));
  }
  const QString afterSentenceEnd = alternativesOfSpaces(u"[.!?]"_s);
  // The three assertions hold at the same place, so their order does not change the matches; the positive
  // one goes first because it rules out almost every position at once.
  return u"(?<="_s + afterSentenceEnd + u")(?<!"_s + afterNumber + u")(?<!"_s + afterUnit.join(u'|') +
         u")\\p{Ll}"_s;
}

QString deleted(const QRegularExpressionMatch&) {
  return QString();
}
QString oneSpace(const QRegularExpressionMatch&) {
  return u" "_s;
}

const std::array<Rule, 7>& rules() {
  static const std::array<Rule, 7> instance = {
      Rule{compiled(u"[ \\t]+(?=[,.!?;:])"_s), PunctuationIssueKind::spaceBeforePunctuation, deleted, 0, 1},
      Rule{compiled(u"(?<=[,;:!?.])(?=\\p{L})"_s), PunctuationIssueKind::missingSpaceAfterPunctuation,
           oneSpace, 1, 1},
      Rule{compiled(u"([,;])\\1+"_s), PunctuationIssueKind::doubledPunctuation,
           [](const QRegularExpressionMatch& m) { return m.captured(1); }, 0, 0},
      Rule{compiled(u"(?<=[(\\[«])[ \\t]+|[ \\t]+(?=[)\\]»])"_s), PunctuationIssueKind::spaceInsideBrackets,
           deleted, 1, 1},
      Rule{compiled(u"(?<=[^"_s + QString::fromUtf16(whiteSpaceClass) + u"])[ ]{2,}"_s),
           PunctuationIssueKind::repeatedSpace, oneSpace, 0, 0},
      Rule{compiled(lowercaseAfterSentenceEndPattern()), PunctuationIssueKind::lowercaseAfterSentenceEnd,
           [](const QRegularExpressionMatch& m) { return m.captured(0).toUpper(); }, 2, 0},
      Rule{compiled(u"(?<=\\p{L} )-(?= \\p{L})"_s), PunctuationIssueKind::hyphenAsDash,
           [](const QRegularExpressionMatch&) { return u"—"_s; }, 0, 0, true},
  };
  return instance;
}

bool isCyrillic(char32_t c) {
  return c >= 0x0400 && c <= 0x04FF;
}

bool isAsciiLetter(char32_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Counted by code point: more letters of the Cyrillic block than ASCII letters.
bool isCyrillicDominant(const QString& text) {
  qsizetype latin = 0;
  qsizetype cyrillic = 0;
  for (const QChar c : text) {  // both kinds lie in the BMP, so surrogates never count
    const char16_t u = c.unicode();
    latin += isAsciiLetter(u) ? 1 : 0;
    cyrillic += isCyrillic(u) ? 1 : 0;
  }
  return cyrillic > latin;
}

// A letter outside ASCII and the Cyrillic block: the rules are made for English and Russian typography
// and would misjudge such a text.
bool hasAccentedLatin(const QString& text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = text.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    if (c > 0x7F && !isCyrillic(c) && QChar::isLetter(c)) {
      return true;
    }
  }
  return false;
}

}  // namespace

QList<PunctuationIssue> checkPunctuation(const QString& text, const ProseRuns& proseRuns) {
  if (text.size() < 2) {
    return {};
  }
  const bool cyrillicDominant = isCyrillicDominant(text);
  if (!cyrillicDominant && hasAccentedLatin(text)) {
    return {};
  }
  const QString subject = wellFormedUtf16(text);
  const RangeIndex nonProse(proseRuns.text == text ? proseRuns.nonProse : nonProseRuns(text));
  RangeIndex found;
  QList<PunctuationIssue> issues;
  for (const Rule& rule : rules()) {
    if (rule.cyrillicOnly && !cyrillicDominant) {
      continue;
    }
    forEachMatch(rule.pattern, subject, [&](const QRegularExpressionMatch& m) {
      const TextRange match{static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd())};
      if (nonProse.overlapsAny({match.start - rule.lead, match.end + rule.trail})) {
        return;
      }
      if (found.overlapsAny(match)) {
        return;
      }
      found.insert(match);
      issues.append({match.start, match.end, rule.kind, rule.replace(m)});
    });
  }
  std::ranges::sort(issues, {}, &PunctuationIssue::start);
  return issues;
}

}  // namespace quelta

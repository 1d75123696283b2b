#pragma once

#include <QRegularExpression>
#include <QString>

namespace quelta::proofreading_detail {

// ECMAScript's \s, which also covers the Unicode spaces that PCRE's ASCII \s leaves out; for use inside
// a character class. \x0b and \x0c stand for VT and FF because \v in a class means every vertical space.
inline constexpr char16_t whiteSpaceClass[] =
    u"\\t\\n\\x0b\\x0c\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}"
    u"\\x{feff}";

// The text with every lone surrogate replaced by U+FFFD: same length, so offsets still hold. PCRE refuses
// to search ill-formed UTF-16 at all, which would silently switch every check off for such a text.
inline QString wellFormedUtf16(const QString& text) {
  QString out;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    bool lone = false;
    if (c.isHighSurrogate()) {
      if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
        ++i;
        continue;
      }
      lone = true;
    } else if (c.isLowSurrogate()) {
      lone = true;
    }
    if (lone) {
      if (out.isNull()) {
        out = text;
      }
      out[i] = QChar(QChar::ReplacementCharacter);
    }
  }
  return out.isNull() ? text : out;
}

inline QRegularExpression compiled(const QString& pattern, QRegularExpression::PatternOptions options = {}) {
  QRegularExpression re(pattern, options);
  Q_ASSERT_X(re.isValid(), "proofreading", qPrintable(re.errorString()));
  re.optimize();
  return re;
}

// Calls fn for each successive non-overlapping match, left to right; after an empty match the search
// resumes one character further on (not with a second try at the same place, as Perl would). The text
// must be well-formed UTF-16 (see wellFormedUtf16).
template <typename Fn>
void forEachMatch(const QRegularExpression& re, const QString& text, Fn&& fn) {
  qsizetype offset = 0;
  const qsizetype n = text.size();
  while (offset <= n) {
    const QRegularExpressionMatch m = re.match(text, offset, QRegularExpression::NormalMatch,
                                               QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!m.hasMatch()) {
      return;
    }
    fn(m);
    const qsizetype start = m.capturedStart();
    const qsizetype end = m.capturedEnd();
    if (end > start) {
      offset = end;
    } else {
      offset = end + 1;
      if (offset < n && text.at(offset).isLowSurrogate() && text.at(offset - 1).isHighSurrogate()) {
        ++offset;
      }
    }
  }
}

}  // namespace quelta::proofreading_detail

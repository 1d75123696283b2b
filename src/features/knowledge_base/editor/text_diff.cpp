/*
 * Compares two versions of a text from both ends and uses the common tail to place the caret after
 * an outside change; a separate helper drops blank lines.
 */
#include "features/knowledge_base/editor/text_diff.h"

#include <QStringList>

#include <algorithm>

namespace quelta {

using namespace Qt::StringLiterals;

DiffBounds diffBounds(QStringView oldText, QStringView newText) {
  const int shorter = int(std::min(oldText.size(), newText.size()));
  int prefix = 0;
  while (prefix < shorter && oldText[prefix] == newText[prefix]) {
    ++prefix;
  }
  int suffix = 0;
  const int oldLength = int(oldText.size());
  const int newLength = int(newText.size());
  // The bound keeps the two ends from overlapping: for "aa" and "aaa" the prefix takes 2, so no
  // suffix is counted.
  while (suffix < shorter - prefix && oldText[oldLength - 1 - suffix] == newText[newLength - 1 - suffix]) {
    ++suffix;
  }
  return {prefix, suffix};
}

int caretAfterExternalEdit(const QString& oldText, const QString& newText, int oldCaret) {
  if (oldText == newText) {
    return std::clamp(oldCaret, 0, int(newText.size()));
  }
  // From "abc" to "abXc" the suffix is 1, so the caret is 4 - 1 = 3, just after the X.
  return int(newText.size()) - diffBounds(oldText, newText).suffix;
}

QString withoutBlankLines(const QString& text) {
  QString unified = text;
  unified.replace(u"\r\n"_s, u"\n"_s);
  unified.replace(u'\r', u'\n');
  QStringList kept;
  for (const QString& line : unified.split(u'\n')) {
    if (!line.trimmed().isEmpty()) {
      kept.append(line);
    }
  }
  return kept.join(u'\n');
}

}  // namespace quelta

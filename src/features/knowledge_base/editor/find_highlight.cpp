/*
 * Finds where a query occurs in a text by scanning left to right, over lower-cased copies when
 * their offsets still fit the original.
 */
#include "features/knowledge_base/editor/find_highlight.h"

namespace quelta {

QList<std::pair<int, int>> findMatchRanges(const QString& text, const QString& query) {
  if (query.isEmpty() || text.isEmpty()) {
    return {};
  }
  const QString lowerText = text.toLower();
  const QString lowerQuery = query.toLower();
  const bool folded = lowerText.size() == text.size() && lowerQuery.size() == query.size();
  const QString& haystack = folded ? lowerText : text;
  const QString& needle = folded ? lowerQuery : query;
  QList<std::pair<int, int>> ranges;
  qsizetype from = 0;
  while (haystack.size() - from >= needle.size()) {
    const qsizetype at = haystack.indexOf(needle, from);
    if (at < 0) {
      break;
    }
    ranges.append({int(at), int(at + needle.size())});
    // Continuing after the match keeps the ranges apart: "aa" in "aaa" gives only [0, 2).
    from = at + needle.size();
  }
  return ranges;
}

}  // namespace quelta

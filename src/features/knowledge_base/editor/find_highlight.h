#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace quelta {

// What one block needs to paint the find matches in its text: the query, and the ordinal of the
// current match when it lies in this block (else -1).
struct FindHighlight {
  QString query;
  int activeOrdinal = -1;

  bool operator==(const FindHighlight&) const = default;
};

// The non-overlapping occurrences of the query in the text, as [start, end) pairs. Case is ignored
// unless lower-casing changes the length of the text or the query, which would shift the offsets.
QList<std::pair<int, int>> findMatchRanges(const QString& text, const QString& query);

}  // namespace quelta

#pragma once

#include <QList>
#include <QString>

namespace quelta {

// A stretch of text in UTF-16 code units, end exclusive; start == end is a point between two characters.
struct TextRange {
  int start = 0;
  int end = 0;

  bool operator==(const TextRange&) const = default;

  // Two stretches overlap when they share a character; a point overlaps a stretch it lies in or touches,
  // and another point only at the same place.
  bool overlaps(const TextRange& other) const {
    if (start == end) {
      return other.start <= start && start <= other.end;
    }
    if (other.start == other.end) {
      return start <= other.start && other.start <= end;
    }
    return start < other.end && other.start < end;
  }
};

}  // namespace quelta

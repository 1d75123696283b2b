#pragma once

#include <QtGlobal>

#include <limits>

namespace quelta {

// Stored and synced numbers may hold anything 64 bits can: a sum with one of them stops at the limit it
// passes instead of wrapping round, which is undefined for signed integers.
constexpr qint64 saturatingAdd(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  return sum;
}

constexpr qint64 saturatingSubtract(qint64 a, qint64 b) {
  qint64 difference = 0;
  if (__builtin_sub_overflow(a, b, &difference))
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  return difference;
}

}  // namespace quelta

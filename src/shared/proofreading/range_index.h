#pragma once

#include "shared/proofreading/text_range.h"

#include <QList>

#include <algorithm>

namespace quelta {

// Answers "does this range overlap any of these?" without walking the whole list: ranges are kept sorted
// by start, and only those starting within the longest range's length before the query can reach it.
class RangeIndex {
 public:
  RangeIndex() = default;
  explicit RangeIndex(QList<TextRange> ranges) : ranges_(std::move(ranges)) {
    std::ranges::sort(ranges_, {}, &TextRange::start);
    for (const TextRange& r : ranges_) {
      longest_ = std::max(longest_, r.end - r.start);
    }
  }

  void insert(const TextRange& range) {
    const auto at = std::ranges::upper_bound(ranges_, range.start, {}, &TextRange::start);
    ranges_.insert(at, range);
    longest_ = std::max(longest_, range.end - range.start);
  }

  bool overlapsAny(const TextRange& query) const {
    // Whatever overlaps the query starts no later than its end and ends no earlier than its start.
    auto it = std::ranges::lower_bound(ranges_, query.start - longest_, {}, &TextRange::start);
    for (; it != ranges_.end() && it->start <= query.end; ++it) {
      if (query.overlaps(*it)) {
        return true;
      }
    }
    return false;
  }

 private:
  QList<TextRange> ranges_;
  int longest_ = 0;
};

}  // namespace quelta

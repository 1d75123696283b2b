/*
 * Edits lists of inline marks as half-open ranges. slice, removeRange and toggle build rough lists
 * and leave the joining, ordering and dropping of empty marks to normalize, while shift does not
 * call it. toggle first asks isRangeMarked whether the range should be cut out or added.
 */
#include "features/knowledge_base/models/text_mark_ops.h"

#include <algorithm>

namespace quelta::TextMarkOps {

namespace {

TextMarks removeRange(const TextMarks& marks, qint64 start, qint64 end, TextMarkType type) {
  TextMarks result;
  for (const TextMark& mark : marks) {
    // Marks that merely touch the range stay whole: for the range 3..5, a mark 5..8 starts at the
    // end and passes through.
    if (mark.type != type || mark.start >= end || mark.end <= start) {
      result.append(mark);
      continue;
    }
    // A mark that sticks out on both sides leaves two pieces: cutting 3..5 from 0..10 gives 0..3
    // and 5..10.
    if (mark.start < start) {
      result.append(mark.copyWith(mark.start, start));
    }
    if (end < mark.end) {
      result.append(mark.copyWith(end, mark.end));
    }
  }
  return normalize(result);
}

}  // namespace

TextMarks normalize(const TextMarks& marks) {
  TextMarks sorted;
  sorted.reserve(marks.size());
  for (const TextMark& mark : marks) {
    if (mark.start < mark.end) {
      sorted.append(mark);
    }
  }
  // Type comes before start so that marks of one type lie together; by start alone, an italic mark
  // between two bold ones would keep them from being joined below.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TextMark& a, const TextMark& b) {
    if (a.type != b.type) {
      return static_cast<int>(a.type) < static_cast<int>(b.type);
    }
    return a.start < b.start;
  });
  TextMarks result;
  result.reserve(sorted.size());
  for (const TextMark& mark : sorted) {
    // Only the last mark of the result is tried: marks of one type and href arrive in start order.
    if (!result.isEmpty()) {
      TextMark& last = result.last();
      if (last.type == mark.type && last.href == mark.href && mark.start <= last.end) {
        // The larger end wins: 0..10 followed by 2..4 stays 0..10, while 0..3 followed by 3..5
        // becomes 0..5.
        last.end = std::max(last.end, mark.end);
        continue;
      }
    }
    result.append(mark);
  }
  // The list is in type order here, and a stable sort keeps that order among equal starts.
  std::stable_sort(result.begin(), result.end(),
                   [](const TextMark& a, const TextMark& b) { return a.start < b.start; });
  return result;
}

TextMarks shift(const TextMarks& marks, qint64 delta) {
  TextMarks result;
  result.reserve(marks.size());
  for (const TextMark& mark : marks) {
    result.append(mark.copyWith(movedOffset(mark.start, delta), movedOffset(mark.end, delta)));
  }
  return result;
}

TextMarks slice(const TextMarks& marks, qint64 from, qint64 to) {
  TextMarks kept;
  for (const TextMark& mark : marks) {
    // std::clamp needs an upper bound not below the lower one, hence the max; with to before from,
    // every mark collapses and the slice is empty. For 4..10, a mark 2..6 is clamped to 4..6 and
    // kept as 0..2.
    const qint64 start = std::clamp(mark.start, from, std::max(from, to));
    const qint64 end = std::clamp(mark.end, from, std::max(from, to));
    if (start < end) {
      kept.append(mark.copyWith(start - from, end - from));
    }
  }
  return normalize(kept);
}

bool isRangeMarked(const TextMarks& marks, qint64 start, qint64 end, TextMarkType type) {
  if (start >= end) {
    return false;
  }
  TextMarks taken;
  for (const TextMark& mark : marks) {
    if (mark.type == type && mark.start < end && mark.end > start) {
      taken.append(mark);
    }
  }
  std::stable_sort(taken.begin(), taken.end(),
                   [](const TextMark& a, const TextMark& b) { return a.start < b.start; });
  qint64 covered = start;
  for (const TextMark& mark : taken) {
    // covered is the end of the unbroken stretch so far. For 2..8, marks 0..4 and 4..9 move it to
    // 4 and then 9, which is enough; a second mark starting at 5 would leave a gap.
    if (mark.start > covered) {
      return false;
    }
    covered = std::max(covered, mark.end);
    if (covered >= end) {
      return true;
    }
  }
  return covered >= end;
}

TextMarks toggle(const TextMarks& marks, qint64 start, qint64 end, TextMarkType type,
                 const std::optional<QString>& href) {
  if (start >= end) {
    return marks;
  }
  if (!href && isRangeMarked(marks, start, end, type)) {
    return removeRange(marks, start, end, type);
  }
  // Old links are cut out first because normalize does not join marks with different hrefs, so
  // both links would remain over the same text.
  TextMarks result = type == TextMarkType::link ? removeRange(marks, start, end, TextMarkType::link) : marks;
  result.append(TextMark{start, end, type, href});
  return normalize(result);
}

}  // namespace quelta::TextMarkOps

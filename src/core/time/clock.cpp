#include "core/time/clock.h"

#include <chrono>

namespace quelta {

DateTime SystemClock::now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::fromMicrosecondsSinceEpoch(std::chrono::duration_cast<Microseconds>(since).count(), false);
}

namespace {

// A merge takes the first odd microsecond after the later row, and an edit the clock puts no later than that
// steps to the even one just after: a stepped edit and a merge never share a time, and an edit of a row
// always comes out after a merge of that row.
qint64 mergeStampAfter(qint64 t) {
  return (t + 1) % 2 != 0 ? t + 1 : t + 2;
}

}  // namespace

DateTime editTime(const DateTime& now, const std::optional<DateTime>& stored) {
  if (!stored)
    return now;
  // Past the microsecond where any merge of the stored row is stamped: a person's edit outranks a merge of
  // the row it was made on, made meanwhile on another device, whatever the two devices' clocks read.
  const qint64 earliest = mergeStampAfter(stored->microsecondsSinceEpoch()) + 1;
  if (now.microsecondsSinceEpoch() >= earliest)
    return now;
  return DateTime::fromMicrosecondsSinceEpoch(earliest, now.isUtc());
}

DateTime mergeTime(const DateTime& now, const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  if (!a && !b)
    return now;
  const DateTime& later = !b || (a && a->isAfter(*b)) ? *a : *b;
  return DateTime::fromMicrosecondsSinceEpoch(mergeStampAfter(later.microsecondsSinceEpoch()), now.isUtc());
}

}  // namespace quelta

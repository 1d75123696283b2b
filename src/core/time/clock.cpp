#include "core/time/clock.h"

#include <chrono>

namespace quelta {

DateTime SystemClock::now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::fromMicrosecondsSinceEpoch(std::chrono::duration_cast<Microseconds>(since).count(), false);
}

DateTime editTime(const DateTime& now, const std::optional<DateTime>& stored) {
  if (stored && !stored->isBefore(now))
    return DateTime::fromMicrosecondsSinceEpoch(stored->microsecondsSinceEpoch() + 1, now.isUtc());
  return now;
}

DateTime mergeTime(const DateTime& now, const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  if (!a && !b)
    return now;
  const DateTime& later = !b || (a && a->isAfter(*b)) ? *a : *b;
  return DateTime::fromMicrosecondsSinceEpoch(later.microsecondsSinceEpoch() + 1, now.isUtc());
}

}  // namespace quelta

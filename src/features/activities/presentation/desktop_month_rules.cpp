/*
 * Computes the rows of the desktop month grid: a week row's height, the ordered entries of a day,
 * and the marker put before a child. The cache at the end calls the day computation once for each
 * day and keeps the result until it is asked with another revision.
 */
#include "features/activities/presentation/desktop_month_rules.h"

#include "core/time/wall_clock.h"
#include "features/activities/domain/occurrence_queries.h"

#include <algorithm>

namespace quelta {

namespace DesktopMonthRules {

// Three entries need 3 * 22 + 40 = 106, so the minimum of 124 holds; four need 128 and make the
// row grow.
double rowHeight(int largestEntryCount) {
  return std::max(kMinRowHeight, largestEntryCount * kChipStep + kRowChrome);
}

QList<ActivityTreeEntry> entriesForDay(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                       const CalendarDate& day) {
  const DateTime& at = day;
  return orderChildrenAfterParents(activitiesForDay(
      activities, index, at,
      [&index, &at](const Activity& activity) { return index.applyExceptionTo(activity, at); }));
}

QString childMarker(const Activity& activity) {
  return activity.parentActivityId && !activity.parentActivityId->isEmpty() ? QStringLiteral("↳ ")
                                                                            : QString();
}

}  // namespace DesktopMonthRules

const QList<ActivityTreeEntry>& MonthEntriesCache::entries(const QList<Activity>& activities,
                                                           const ActivityExceptionIndex& index,
                                                           quint64 revision, const CalendarDate& day) {
  // Only the revision is compared, not the lists, so a caller must pass a new revision whenever
  // the activities or the exceptions change.
  if (!hasRevision_ || revision != revision_) {
    dayEntries_.clear();
    revision_ = revision;
    hasRevision_ = true;
  }
  const QString key = DateTimeExtensions::dayKey(day);
  auto found = dayEntries_.find(key);
  if (found == dayEntries_.end()) {
    ++computed_;
    found = dayEntries_.insert(key, DesktopMonthRules::entriesForDay(activities, index, day));
  }
  // The reference points into the hash, so it must be used before the next call, which may insert
  // or clear.
  return found.value();
}

}  // namespace quelta

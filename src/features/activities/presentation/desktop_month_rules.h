#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/activities/domain/activity_tree.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quelta {

namespace DesktopMonthRules {

inline constexpr double kMinRowHeight = 124;
inline constexpr double kChipStep = 22;
inline constexpr double kRowChrome = 40;

// A week row is as high as its busiest day needs: 124 holds three chips.
double rowHeight(int largestEntryCount);

// The day's open occurrences shown on the timeline, as the day's overrides make them, in time order,
// each child right after its parent.
QList<ActivityTreeEntry> entriesForDay(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                       const CalendarDate& day);

// "↳ " for a child (whether or not its parent is listed that day), nothing otherwise.
QString childMarker(const Activity& activity);

}  // namespace DesktopMonthRules

// The entries of each day computed so far for one snapshot of the data: a change of month reuses the
// days both months show, a new revision drops everything.
class MonthEntriesCache {
 public:
  // The entries of `day` for the data of `revision`.
  const QList<ActivityTreeEntry>& entries(const QList<Activity>& activities,
                                          const ActivityExceptionIndex& index, quint64 revision,
                                          const CalendarDate& day);
  int computedDays() const { return computed_; }

 private:
  quint64 revision_ = 0;
  bool hasRevision_ = false;
  QHash<QString, QList<ActivityTreeEntry>> dayEntries_;
  int computed_ = 0;
};

}  // namespace quelta

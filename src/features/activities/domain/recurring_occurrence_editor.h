#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"
#include "core/domain/id_generator.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace quelta {

// Plans for re-timing or moving one occurrence of a series, or re-timing the whole series: the records to
// write, worked out without storing anything. Every time stamp of one plan is the same `now`.

// Save each row of `exceptionsToSave` in order, then add `activity`.
struct MoveOccurrencePlan {
  QList<ActivityException> exceptionsToSave;
  Activity activity;
  bool operator==(const MoveOccurrencePlan&) const = default;
};

// Delete each row of `exceptionIdsToDelete`, then update `root`, then update `members` in one batch.
struct ApplySeriesTimePlan {
  QStringList exceptionIdsToDelete;
  Activity root;
  QList<Activity> members;
  bool operator==(const ApplySeriesTimePlan&) const = default;
};

// The exception row that gives the occurrence on `occurrenceDay` its new times. A removed occurrence
// stays removed.
ActivityException planUpdateRecurringOccurrenceTime(const Activity& activity,
                                                    const ActivityExceptionIndex& index,
                                                    const DateTime& occurrenceDay,
                                                    const std::optional<DateTime>& dueTime,
                                                    const std::optional<DateTime>& endTime,
                                                    const IdGenerator& newId, const DateTime& now);

// The occurrence becomes a one-off activity on `targetDay` (a calendar day); the series hides the
// occurrence day, and the target day too when the series itself occurs there.
MoveOccurrencePlan planMoveThisRecurringOccurrence(
    const Activity& activity, const ActivityExceptionIndex& index, const DateTime& targetDay,
    const std::optional<DateTime>& dueTime, const std::optional<DateTime>& endTime, const IdGenerator& newId,
    const DateTime& now, const DateTime& occurrenceDay);

// New times for every occurrence of the series, past and future; per-occurrence changes are dropped and
// removed occurrences stay removed.
ApplySeriesTimePlan planApplyTimeChangesToSeries(const Activity& activity, const QList<Activity>& activities,
                                                 const ActivityExceptionIndex& index,
                                                 const std::optional<DateTime>& dueTime,
                                                 const std::optional<DateTime>& endTime, const DateTime& now);

}  // namespace quelta

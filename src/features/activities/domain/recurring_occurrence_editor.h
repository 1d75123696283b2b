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

// Without a root the whole series is deleted. Otherwise update `root`, then delete each row of
// `exceptionIdsToDelete`: the series' end stands before the rows beyond it go.
struct EndSeriesPlan {
  std::optional<Activity> root;
  QStringList exceptionIdsToDelete;
  bool operator==(const EndSeriesPlan&) const = default;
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

// New times for every occurrence of the series, past and future. The per-occurrence changes of
// `occurrenceDay` and later days are dropped; those of earlier days are edits the choice left out and stay,
// and removed occurrences stay removed.
ApplySeriesTimePlan planApplyTimeChangesToSeries(const Activity& activity, const QList<Activity>& activities,
                                                 const ActivityExceptionIndex& index,
                                                 const std::optional<DateTime>& dueTime,
                                                 const std::optional<DateTime>& endTime, const DateTime& now,
                                                 const DateTime& occurrenceDay);

// Deleting the occurrence on `occurrenceDay` and every later one: the series ends the day before, keeping
// its earlier occurrences with their completed days and exception rows; the rows and completed days from
// that day on go. With no live occurrence before that day nothing is left to keep: the plan has no root
// and the whole series is deleted.
EndSeriesPlan planEndSeriesBefore(const Activity& series, const ActivityExceptionIndex& index,
                                  const DateTime& occurrenceDay, const DateTime& now);

}  // namespace quelta

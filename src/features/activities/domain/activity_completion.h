#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"
#include "core/domain/id_generator.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QList>

#include <optional>

namespace quelta {

// Completed days of an activity. A one-off activity is done by its status; a recurring one keeps the days
// whose occurrence is done in `completedDates`, while its status stays that of the whole series.
// "day" is any date-time of that calendar day; `now` stamps `updatedAt`.
namespace ActivityCompletion {

bool isCompletedOnDay(const Activity& activity, const DateTime& day);
// The same for a calendar day already made: a walk over many records of one day converts no time.
bool isCompletedOnDay(const Activity& activity, const CalendarDate& date);
// One-off: its status is completed. Recurring: the whole series is completed or the day is.
bool isActivityCompleted(const Activity& activity, const DateTime& day);
// Marking a day that is already completed returns the activity unchanged.
Activity markCompletedOnDay(const Activity& activity, const DateTime& day, const DateTime& now);
Activity unmarkCompletedOnDay(const Activity& activity, const DateTime& day, const DateTime& now);
// Same year, month and day; false when `b` is absent.
bool isSameDay(const DateTime& a, const std::optional<DateTime>& b);

}  // namespace ActivityCompletion

// The activity with the occurrence of `day` completed or reopened, applied to the current version of the
// activity in `activities` when there is one.
Activity toggleActivityCompletion(const QList<Activity>& activities, bool completed, const DateTime& day,
                                  const Activity& activity, const DateTime& now);

// What a completion stores, and what its undo needs.
struct ActivityCompletionWrites {
  // The status an undo writes back onto the exception row it cleared.
  struct UndoStatus {
    QString exceptionId;
    ActivityStatus status = ActivityStatus::notStarted;
    bool operator==(const UndoStatus&) const = default;
  };

  Activity activity;
  // The occurrence's exception row with its status override cleared, when completing cleared one.
  std::optional<ActivityException> clearedException;
  std::optional<UndoStatus> undoStatus;

  bool operator==(const ActivityCompletionWrites&) const = default;
};

ActivityCompletionWrites activityCompletionWrites(const QList<Activity>& activities, bool completed,
                                                  const DateTime& day, const Activity& activity,
                                                  const ActivityExceptionIndex& index, const DateTime& now);

// A copy of the row without its status override; none when there is no row or no override.
std::optional<ActivityException> clearedOccurrenceStatusOverride(const std::optional<ActivityException>& row,
                                                                 const DateTime& now);

// The exception row of the occurrence on `day` with its status override set, made new when none exists.
ActivityException occurrenceStatusException(const Activity& activity, const DateTime& day,
                                            const std::optional<ActivityException>& existing,
                                            ActivityStatus status, const DateTime& now,
                                            const IdGenerator& newId);

}  // namespace quelta

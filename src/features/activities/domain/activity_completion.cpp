/*
 * Answers whether an activity is done on a day and builds the records that change this. A one-off
 * activity is done by its status, a recurring one also by its list of completed days. Records are
 * taken as const and returned as changed copies stamped with `now`; nothing is stored here.
 * Completing an occurrence can also touch its exception row, so the toggle and that row's change
 * are handed back together.
 */
#include "features/activities/domain/activity_completion.h"

#include "core/time/wall_clock.h"

#include <algorithm>

namespace quelta {

namespace ActivityCompletion {

bool isCompletedOnDay(const Activity& activity, const DateTime& day) {
  // Most records were never completed: no calendar day to work out for them.
  if (activity.completedDates.isEmpty() && !activity.lastCompletedOn)
    return false;
  return isCompletedOnDay(activity, CalendarDate(day));
}

// Once the list has entries it alone decides: with 3 May listed and a last completed day of 5 May,
// 5 May is not completed.
bool isCompletedOnDay(const Activity& activity, const CalendarDate& date) {
  if (!activity.completedDates.isEmpty())
    return activity.completedDates.contains(date);
  // Older records carry only the last completed day.
  return activity.lastCompletedOn && *activity.lastCompletedOn == date;
}

// A completed status counts for every day, even in a series. A one-off activity's completed days
// are not looked at.
bool isActivityCompleted(const Activity& activity, const DateTime& day) {
  if (activity.status == ActivityStatus::completed)
    return true;
  return activity.isRecurring() && isCompletedOnDay(activity, day);
}

// A day already listed returns the record untouched, `updatedAt` included. The last completed day
// is the one marked most recently, not the latest: marking 3 May after 5 May leaves 3 May.
Activity markCompletedOnDay(const Activity& activity, const DateTime& day, const DateTime& now) {
  const CalendarDate date(day);
  if (activity.completedDates.contains(date))
    return activity;
  Activity marked = activity;
  marked.completedDates.append(date);
  marked.lastCompletedOn = date;
  marked.updatedAt = now;
  return marked;
}

Activity unmarkCompletedOnDay(const Activity& activity, const DateTime& day, const DateTime& now) {
  const CalendarDate date(day);
  Activity unmarked = activity;
  unmarked.completedDates.removeAll(date);
  // Days are appended in the order they were marked, so they are sorted before the last is read as
  // the latest. Removing 5 May from 5, 3, 4 May leaves 3, 4 and sets the last completed day to 4
  // May. With no days left it becomes none.
  std::sort(unmarked.completedDates.begin(), unmarked.completedDates.end());
  unmarked.lastCompletedOn = unmarked.completedDates.isEmpty()
                                 ? std::nullopt
                                 : std::optional<CalendarDate>(unmarked.completedDates.last());
  unmarked.updatedAt = now;
  return unmarked;
}

bool isSameDay(const DateTime& a, const std::optional<DateTime>& b) {
  return b && DateOnlyExtensions::isSameDay(a, *b);
}

}  // namespace ActivityCompletion

Activity toggleActivityCompletion(const QList<Activity>& activities, bool completed, const DateTime& day,
                                  const Activity& activity, const DateTime& now) {
  const auto current = std::find_if(activities.cbegin(), activities.cend(),
                                    [&](const Activity& candidate) { return candidate.id == activity.id; });
  // The list's record is preferred, so the change builds on its values and not on those of the
  // passed copy, which may differ. An activity absent from the list is used as given.
  const Activity& target = current != activities.cend() ? *current : activity;
  const CalendarDate date(day);
  if (target.isRecurring()) {
    return completed ? ActivityCompletion::markCompletedOnDay(target, date, now)
                     : ActivityCompletion::unmarkCompletedOnDay(target, date, now);
  }
  Activity toggled = target;
  // Reopening forgets an earlier in-progress state on purpose: the activity starts over.
  toggled.status = completed ? ActivityStatus::completed : ActivityStatus::notStarted;
  toggled.lastCompletedOn = completed ? std::optional<CalendarDate>(date) : std::nullopt;
  toggled.updatedAt = now;
  return toggled;
}

ActivityCompletionWrites activityCompletionWrites(const QList<Activity>& activities, bool completed,
                                                  const DateTime& day, const Activity& activity,
                                                  const ActivityExceptionIndex& index, const DateTime& now) {
  ActivityCompletionWrites writes{
      toggleActivityCompletion(activities, completed, day, activity, now), {}, {}};
  // Reopening leaves the exception row alone; only completing clears its status override.
  if (!completed)
    return writes;
  const std::optional<ActivityException> row = index.findForActivity(activity, day);
  writes.clearedException = clearedOccurrenceStatusOverride(row, now);
  // A cleared row exists only when `row` and its override do, so both can be dereferenced. An
  // occurrence overridden as cancelled yields the cleared row plus an undo entry with the row's id
  // and cancelled; an override of completed is cleared without an undo entry.
  if (writes.clearedException && *row->overrideStatus != ActivityStatus::completed) {
    writes.undoStatus = ActivityCompletionWrites::UndoStatus{row->id, *row->overrideStatus};
  }
  return writes;
}

// None means there is nothing to write: no row, or a row without a status override. Other
// overrides in the row are kept.
std::optional<ActivityException> clearedOccurrenceStatusOverride(const std::optional<ActivityException>& row,
                                                                 const DateTime& now) {
  if (!row || !row->overrideStatus)
    return std::nullopt;
  ActivityException cleared = *row;
  cleared.overrideStatus.reset();
  cleared.updatedAt = now;
  return cleared;
}

// An existing row keeps its id, date and other overrides, and only its status and update time
// change. A new row is tied to the series id and the calendar day, with creation and update time
// equal.
ActivityException occurrenceStatusException(const Activity& activity, const DateTime& day,
                                            const std::optional<ActivityException>& existing,
                                            ActivityStatus status, const DateTime& now,
                                            const IdGenerator& newId) {
  ActivityException row;
  if (existing) {
    row = *existing;
  } else {
    row.id = newId();
    row.seriesId = activity.seriesId();
    row.originalDate = CalendarDate(day);
    row.createdAt = now;
    row.isDeleted = false;
  }
  row.overrideStatus = status;
  row.updatedAt = now;
  return row;
}

}  // namespace quelta

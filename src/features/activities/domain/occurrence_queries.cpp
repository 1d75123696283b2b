#include "features/activities/domain/occurrence_queries.h"

#include "core/time/wall_clock.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/domain/activity_recurrence.h"
#include "features/activities/domain/civil_day.h"

#include <algorithm>
#include <chrono>

namespace quelta {
namespace {

bool matchesDay(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day,
                bool completed) {
  return occurrenceExistsOn(activity, index, day) &&
         isOccurrenceCompletedOn(activity, index, day) == completed;
}

int minutesOfDay(const DateTime& value) {
  const DateFields f = value.fields();
  return f.hour * 60 + f.minute;
}

}  // namespace

bool occurrenceExistsOn(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day) {
  if (!activity.isRecurring())
    return true;
  if (activity.status == ActivityStatus::completed)
    return false;
  const CalendarDate date(day);
  if (index.isOccurrenceDeleted(activity.seriesId(), date))
    return false;
  return ActivityRecurrence::occursOnDay(activity, date);
}

bool isOccurrenceCompletedOn(const Activity& activity, const ActivityExceptionIndex& index,
                             const DateTime& day) {
  if (index.effectiveStatusFor(activity, day) == ActivityStatus::completed)
    return true;
  return activity.isRecurring() && ActivityCompletion::isCompletedOnDay(activity, day);
}

bool occurrenceExistsOnDay(const Activity& activity, const ActivityExceptionIndex& index,
                           const CalendarDate& date, int dayKey) {
  if (!activity.isRecurring())
    return true;
  if (activity.status == ActivityStatus::completed)
    return false;
  if (index.isOccurrenceDeletedByKey(activity.seriesId(), dayKey))
    return false;
  return ActivityRecurrence::occursOnDay(activity, date);
}

bool isOccurrenceCompletedOnDay(const Activity& activity, const ActivityExceptionIndex& index,
                                const CalendarDate& date, int dayKey, const ActivityException** liveRow) {
  // As `effectiveStatusFor`: the live row's status override, else the record's own status, which a
  // series never passes on to its occurrences.
  const ActivityException* row = index.findForSeriesByKey(activity.seriesId(), dayKey);
  if (liveRow)
    *liveRow = row;
  const ActivityStatus status = row && row->overrideStatus ? *row->overrideStatus
                                : activity.isRecurring()   ? ActivityStatus::notStarted
                                                           : activity.status;
  if (status == ActivityStatus::completed)
    return true;
  return activity.isRecurring() && ActivityCompletion::isCompletedOnDay(activity, date);
}

bool shouldShowOnTimeline(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day,
                          bool completed) {
  return matchesDay(activity, index, day, completed) && activity.showOnTimeline;
}

bool isOccurrenceLiveOn(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day) {
  return matchesDay(activity, index, day, false);
}

bool shouldShowInLinks(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day) {
  if (activity.isDeleted)
    return false;
  if (!isOccurrenceLiveOn(activity, index, day))
    return false;
  return !activity.dueDate || ActivityDateRange::spansDay(activity, day);
}

QList<Activity> activitiesForDay(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                 const DateTime& day, const std::function<Activity(const Activity&)>& map,
                                 bool completed) {
  const CalendarDate date(day);
  QList<Activity> result;
  for (const Activity& activity : activities) {
    if (!activity.showOnTimeline || !matchesDay(activity, index, date, completed))
      continue;
    if (!activity.isRecurring() && !ActivityDateRange::spansDay(activity, date))
      continue;
    result.append(map(activity));
  }

  // An untimed activity has no place in the time order, so it stays where it is and the timed activities
  // are ordered within each run between two untimed ones. (A comparator that calls an untimed activity
  // equal to everything is not an order, and sorting with it is undefined.)
  auto byStart = [](const Activity& a, const Activity& b) {
    const int ma = minutesOfDay(*a.dueTime);
    const int mb = minutesOfDay(*b.dueTime);
    if (ma != mb)
      return ma < mb;
    return a.createdAt.isBefore(b.createdAt);
  };
  auto runStart = result.begin();
  while (runStart != result.end()) {
    runStart = std::find_if(runStart, result.end(), [](const Activity& a) { return a.dueTime.has_value(); });
    const auto runEnd = std::find_if(runStart, result.end(), [](const Activity& a) { return !a.dueTime; });
    std::stable_sort(runStart, runEnd, byStart);
    runStart = runEnd;
  }
  return result;
}

bool isActivityPast(const Activity& activity, const DateTime& day, const DateTime& now) {
  const CivilDay asked = CivilDay::of(day);
  const CivilDay today = CivilDay::of(now);
  if (asked < today)
    return true;
  if (asked > today)
    return false;
  if (!activity.dueTime)
    return false;

  DateTime end;
  if (activity.endTime) {
    end = clockOnDay(day, *activity.endTime);
    // An end at or before the start on the clock is the next morning's.
    if (minutesOfDay(*activity.dueTime) >= minutesOfDay(*activity.endTime)) {
      end = clockOnDay(CalendarDate(day).addDays(1), *activity.endTime);
    }
  } else {
    // Thirty minutes after the start as a span of time, so a start at 23:45 ends at 00:15 the next day
    // rather than at 00:15 of its own day, before it has begun.
    end = clockOnDay(day, *activity.dueTime).add(std::chrono::minutes(30));
  }
  return now.isAfter(end);
}

}  // namespace quelta

/*
 * Works out which calendar days and which hours of a day an activity fills, and how far an
 * occurrence has run. Everything rests on two helpers: hasSpan decides whether the two times form
 * a real interval, and endDay turns the end fields into the last covered day. The day tests and
 * the hour range build on these for one-off activities, while recurring ones hand the day question
 * to ActivityRecurrence. The functions hold no state and read only their arguments.
 */
#include "features/activities/domain/activity_date_range.h"

#include "core/time/wall_clock.h"
#include "features/activities/domain/activity_recurrence.h"
#include "features/activities/domain/civil_day.h"

namespace quelta::ActivityDateRange {
namespace {

// Seconds are ignored, so 00:00:30 still counts as midnight.
bool isMidnight(const DateTime& value) {
  const DateFields f = value.fields();
  return f.hour == 0 && f.minute == 0;
}

double hourOf(const DateTime& value) {
  const DateFields f = value.fields();
  return f.hour + f.minute / 60.0;
}

std::optional<double> visibleEndHour(const Activity& activity) {
  if (!activity.endTime)
    return std::nullopt;
  // An end at 00:00 closes the day as hour 24; as hour 0 it would lie before the start. 22:00 to
  // 00:00 thus shows as 22 to 24.
  if (isMidnight(*activity.endTime) && hasSpan(activity))
    return 24.0;
  return hourOf(*activity.endTime);
}

}  // namespace

bool hasSpan(const Activity& activity) {
  return activity.dueTime && activity.endTime && activity.endTime->isAfter(*activity.dueTime);
}

std::optional<CalendarDate> endDay(const Activity& activity) {
  if (!activity.dueDate)
    return std::nullopt;
  // Without an explicit end date, 22:00 on 5 March to 00:00 on 6 March ends on 5 March, so it is
  // not taken for a two-day activity. A midnight end that is not after the start keeps its own
  // date.
  if (!activity.endDate && activity.endTime && isMidnight(*activity.endTime) && hasSpan(activity)) {
    return CalendarDate(*activity.endTime).addDays(-1);
  }
  if (activity.endDate)
    return activity.endDate;
  if (activity.endTime)
    return CalendarDate(*activity.endTime);
  return activity.dueDate;
}

bool isMultiDay(const Activity& activity) {
  if (activity.isRecurring() || !activity.dueDate)
    return false;
  const auto last = endDay(activity);
  return last && !(*last == *activity.dueDate);
}

namespace {

bool spansCivilDay(const Activity& activity, CivilDay d) {
  if (!activity.dueDate)
    return false;
  const auto last = endDay(activity);
  if (!last)
    return false;
  return d >= CivilDay::of(*activity.dueDate) && d <= CivilDay::of(*last);
}

}  // namespace

bool spansDay(const Activity& activity, const DateTime& day) {
  if (activity.isRecurring())
    return ActivityRecurrence::occursOnDay(activity, day);
  return spansCivilDay(activity, CivilDay::of(day));
}

bool spansDay(const Activity& activity, const CalendarDate& day) {
  if (activity.isRecurring())
    return ActivityRecurrence::occursOnDay(activity, day);
  return spansCivilDay(activity, CivilDay::of(day));
}

bool continuedBefore(const Activity& activity, const DateTime& day) {
  return isMultiDay(activity) && CivilDay::of(day) > CivilDay::of(*activity.dueDate);
}

// The caller picks a day the activity covers; that is not checked here. For 5 March 14:00 to 7
// March 10:00 the three days give 14 to 24, 0 to 24 and 0 to 10. Without an end time the last day
// gets an empty range at its start.
HourRange visibleHourRange(const Activity& activity, const DateTime& day) {
  if (activity.isRecurring()) {
    const double start = activity.dueTime ? hourOf(*activity.dueTime) : 0.0;
    return {start, visibleEndHour(activity).value_or(start)};
  }
  const CivilDay d = CivilDay::of(day);
  const bool isDueDate = activity.dueDate && CivilDay::of(*activity.dueDate) == d;
  const double start = isDueDate && activity.dueTime ? hourOf(*activity.dueTime) : 0.0;
  const auto last = endDay(activity);
  const bool isEndDay = last && CivilDay::of(*last) == d;
  return {start, isEndDay ? visibleEndHour(activity).value_or(start) : 24.0};
}

std::optional<DateTime> occurrenceEndOn(const Activity& activity, const DateTime& day) {
  if (!hasSpan(activity))
    return std::nullopt;
  if (!activity.isRecurring())
    return activity.endTime;
  // The series stores the times of one occurrence, so its length is carried over to the asked day:
  // 22:00 to 01:00 is three hours, and the occurrence of 10 March ends on 11 March at 01:00.
  const Microseconds length = activity.endTime->difference(*activity.dueTime);
  return clockOnDay(day, *activity.dueTime).add(length);
}

std::optional<double> elapsedFraction(const Activity& activity, const DateTime& day, const DateTime& now) {
  if (!hasSpan(activity))
    return std::nullopt;
  const Microseconds length = activity.endTime->difference(*activity.dueTime);
  const DateTime start = clockOnDay(day, *activity.dueTime);
  const DateTime end = start.add(length);
  if (now.isBefore(start))
    return std::nullopt;
  if (!now.isBefore(end))
    return 1.0;
  const qint64 lengthSeconds = std::chrono::duration_cast<std::chrono::seconds>(length).count();
  // A span shorter than a second has no whole seconds to divide by; it is not yet over here.
  if (lengthSeconds == 0)
    return 0.0;
  // Both durations are cut to whole seconds. From 10:00 to 12:00, at 10:30, this gives 1800 / 7200
  // = 0.25.
  const qint64 elapsedSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.difference(start)).count();
  return double(elapsedSeconds) / double(lengthSeconds);
}

}  // namespace quelta::ActivityDateRange

#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <optional>

namespace quelta {

// The hours, 0 to 24, that an activity fills on one day.
struct HourRange {
  double start = 0;
  double end = 0;
  bool operator==(const HourRange&) const = default;
};

// The days and hours an activity covers. A one-off activity covers its due date through its end day; a
// recurring one exactly its occurrence days. "day" is any date-time of that calendar day.
namespace ActivityDateRange {

// Both times present and the end later than the start.
bool hasSpan(const Activity& activity);
// The last calendar day of the activity; an end at 00:00 closes the day before.
std::optional<CalendarDate> endDay(const Activity& activity);
bool isMultiDay(const Activity& activity);
bool spansDay(const Activity& activity, const DateTime& day);
// The same with the day's fields already made: a walk over many records asks about one day.
bool spansDay(const Activity& activity, const CalendarDate& day);
// True when a multi-day activity began on an earlier day than this one.
bool continuedBefore(const Activity& activity, const DateTime& day);
HourRange visibleHourRange(const Activity& activity, const DateTime& day);
std::optional<DateTime> occurrenceEndOn(const Activity& activity, const DateTime& day);
// The elapsed part, 0 to 1, of the occurrence on that day at `now`; none before it starts.
std::optional<double> elapsedFraction(const Activity& activity, const DateTime& day, const DateTime& now);

}  // namespace ActivityDateRange

}  // namespace quelta

#pragma once

#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <optional>

namespace quelta {

// An hour and minute pair, as a time picker gives it.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// Times of day are wall-clock readings: 09:30 means 09:30 wherever the device is. A UTC value is re-read
// with the same fields in local time; a local value is returned unchanged.
DateTime asWallClock(const DateTime& value);
std::optional<DateTime> asWallClockOrNull(const std::optional<DateTime>& value);

// The local date-time on `day`'s own date at `time`'s hour and minute (seconds and below are 0).
DateTime clockOnDay(const DateTime& day, const DateTime& time);

namespace TimeAnchor {
DateTime anchorToDate(const DateTime& date, TimeOfDay timeOfDay);
}

namespace DateOnlyExtensions {
// Same year, month and day, each read from its own value's fields (no conversion between UTC and local).
bool isSameDay(const DateTime& a, const DateTime& b);
}  // namespace DateOnlyExtensions

namespace DateTimeExtensions {
// "2024-03-05"; the year in plain decimal without leading zeros.
QString dayKey(const DateTime& value);
int isoWeekNumber(const DateTime& value);
}  // namespace DateTimeExtensions

}  // namespace quelta

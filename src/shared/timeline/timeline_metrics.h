#pragma once

#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <optional>

namespace quelta {

// The fixed scale of a horizontal timeline: whole days side by side on one strip. Day offset n (from the
// anchor day) begins at x = (daysBefore + n) × dayWidth; every layer that places something in time uses
// these conversions, so they agree to the pixel.
struct TimelineMetrics {
  static constexpr double dayWidth = 1200.0;
  static constexpr double hourWidth = 50.0;
  static constexpr int snapMinutes = 15;
  static constexpr double openEndWidth = 120.0;
  static constexpr double minBlockWidth = 12.5;

  // Hour plus minute / 60; seconds and below are ignored.
  static double hoursIntoDay(const DateTime& t);
  // The same from fields already read.
  static double hoursIntoDay(const DateFields& f) { return f.hour + f.minute / 60.0; }
  // Pixel width of a span: whole minutes (truncated) at 50 px an hour, at least a quarter hour; no end is
  // the open-end width.
  static double widthForSpan(const DateTime& start, const std::optional<DateTime>& end);
  // The local time on the given day at the minutes rounded to the snap grid (halves away from zero);
  // 1440 and more roll over into the following days.
  static DateTime snappedTimeOn(const CalendarDate& day, double minutes);
  // The snapped time that strip position x stands for.
  static DateTime dateTimeAt(const CalendarDate& originDay, int daysBefore, double x);
  // Left edge of a day offset's column on the strip.
  static double dayStart(int daysBefore, int dayOffset) { return (daysBefore + dayOffset) * dayWidth; }
  // The strip position of a time: its day's column (counted in calendar days from the anchor) plus its hours.
  static double xForTime(const CalendarDate& anchorDay, int daysBefore, const DateTime& t);
};

// std::clamp is undefined when the lower bound exceeds the upper one (a block wider than the strip, a
// viewport taller than its content); this gives the lower bound then.
constexpr double clampToLower(double value, double lower, double upper) {
  return value > upper ? (upper < lower ? lower : upper) : (value < lower ? lower : value);
}

// Rounds halves away from zero, as every snapping rule of the timelines does.
double roundHalfAway(double value);

}  // namespace quelta

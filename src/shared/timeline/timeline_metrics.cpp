#include "shared/timeline/timeline_metrics.h"

#include "core/numeric/saturating.h"

#include <cmath>

namespace quelta {

double roundHalfAway(double value) {
  return std::round(value);  // std::round already rounds halves away from zero
}

double TimelineMetrics::hoursIntoDay(const DateTime& t) {
  return hoursIntoDay(t.fields());
}

double TimelineMetrics::widthForSpan(const DateTime& start, const std::optional<DateTime>& end) {
  if (!end)
    return openEndWidth;
  // Stored spans may reach across the whole range of instants, further than 64 bits of difference hold.
  const qint64 micros = saturatingSubtract(end->microsecondsSinceEpoch(), start.microsecondsSinceEpoch());
  const qint64 minutes = micros / 60'000'000;  // integer division truncates to zero
  return std::max(minutes / 60.0 * hourWidth, minBlockWidth);
}

DateTime TimelineMetrics::snappedTimeOn(const CalendarDate& day, double minutes) {
  const auto snapped = static_cast<qint64>(roundHalfAway(minutes / snapMinutes)) * snapMinutes;
  // Whole days first, so the time of day is built from wall-clock fields on the right calendar day.
  const qint64 days = snapped >= 0 ? snapped / 1440 : -((-snapped + 1439) / 1440);
  const qint64 rest = snapped - days * 1440;
  const CalendarDate target = day.addDays(static_cast<int>(days));
  return DateTime::local(target.year(), target.month(), target.day(), static_cast<int>(rest / 60),
                         static_cast<int>(rest % 60));
}

DateTime TimelineMetrics::dateTimeAt(const CalendarDate& originDay, int daysBefore, double x) {
  const double dayIndex = std::floor(x / dayWidth);
  const CalendarDate day = originDay.addDays(static_cast<int>(dayIndex) - daysBefore);
  return snappedTimeOn(day, (x - dayIndex * dayWidth) / hourWidth * 60.0);
}

double TimelineMetrics::xForTime(const CalendarDate& anchorDay, int daysBefore, const DateTime& t) {
  const int offset = daysBetween(anchorDay, CalendarDate(t));
  return dayStart(daysBefore, offset) + hoursIntoDay(t) * hourWidth;
}

}  // namespace quelta

/*
 * Works out the numbers behind the desktop year and month views: how many months fit in a row and
 * how big their cells are, which dates fill a month's grid, the week number of each grid row, and
 * how many activities fall on each day of a year. The functions share no state and answer from
 * their arguments alone.
 */
#include "features/activities/presentation/desktop_calendar_rules.h"

#include "core/time/wall_clock.h"
#include "features/activities/domain/activity_recurrence.h"

namespace quelta::DesktopCalendarRules {

namespace {
double cellFor(double width, int perRow) {
  return (width - 2 * kSideMargin - (perRow - 1) * kMonthSpacing) / perRow / 8;
}
}  // namespace

// The widest row is tried first, so the first fit wins. At width 1400, 12 and 6 per row give cells
// of about 10.9 and 24.8, both under 32; 4 per row gives (1400 - 90 - 72) / 4 / 8 = 38.7 and is
// chosen.
YearLayout yearLayout(double width) {
  for (const int perRow : {12, 6, 4, 3, 2, 1}) {
    const double cell = cellFor(width, perRow);
    if (cell >= kMinCell)
      return {perRow, cell};
  }
  return {1, cellFor(width, 1)};
}

QList<CalendarDate> monthGridDays(int year, int month) {
  const CalendarDate first(year, month, 1);
  const int leading = first.weekday() - 1;
  const int last = daysInMonth(year, month);
  // Rounds up to whole weeks: a 31-day month starting on Wednesday has 2 leading days, and (2 + 31
  // + 6) / 7 * 7 = 35 cells.
  const int cells = (leading + last + 6) / 7 * 7;
  QList<CalendarDate> days;
  days.reserve(cells);
  // Day numbers outside the month roll into the neighbouring months.
  for (int i = 0; i < cells; ++i)
    days.append(CalendarDate(year, month, 1 - leading + i));
  return days;
}

int weekNumberOfRow(const QList<CalendarDate>& row, int month) {
  for (const CalendarDate& date : row) {
    if (date.month() == month)
      return DateTimeExtensions::isoWeekNumber(date);
  }
  return row.isEmpty() ? 0 : DateTimeExtensions::isoWeekNumber(row.first());
}

QHash<QString, int> buildDayCounts(const QList<Activity>& activities, int year) {
  QHash<QString, int> counts;
  for (const Activity& activity : activities) {
    if (!activity.isRecurring()) {
      QString dueKey;
      if (activity.dueDate && activity.dueDate->year() == year) {
        dueKey = DateTimeExtensions::dayKey(*activity.dueDate);
        ++counts[dueKey];
      }
      if (activity.dueTime) {
        const CalendarDate timeDay(*activity.dueTime);
        const QString timeKey = DateTimeExtensions::dayKey(timeDay);
        // The due time's day is checked against the year on its own, and skipped when the due date
        // has already counted the same day.
        if (timeDay.year() == year && timeKey != dueKey)
          ++counts[timeKey];
      }
      continue;
    }
    // Every day of the year the rule gives, as trying each day would.
    const QList<CalendarDate> days = ActivityRecurrence::getOccurrencesInRange(
        activity, CalendarDate(year, 1, 1), CalendarDate(year, 12, 31));
    for (const CalendarDate& date : days)
      ++counts[DateTimeExtensions::dayKey(date)];
  }
  return counts;
}

}  // namespace quelta::DesktopCalendarRules

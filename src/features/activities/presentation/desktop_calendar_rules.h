#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quelta {

// Months per row and their cell size for a year view `width` wide.
struct YearLayout {
  int monthsPerRow = 1;
  double cellSize = 0;
  bool operator==(const YearLayout&) const = default;
};

namespace DesktopCalendarRules {

inline constexpr double kSideMargin = 45;
inline constexpr double kMonthSpacing = 24;
inline constexpr double kRowSpacing = 20;
inline constexpr double kMinCell = 32;
// Below this a day square draws its small form.
inline constexpr double kCompactCell = 30;

// The first of 12, 6, 4, 3, 2, 1 months per row whose cells (a month is 8 cells wide, the week numbers
// and seven days) are at least 32 wide; one month per row when none is.
YearLayout yearLayout(double width);

// The Monday-first dates filling a month's grid: the days before the 1st back to Monday, the month, and
// the days after it up to a whole week.
QList<CalendarDate> monthGridDays(int year, int month);

// The ISO week shown before a row of seven grid dates: that of the row's first date in the month (the
// row's first date when none is).
int weekNumberOfRow(const QList<CalendarDate>& row, int month);

// For each day of `year` with activities, by day key, how many count on it: a one-off on the days of
// its due date and due time (once when they agree), a series on every day its rule gives. Overrides,
// completions and visibility play no part.
QHash<QString, int> buildDayCounts(const QList<Activity>& activities, int year);

}  // namespace DesktopCalendarRules

}  // namespace quelta

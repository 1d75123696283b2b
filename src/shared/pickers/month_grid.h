#pragma once

#include "core/time/calendar_date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The colour a day's number takes, first match wins.
enum class DayTone { disabled, selected, today, weekend, normal };

struct MonthDayCell {
  int day = 0;  // 0 for a blank before the 1st or after the last day
  CalendarDate date;
  bool today = false;
  bool selected = false;
  bool weekend = false;
  bool disabled = false;
  DayTone tone = DayTone::normal;

  bool operator==(const MonthDayCell&) const = default;
};

// The Monday-first grid of one month: blanks before the 1st, the days, blanks up to a whole week.
struct MonthGrid {
  CalendarDate month;  // its first day
  QList<MonthDayCell> cells;

  int rows() const { return int(cells.size()) / 7; }
};

namespace MonthCalendarRules {

CalendarDate firstOfMonth(const CalendarDate& day);
int daysInMonth(int year, int month);
// The first day of the month `delta` months away.
CalendarDate stepMonth(const CalendarDate& month, int delta);
// Days before `minDate`'s calendar day are disabled.
MonthGrid monthGrid(const CalendarDate& month, const CalendarDate& selected, const CalendarDate& today,
                    const std::optional<CalendarDate>& minDate);
// The month shown after the owner passes a new selection: the new selection's month when it lies in
// another month than the previous selection, else where the arrows left it.
CalendarDate monthAfterSelection(const CalendarDate& shown, const CalendarDate& previousSelected,
                                 const CalendarDate& newSelected);
// "MMMM yyyy" in the locale, first character upper-cased ("December 2026", "Декабрь 2026").
QString monthTitle(const CalendarDate& month, const QString& locale);
// "Mo" … "Su" (Russian "Пн" … "Вс").
QStringList weekdayLabels(bool russian);

}  // namespace MonthCalendarRules

}  // namespace quelta

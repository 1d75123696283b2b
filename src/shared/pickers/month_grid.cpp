/*
 * Builds a month's calendar as a flat list of cells in whole weeks and does the month arithmetic
 * around it. monthGrid moves the given date to the 1st, pads up to its weekday, adds the days and
 * pads again; stepMonth and monthAfterSelection yield the month to pass in next. Nothing is stored
 * here, so the caller holds the shown month, the selection and today.
 */
#include "shared/pickers/month_grid.h"

#include "core/settings/time_formatting.h"

using namespace Qt::Literals::StringLiterals;

namespace quelta::MonthCalendarRules {

namespace {

bool sameDay(const CalendarDate& a, const CalendarDate& b) {
  return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

}  // namespace

CalendarDate firstOfMonth(const CalendarDate& day) {
  return CalendarDate(day.year(), day.month(), 1);
}

int daysInMonth(int year, int month) {
  // Day 0 of the following month rolls back to the last day of this one; December asks for month
  // 13, which rolls into the next year.
  return CalendarDate(year, month + 1, 0).day();
}

CalendarDate stepMonth(const CalendarDate& month, int delta) {
  // CalendarDate rolls months over in both directions (month 13, month 0).
  return CalendarDate(month.year(), month.month() + delta, 1);
}

MonthGrid monthGrid(const CalendarDate& month, const CalendarDate& selected, const CalendarDate& today,
                    const std::optional<CalendarDate>& minDate) {
  const CalendarDate first = firstOfMonth(month);
  MonthGrid grid{first, {}};
  // Weekdays count from Monday as 1, so a month starting on Wednesday (3) gets two blanks.
  const int leading = first.weekday() - 1;
  const int days = daysInMonth(first.year(), first.month());
  for (int i = 0; i < leading; ++i)
    grid.cells.append(MonthDayCell{});
  const std::optional<CalendarDate> minDay =
      minDate ? std::optional<CalendarDate>(CalendarDate(minDate->year(), minDate->month(), minDate->day()))
              : std::nullopt;
  for (int d = 1; d <= days; ++d) {
    MonthDayCell cell;
    cell.day = d;
    cell.date = CalendarDate(first.year(), first.month(), d);
    cell.today = sameDay(cell.date, today);
    cell.selected = sameDay(cell.date, selected);
    cell.weekend = cell.date.weekday() >= 6;
    cell.disabled = minDay && cell.date < *minDay;
    // Several flags can be set at once, but the tone takes one: today, when selected, shows as
    // selected, and a disabled day stays disabled in tone even when selected.
    cell.tone = cell.disabled   ? DayTone::disabled
                : cell.selected ? DayTone::selected
                : cell.today    ? DayTone::today
                : cell.weekend  ? DayTone::weekend
                                : DayTone::normal;
    grid.cells.append(cell);
  }
  // Two blanks and 30 days make 32 cells, filled up to 35, so rows() divides evenly.
  while (grid.cells.size() % 7 != 0)
    grid.cells.append(MonthDayCell{});
  return grid;
}

CalendarDate monthAfterSelection(const CalendarDate& shown, const CalendarDate& previousSelected,
                                 const CalendarDate& newSelected) {
  // Comparing the two selections, not the shown month, keeps a month reached by the arrows in
  // place while the selection moves within its own month.
  if (previousSelected.year() == newSelected.year() && previousSelected.month() == newSelected.month())
    return shown;
  return firstOfMonth(newSelected);
}

QString monthTitle(const CalendarDate& month, const QString& locale) {
  QString title = DateFormatHelper::format(month.value(), u"MMMM yyyy"_s, locale);
  if (!title.isEmpty())
    title[0] = title[0].toUpper();
  return title;
}

QStringList weekdayLabels(bool russian) {
  if (russian)
    return {u"Пн"_s, u"Вт"_s, u"Ср"_s, u"Чт"_s, u"Пт"_s, u"Сб"_s, u"Вс"_s};
  return {u"Mo"_s, u"Tu"_s, u"We"_s, u"Th"_s, u"Fr"_s, u"Sa"_s, u"Su"_s};
}

}  // namespace quelta::MonthCalendarRules

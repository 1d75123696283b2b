/*
 * Holds the desktop shell's mode, selected day, day count and calendar position, and works out
 * what each navigation action does to them. The selected day is the anchor: entering the calendar
 * or going to today derives the calendar's year and month from it, while paging the calendar
 * leaves it alone. The day count follows the mode, with the user's last choice kept apart so that
 * the days mode can restore it. Progress is computed on demand from the selected day and the mode.
 */
#include "features/activities/presentation/shell/desktop_shell_state.h"

#include "features/activities/domain/activity_stats_index.h"

#include <algorithm>

namespace quelta {

DesktopDisplayMode desktopModeOfKey(const QString& key) {
  if (key == QLatin1String("list"))
    return DesktopDisplayMode::list;
  if (key == QLatin1String("days"))
    return DesktopDisplayMode::days;
  if (key == QLatin1String("calendar"))
    return DesktopDisplayMode::calendar;
  return DesktopDisplayMode::timeline;
}

QString keyOfDesktopMode(DesktopDisplayMode mode) {
  switch (mode) {
    case DesktopDisplayMode::list:
      return QStringLiteral("list");
    case DesktopDisplayMode::days:
      return QStringLiteral("days");
    case DesktopDisplayMode::calendar:
      return QStringLiteral("calendar");
    case DesktopDisplayMode::timeline:
      break;
  }
  return QStringLiteral("timeline");
}

DateTime combineDateAndTime(const DateTime& day, const DateTime& time) {
  const DateFields d = day.fields();
  const DateFields t = time.fields();
  // Year, month and day come from one value and the clock time from the other, cut to whole
  // seconds.
  return DateTime::local(d.year, d.month, d.day, t.hour, t.minute, t.second);
}

DateTime addCalendarDays(const DateTime& day, int days) {
  const DateFields f = day.fields();
  // A day number past the month's end is passed on for DateTime::local to carry over: 30 May plus
  // 3 goes in as day 33 and means 2 June. Working on fields rather than adding 24 hours keeps the
  // time of day across a clock change.
  return DateTime::local(f.year, f.month, f.day + days, f.hour, f.minute, f.second, f.millisecond,
                         f.microsecond);
}

DesktopShellState::DesktopShellState(const Clock& clock) : clock_(clock) {
  selectedDay_ = clock_.now();
  calendarYear_ = selectedDay_.year();
  calendarMonth_ = CalendarDate(selectedDay_.year(), selectedDay_.month(), 1);
}

void DesktopShellState::applyInitialMode(const QString& key) {
  onModeChanged(desktopModeOfKey(key));
}

void DesktopShellState::onModeChanged(DesktopDisplayMode mode) {
  mode_ = mode;
  switch (mode) {
    case DesktopDisplayMode::list:
      break;
    case DesktopDisplayMode::days:
      // Restores the last chosen count after another mode has overwritten daysCount_, held to a
      // week: 3 stays 3, 10 becomes 7.
      daysCount_ = std::clamp(lastDaysCount_, 1, 7);
      break;
    case DesktopDisplayMode::calendar:
      daysCount_ = 30;
      calendarYear_ = selectedDay_.year();
      calendarMonth_ = CalendarDate(selectedDay_.year(), selectedDay_.month(), 1);
      break;
    case DesktopDisplayMode::timeline:
      daysCount_ = 1;
      break;
  }
}

void DesktopShellState::step(int direction) {
  switch (mode_) {
    case DesktopDisplayMode::calendar:
      shiftCalendar(direction);
      return;
    case DesktopDisplayMode::days:
      // Moves by a whole page: with 3 days shown from 12 May, next goes to 15 May.
      selectedDay_ = addCalendarDays(selectedDay_, direction * daysCount_);
      return;
    case DesktopDisplayMode::timeline:
    case DesktopDisplayMode::list:
      selectedDay_ = addCalendarDays(selectedDay_, direction);
      return;
  }
}

void DesktopShellState::shiftCalendar(int direction) {
  if (calendarZoom_ == CalendarZoom::year) {
    calendarYear_ += direction;
    return;
  }
  // The month may leave 1 to 12 here, as December plus one gives 13, so CalendarDate has to carry
  // it into the next year. The year is read back from the result for that reason.
  calendarMonth_ = CalendarDate(calendarMonth_.year(), calendarMonth_.month() + direction, 1);
  calendarYear_ = calendarMonth_.year();
}

void DesktopShellState::onToday() {
  selectedDay_ = clock_.now();
  calendarYear_ = selectedDay_.year();
  calendarMonth_ = CalendarDate(selectedDay_.year(), selectedDay_.month(), 1);
}

void DesktopShellState::onDaysCountChanged(int count) {
  daysCount_ = count;
  lastDaysCount_ = count;
  // The upper bound is at least 1 because std::clamp needs its low bound not to exceed the high
  // one, even for a count of 0. An unset column count stays unset.
  if (visibleColumns_)
    visibleColumns_ = std::clamp(*visibleColumns_, 1, std::max(1, count));
}

void DesktopShellState::onCalendarZoomChanged(CalendarZoom zoom) {
  calendarZoom_ = zoom;
  if (zoom == CalendarZoom::year) {
    calendarYear_ = calendarMonth_.year();
    return;
  }
  // Opens the selected day's month if that day lies in the year on view, otherwise January: with
  // 12 May 2025 selected, 2025 opens May and 2026 opens January.
  calendarMonth_ = selectedDay_.year() == calendarYear_
                       ? CalendarDate(selectedDay_.year(), selectedDay_.month(), 1)
                       : CalendarDate(calendarYear_, 1, 1);
}

void DesktopShellState::onYearDaySelected(const DateTime& day) {
  selectedDay_ = day;
  calendarZoom_ = CalendarZoom::month;
  calendarMonth_ = CalendarDate(day.year(), day.month(), 1);
}

std::optional<DateTime> DesktopShellState::getInitialDueDateForNewActivity() const {
  if (mode_ != DesktopDisplayMode::timeline && mode_ != DesktopDisplayMode::days)
    return std::nullopt;
  return combineDateAndTime(selectedDay_, clock_.now());
}

std::optional<int> DesktopShellState::progressDays() const {
  switch (mode_) {
    case DesktopDisplayMode::calendar:
      return std::nullopt;
    case DesktopDisplayMode::days:
      return daysCount_;
    case DesktopDisplayMode::timeline:
    case DesktopDisplayMode::list:
      break;
  }
  return 1;
}

double DesktopShellState::rangeProgress(const ActivitiesSnapshot& snapshot) {
  const std::optional<int> days = progressDays();
  // The calendar has no day range to measure, so it reports 0 without touching the memo.
  if (!days)
    return 0;
  // Cut to the calendar date, so a different time on the same day gives the same memo key.
  const DateTime first = CalendarDate(selectedDay_);
  return progressMemo_.call(ProgressDeps{snapshot.revision, first, *days}, [&] {
    // Counts the runs of the computation itself, not the calls to rangeProgress.
    ++progressComputations_;
    return dayRangeCompletionFraction(snapshot.activities, *days, snapshot.exceptions, first);
  });
}

}  // namespace quelta

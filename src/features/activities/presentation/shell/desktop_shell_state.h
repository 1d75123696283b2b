#pragma once

#include "core/async/memo.h"
#include "core/time/calendar_date.h"
#include "core/time/clock.h"
#include "features/activities/presentation/activities_page_rules.h"
#include "features/activities/presentation/activity_view_modes.h"

#include <QString>

#include <optional>

namespace quelta {

// The navigation of the desktop activities page: the mode, the selected day, the days counts, the
// calendar's year, month and zoom and the show-completed filter. Nothing of it is stored; a new shell
// starts in its opening mode with today selected. Days move by whole calendar dates, so a clock change
// never repeats or skips one.
class DesktopShellState {
 public:
  explicit DesktopShellState(const Clock& clock);

  // The first key of the cleaned mode order ("list", "days", "calendar"; anything else is the timeline).
  void applyInitialMode(const QString& key);
  // As the opening mode; the list keeps the days count, the calendar its zoom.
  void onModeChanged(DesktopDisplayMode mode);
  void onPrev() { step(-1); }
  void onNext() { step(+1); }
  void onToday();
  void onDaySelected(const DateTime& day) { selectedDay_ = day; }
  void onDaysCountChanged(int count);
  void onVisibleColumnsChanged(int columns) { visibleColumns_ = columns; }
  void onCalendarZoomChanged(CalendarZoom zoom);
  void onShowCompletedChanged(bool show) { showCompleted_ = show; }
  // A day of the year calendar: that day, shown in the month zoom.
  void onYearDaySelected(const DateTime& day);

  // The selected date at the current time of day in the timeline and days modes; none otherwise.
  std::optional<DateTime> getInitialDueDateForNewActivity() const;
  // The days the header's range covers: 1 in the timeline and list modes, the days count in the days mode,
  // none in the calendar.
  std::optional<int> progressDays() const;
  // Completed over planned of the shown range, 0 in the calendar; computed again only when the data, the
  // selected day or the number of days differ from the last time.
  double rangeProgress(const ActivitiesSnapshot& snapshot);

  DesktopDisplayMode mode() const { return mode_; }
  int daysCount() const { return daysCount_; }
  int lastDaysCount() const { return lastDaysCount_; }
  std::optional<int> visibleColumnsSet() const { return visibleColumns_; }
  // What the days grid shows side by side: the set columns, else every day.
  int visibleColumns() const { return visibleColumns_.value_or(daysCount_); }
  const DateTime& selectedDay() const { return selectedDay_; }
  bool showCompleted() const { return showCompleted_; }
  int calendarYear() const { return calendarYear_; }
  CalendarZoom calendarZoom() const { return calendarZoom_; }
  const CalendarDate& calendarMonth() const { return calendarMonth_; }
  int progressComputations() const { return progressComputations_; }

 private:
  struct ProgressDeps {
    quint64 revision = 0;
    DateTime day;
    int count = 0;
    bool operator==(const ProgressDeps&) const = default;
  };

  void step(int direction);
  void shiftCalendar(int direction);

  const Clock& clock_;
  DesktopDisplayMode mode_ = DesktopDisplayMode::timeline;
  int daysCount_ = 1;
  int lastDaysCount_ = 1;
  std::optional<int> visibleColumns_;
  DateTime selectedDay_;
  bool showCompleted_ = false;
  int calendarYear_ = 1970;
  CalendarZoom calendarZoom_ = CalendarZoom::year;
  CalendarDate calendarMonth_;
  Memo<double, ProgressDeps> progressMemo_;
  int progressComputations_ = 0;
};

// Mode keys and modes of the desktop shell.
DesktopDisplayMode desktopModeOfKey(const QString& key);
QString keyOfDesktopMode(DesktopDisplayMode mode);

// The date of `day` at the time of day of `time`, whole dates kept across clock changes.
DateTime combineDateAndTime(const DateTime& day, const DateTime& time);
// `day` moved by whole calendar dates, its time of day kept.
DateTime addCalendarDays(const DateTime& day, int days);

}  // namespace quelta

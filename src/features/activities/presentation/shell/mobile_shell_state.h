#pragma once

#include "core/async/memo.h"
#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/clock.h"
#include "features/activities/presentation/activities_page_rules.h"
#include "features/activities/presentation/activity_view_modes.h"

#include <QString>

#include <functional>
#include <optional>

namespace quelta {

// What the shell's scroll must do after a change of the navigation.
enum class ShellScrollJump { none, toTopNow, toTopAfterFrame };

// Which of its three layouts and action groups the floating bar of the compact shell shows.
enum class FloatingBarState { list, calendar, timelineOrDays };

// The navigation of the compact activities page (and of the tag page's embedded activities): the view,
// the display mode, the start day, the days counts, the show-completed filter, the header's collapse and
// the shell's minute clock. Nothing of it is stored; a new shell starts over. The scroll view is the
// caller's: it reports its offset here and carries out the returned jumps.
class MobileShellState {
 public:
  static constexpr double kCollapseAbove = 113;
  static constexpr double kExpandAtOrBelow = 80;
  static constexpr double kHourHeight = 80;
  static constexpr double kScrollLead = 140;

  MobileShellState(const Clock& clock, bool initialIsList, TimelineDisplayMode initialDisplayMode);

  // Told true when the list view is entered and false when it is left, on the paths that tell it.
  std::function<void(bool)> onViewModeChanged;

  // The scroll view's offset; none while no scroll view is attached.
  void setScrollOffset(std::optional<double> offset) { scrollOffset_ = offset; }
  // The header collapses above 113 px and expands again at 80 px or less, never in the calendar display.
  // True when the flag changed.
  bool onScroll(std::optional<double> offset);

  // The clock's tick: the shell's now is renewed.
  void tick() { now_ = clock_.now(); }

  void applyDisplayMode(TimelineDisplayMode mode);
  ShellScrollJump onDaysCountChanged(int count, bool resetScroll = true);
  // The header's picker and `selectMode`.
  ShellScrollJump changeDisplayModeFromBar(TimelineDisplayMode mode);
  ShellScrollJump toggleViewModeFromBar();
  void toggleViewMode();

  bool isListMode() const { return viewMode_ == ViewMode::list; }
  QString activeModeKey() const;
  ShellScrollJump selectMode(const QString& key);
  // The tag page's arrows: a page of days, or a month in the calendar display.
  void shiftDaysByPage(int pages);
  void setStartDay(const DateTime& day) { startDay_ = CalendarDate(day); }
  void shiftDays(int days) { startDay_ = startDay_.addDays(days); }
  void goToToday() { startDay_ = CalendarDate(now_); }
  void setShowCompleted(bool show) { showCompleted_ = show; }

  // The mode bar's arrows: one day in the list view, else the days count.
  void modeBarPrev() { shiftDays(isListMode() ? -1 : -daysCount_); }
  void modeBarNext() { shiftDays(isListMode() ? 1 : daysCount_); }
  // Whether the mode bar offers the days slider: the timeline view in the days display.
  bool modeBarHasDaysSlider() const {
    return viewMode_ == ViewMode::timeline && displayMode_ == TimelineDisplayMode::days;
  }

  // The floating bar's actions, each the action of the bar's current state.
  FloatingBarState floatingBarState() const;
  void floatingPrev();
  void floatingNext();
  void floatingToday();
  ShellScrollJump floatingSelectList();
  ShellScrollJump floatingSelectDisplayMode(TimelineDisplayMode mode);

  // The start date at the time of day of the shell's clock, unless the calendar is displayed.
  std::optional<DateTime> getInitialDueDateForNewActivity() const;

  // Where the page shows `activity`: the day to move to first (none: stay) and, once it is shown as
  // `resolved`, the scroll offset to animate to, clamped to 0..maxOffset.
  std::optional<CalendarDate> dayToShowFor(const Activity& activity) const;
  double scrollTargetFor(const Activity& resolved, double maxOffset) const;

  // 1 in the list view, else the days count.
  int shownDaysCount() const { return isListMode() ? 1 : daysCount_; }
  double rangeProgress(const ActivitiesSnapshot& snapshot);

  ViewMode viewMode() const { return viewMode_; }
  TimelineDisplayMode displayMode() const { return displayMode_; }
  int daysCount() const { return daysCount_; }
  int lastDaysCount() const { return lastDaysCount_; }
  const CalendarDate& startDay() const { return startDay_; }
  const DateTime& now() const { return now_; }
  bool showCompleted() const { return showCompleted_; }
  bool headerCollapsed() const { return headerCollapsed_; }
  int progressComputations() const { return progressComputations_; }

 private:
  struct ProgressDeps {
    quint64 revision = 0;
    CalendarDate day;
    int count = 0;
    bool operator==(const ProgressDeps&) const = default;
  };

  void tellViewMode();

  const Clock& clock_;
  ViewMode viewMode_ = ViewMode::timeline;
  TimelineDisplayMode displayMode_ = TimelineDisplayMode::timeline;
  int daysCount_ = 1;
  int lastDaysCount_ = 1;
  CalendarDate startDay_;
  DateTime now_;
  bool showCompleted_ = false;
  bool headerCollapsed_ = false;
  std::optional<double> scrollOffset_;
  Memo<double, ProgressDeps> progressMemo_;
  int progressComputations_ = 0;
};

TimelineDisplayMode timelineDisplayModeOfKey(const QString& key);

}  // namespace quelta

/*
 * Switches the compact page between the list view and three display modes and works out the days,
 * header state and scroll jump that follow. Picking a display mode runs applyDisplayMode and then,
 * unless the floating bar starts from the timeline or days, onDaysCountChanged, which settles the
 * count, header and jump. Today and the time of day come from now_, so they are as old as the last
 * tick.
 */
#include "features/activities/presentation/shell/mobile_shell_state.h"

#include "features/activities/domain/activity_stats_index.h"

#include <algorithm>

namespace quelta {

TimelineDisplayMode timelineDisplayModeOfKey(const QString& key) {
  if (key == QLatin1String("days"))
    return TimelineDisplayMode::days;
  if (key == QLatin1String("calendar"))
    return TimelineDisplayMode::calendar;
  return TimelineDisplayMode::timeline;
}

MobileShellState::MobileShellState(const Clock& clock, bool initialIsList,
                                   TimelineDisplayMode initialDisplayMode)
    : clock_(clock),
      viewMode_(initialIsList ? ViewMode::list : ViewMode::timeline),
      displayMode_(initialDisplayMode),
      now_(clock.now()) {
  switch (initialDisplayMode) {
    case TimelineDisplayMode::calendar:
      daysCount_ = 30;
      break;
    case TimelineDisplayMode::days:
      // Still the default of 1 here, so a new shell in the days display opens with one day.
      daysCount_ = lastDaysCount_;
      break;
    case TimelineDisplayMode::timeline:
      daysCount_ = 1;
      break;
  }
  startDay_ = CalendarDate(now_);
}

bool MobileShellState::onScroll(std::optional<double> offset) {
  scrollOffset_ = offset;
  if (!offset || displayMode_ == TimelineDisplayMode::calendar)
    return false;
  // Two thresholds keep the header from flickering: at offset 100 an expanded header stays
  // expanded, as 100 is not above 113, and a collapsed one stays collapsed, as 100 is above 80.
  const bool collapsed = headerCollapsed_ ? *offset > kExpandAtOrBelow : *offset > kCollapseAbove;
  if (collapsed == headerCollapsed_)
    return false;
  headerCollapsed_ = collapsed;
  return true;
}

void MobileShellState::applyDisplayMode(TimelineDisplayMode mode) {
  viewMode_ = ViewMode::timeline;
  displayMode_ = mode;
  headerCollapsed_ = mode == TimelineDisplayMode::calendar;
  switch (mode) {
    case TimelineDisplayMode::timeline:
      daysCount_ = 1;
      startDay_ = CalendarDate(now_);
      break;
    case TimelineDisplayMode::days:
      daysCount_ = std::clamp(lastDaysCount_, 1, 14);
      startDay_ = CalendarDate(now_);
      break;
    case TimelineDisplayMode::calendar:
      daysCount_ = 30;
      break;
  }
}

// Reads the count as a choice of mode: 30 means the calendar, other counts the days display. A
// count of 5 is remembered and shown; 20 is out of range, so the last remembered count is shown
// instead.
ShellScrollJump MobileShellState::onDaysCountChanged(int count, bool resetScroll) {
  // Going on would turn the one-day timeline into the days display.
  if (displayMode_ == TimelineDisplayMode::timeline && count == 1)
    return ShellScrollJump::none;
  const bool inRange = count >= 1 && count <= 14;
  if (inRange)
    lastDaysCount_ = count;
  const bool calendar = count == 30;
  displayMode_ = calendar ? TimelineDisplayMode::calendar : TimelineDisplayMode::days;
  daysCount_ = calendar ? 30 : std::clamp(lastDaysCount_, 1, 14);
  if (calendar) {
    startDay_ = CalendarDate(now_.year(), now_.month(), 1);
    headerCollapsed_ = true;
  } else if (resetScroll) {
    headerCollapsed_ = false;
  } else {
    // No jump is requested in this case, so the header follows the current offset: 100 collapses
    // it, 80 or no offset leaves it expanded.
    headerCollapsed_ = scrollOffset_.value_or(0) > kExpandAtOrBelow;
  }
  return inRange && resetScroll ? ShellScrollJump::toTopAfterFrame : ShellScrollJump::none;
}

ShellScrollJump MobileShellState::changeDisplayModeFromBar(TimelineDisplayMode mode) {
  // Read before applyDisplayMode leaves the list view. Coming from the list, the scroll is not
  // reset and no jump is returned.
  const bool listWasHidden = !isListMode();
  applyDisplayMode(mode);
  return onDaysCountChanged(daysCount_, listWasHidden);
}

ShellScrollJump MobileShellState::toggleViewModeFromBar() {
  toggleViewMode();
  return ShellScrollJump::toTopNow;
}

void MobileShellState::toggleViewMode() {
  viewMode_ = isListMode() ? ViewMode::timeline : ViewMode::list;
  tellViewMode();
}

void MobileShellState::tellViewMode() {
  if (onViewModeChanged)
    onViewModeChanged(isListMode());
}

QString MobileShellState::activeModeKey() const {
  if (isListMode())
    return QStringLiteral("list");
  switch (displayMode_) {
    case TimelineDisplayMode::days:
      return QStringLiteral("days");
    case TimelineDisplayMode::calendar:
      return QStringLiteral("calendar");
    case TimelineDisplayMode::timeline:
      break;
  }
  return QStringLiteral("timeline");
}

ShellScrollJump MobileShellState::selectMode(const QString& key) {
  if (key == QLatin1String("list"))
    return isListMode() ? ShellScrollJump::none : toggleViewModeFromBar();
  return changeDisplayModeFromBar(timelineDisplayModeOfKey(key));
}

// The calendar goes to day 1, so paging from the 31st cannot name a day the next month lacks.
// December plus one page gives month 13, so this relies on CalendarDate to carry the year.
void MobileShellState::shiftDaysByPage(int pages) {
  if (isListMode())
    shiftDays(pages);
  else if (displayMode_ == TimelineDisplayMode::calendar)
    startDay_ = CalendarDate(startDay_.year(), startDay_.month() + pages, 1);
  else
    shiftDays(pages * daysCount_);
}

FloatingBarState MobileShellState::floatingBarState() const {
  if (isListMode())
    return FloatingBarState::list;
  return displayMode_ == TimelineDisplayMode::calendar ? FloatingBarState::calendar
                                                       : FloatingBarState::timelineOrDays;
}

void MobileShellState::floatingPrev() {
  switch (floatingBarState()) {
    case FloatingBarState::list:
      shiftDays(-1);
      break;
    case FloatingBarState::timelineOrDays:
      shiftDays(-daysCount_);
      break;
    case FloatingBarState::calendar:
      break;
  }
}

void MobileShellState::floatingNext() {
  switch (floatingBarState()) {
    case FloatingBarState::list:
      shiftDays(1);
      break;
    case FloatingBarState::timelineOrDays:
      shiftDays(daysCount_);
      break;
    case FloatingBarState::calendar:
      break;
  }
}

void MobileShellState::floatingToday() {
  if (floatingBarState() != FloatingBarState::calendar)
    goToToday();
}

ShellScrollJump MobileShellState::floatingSelectList() {
  switch (floatingBarState()) {
    case FloatingBarState::list:
      return ShellScrollJump::none;
    case FloatingBarState::calendar:
      // Swaps the calendar's 30 days for one, so toggling back later shows a one-day days display;
      // lastDaysCount_ keeps the remembered count.
      viewMode_ = ViewMode::list;
      displayMode_ = TimelineDisplayMode::days;
      daysCount_ = 1;
      startDay_ = CalendarDate(now_);
      headerCollapsed_ = false;
      tellViewMode();
      return ShellScrollJump::toTopNow;
    case FloatingBarState::timelineOrDays:
      toggleViewMode();
      return ShellScrollJump::none;
  }
  return ShellScrollJump::none;
}

ShellScrollJump MobileShellState::floatingSelectDisplayMode(TimelineDisplayMode mode) {
  // Taken before applyDisplayMode changes it, because the old state decides the follow-up: from
  // the list the scroll stays, from the calendar the days display jumps to the top.
  const FloatingBarState state = floatingBarState();
  applyDisplayMode(mode);
  switch (state) {
    case FloatingBarState::list:
      return onDaysCountChanged(daysCount_, false);
    case FloatingBarState::calendar:
      return onDaysCountChanged(daysCount_, true);
    case FloatingBarState::timelineOrDays:
      break;
  }
  return ShellScrollJump::none;
}

std::optional<DateTime> MobileShellState::getInitialDueDateForNewActivity() const {
  if (displayMode_ == TimelineDisplayMode::calendar)
    return std::nullopt;
  return DateTime::local(startDay_.year(), startDay_.month(), startDay_.day(), now_.hour(), now_.minute(),
                         now_.second());
}

// Compares with the first shown day only: with three days shown from the 10th, an activity due on
// the 11th still moves the start to the 11th.
std::optional<CalendarDate> MobileShellState::dayToShowFor(const Activity& activity) const {
  if (!activity.dueDate || *activity.dueDate == startDay_)
    return std::nullopt;
  return *activity.dueDate;
}

// A due time of 14:30 gives 14.5 * 80 - 140 = 1020; 01:00 gives -60, clamped to 0. A date without
// a time goes to the top, and with neither the shell's clock is used.
double MobileShellState::scrollTargetFor(const Activity& resolved, double maxOffset) const {
  double target = 0;
  if (resolved.dueTime) {
    const DateTime at = resolved.dueTime->toLocal();
    target = (at.hour() + at.minute() / 60.0) * kHourHeight - kScrollLead;
  } else if (!resolved.dueDate) {
    target = (now_.hour() + now_.minute() / 60.0) * kHourHeight - kScrollLead;
  }
  // std::clamp needs an upper bound no lower than 0, so a negative maxOffset counts as 0.
  return std::clamp(target, 0.0, std::max(0.0, maxOffset));
}

double MobileShellState::rangeProgress(const ActivitiesSnapshot& snapshot) {
  const int days = isListMode() || displayMode_ == TimelineDisplayMode::timeline ? 1 : daysCount_;
  // Activities and exceptions enter the key only through the revision, so a change to either needs
  // a new revision to be counted.
  return progressMemo_.call(ProgressDeps{snapshot.revision, startDay_, days}, [&] {
    ++progressComputations_;
    return dayRangeCompletionFraction(snapshot.activities, days, snapshot.exceptions, startDay_);
  });
}

}  // namespace quelta

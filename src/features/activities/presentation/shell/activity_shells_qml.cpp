/*
 * Adapts the plain C++ shell states to QML: keys become enums, QDateTime becomes DateTime, and
 * missing values become null. Calls from QML go to the state object first and signal afterwards,
 * so bindings that re-read on the signal see the new values. The desktop navigation has its state
 * from construction, while the mobile one creates it in start; until then its getters give
 * defaults and its actions do nothing. Mobile actions that may need the scroll view to jump pass
 * their result through settle.
 */
#include "features/activities/presentation/shell/activity_shells_qml.h"

#include "features/activities/presentation/shell/day_range_label.h"

namespace quelta {

namespace {

// Converts by the instant, so the time zone carried by the QDateTime doesn't matter.
DateTime fromQt(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

// The result is in local time, the default of fromMSecsSinceEpoch, and anything finer than a
// millisecond is dropped.
QDateTime toQt(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch());
}

QString displayModeKey(TimelineDisplayMode mode) {
  switch (mode) {
    case TimelineDisplayMode::days:
      return QStringLiteral("days");
    case TimelineDisplayMode::calendar:
      return QStringLiteral("calendar");
    case TimelineDisplayMode::timeline:
      // Left to the return after the switch, so there is no default label to hide a missing
      // enumerator from the compiler's warning, and the function still returns on every path.
      break;
  }
  return QStringLiteral("timeline");
}

QString languageOf(bool russian) {
  return russian ? QStringLiteral("ru") : QStringLiteral("en");
}

}  // namespace

DateTime PinnableClock::now() const {
  // Pinning an invalid QDateTime therefore goes back to the system clock.
  return pinned_.isValid() ? fromQt(pinned_) : SystemClock().now();
}

QString DayRangeLabelQml::text(const QDateTime& day, int count, const QDateTime& now, bool russian,
                               const QVariant& singleDay) const {
  std::optional<bool> single;
  // QML's undefined arrives as an invalid variant and null as a null one. Both leave `single`
  // empty, so the count decides; converting them with toBool would give false and force the range
  // form.
  if (singleDay.isValid() && !singleDay.isNull())
    single = singleDay.toBool();
  return dayRangeLabel(fromQt(day), count, fromQt(now), languageOf(russian), single);
}

// Desktop.

DesktopShellNavigation::DesktopShellNavigation(QObject* parent) : QObject(parent), state_(clock_) {}

void DesktopShellNavigation::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  // Most properties share the `changed` signal, so an equal snapshot is dropped here to spare
  // every binding a needless re-read.
  if (snapshot == snapshot_)
    return;
  snapshot_ = snapshot;
  Q_EMIT changed();
}

void DesktopShellNavigation::setPinnedNow(const QDateTime& at) {
  if (at == pinnedNow_)
    return;
  pinnedNow_ = at;
  // Pinning doesn't move the selected day, which the state took from the clock when it was
  // constructed.
  clock_.pin(at);
  Q_EMIT changed();
}

QDateTime DesktopShellNavigation::selectedDay() const {
  return toQt(state_.selectedDay());
}

QString DesktopShellNavigation::calendarZoom() const {
  return state_.calendarZoom() == CalendarZoom::month ? QStringLiteral("month") : QStringLiteral("year");
}

QDateTime DesktopShellNavigation::calendarMonth() const {
  return toQt(state_.calendarMonth());
}

double DesktopShellNavigation::progress() const {
  // Reading this can run the computation and raise its counter, which is why state_ is mutable.
  // The state remembers the result by snapshot revision, first day and day count, so re-reads
  // after an unrelated `changed` can reuse it.
  return state_.rangeProgress(snapshot_.snapshot());
}

void DesktopShellNavigation::applyInitialMode(const QString& key) {
  state_.applyInitialMode(key);
  Q_EMIT changed();
}

void DesktopShellNavigation::changeMode(const QString& key) {
  // An unknown key selects the timeline.
  state_.onModeChanged(desktopModeOfKey(key));
  Q_EMIT changed();
}

void DesktopShellNavigation::prev() {
  state_.onPrev();
  Q_EMIT changed();
}

void DesktopShellNavigation::next() {
  state_.onNext();
  Q_EMIT changed();
}

void DesktopShellNavigation::today() {
  state_.onToday();
  Q_EMIT changed();
}

void DesktopShellNavigation::selectDay(const QDateTime& day) {
  state_.onDaySelected(fromQt(day));
  Q_EMIT changed();
}

void DesktopShellNavigation::setDaysCount(int count) {
  state_.onDaysCountChanged(count);
  Q_EMIT changed();
}

void DesktopShellNavigation::setVisibleColumns(int columns) {
  state_.onVisibleColumnsChanged(columns);
  Q_EMIT changed();
}

void DesktopShellNavigation::setCalendarZoom(const QString& zoom) {
  // Any text other than "month" means the year zoom.
  state_.onCalendarZoomChanged(zoom == QLatin1String("month") ? CalendarZoom::month : CalendarZoom::year);
  Q_EMIT changed();
}

void DesktopShellNavigation::setShowCompleted(bool show) {
  state_.onShowCompletedChanged(show);
  Q_EMIT changed();
}

void DesktopShellNavigation::selectYearDay(const QDateTime& day) {
  state_.onYearDaySelected(fromQt(day));
  Q_EMIT changed();
}

QVariant DesktopShellNavigation::initialDueDate() const {
  const std::optional<DateTime> due = state_.getInitialDueDateForNewActivity();
  // A variant holding nullptr reaches QML as null, while an empty QVariant would arrive as
  // undefined.
  return due ? QVariant(toQt(*due)) : QVariant::fromValue(nullptr);
}

// Mobile.

MobileShellNavigation::MobileShellNavigation(QObject* parent) : QObject(parent) {
  // Only the interval is set here; the timer stays idle until start, as tick has nothing to renew
  // before then.
  timer_.setInterval(60'000);
  connect(&timer_, &QTimer::timeout, this, &MobileShellNavigation::tick);
}

void MobileShellNavigation::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  if (snapshot == snapshot_)
    return;
  snapshot_ = snapshot;
  Q_EMIT changed();
}

void MobileShellNavigation::setPinnedNow(const QDateTime& at) {
  if (at == pinnedNow_)
    return;
  pinnedNow_ = at;
  clock_.pin(at);
  Q_EMIT changed();
}

void MobileShellNavigation::setNowInterval(int interval) {
  if (interval == timer_.interval())
    return;
  // On a running timer Qt begins the wait again with the new interval.
  timer_.setInterval(interval);
  Q_EMIT changed();
}

QString MobileShellNavigation::displayMode() const {
  return displayModeKey(state_ ? state_->displayMode() : TimelineDisplayMode::timeline);
}

QString MobileShellNavigation::activeModeKey() const {
  return state_ ? state_->activeModeKey() : QStringLiteral("timeline");
}

QString MobileShellNavigation::floatingBarState() const {
  if (!state_)
    return QStringLiteral("timelineOrDays");
  switch (state_->floatingBarState()) {
    case FloatingBarState::list:
      return QStringLiteral("list");
    case FloatingBarState::calendar:
      return QStringLiteral("calendar");
    case FloatingBarState::timelineOrDays:
      break;
  }
  return QStringLiteral("timelineOrDays");
}

QDateTime MobileShellNavigation::startDay() const {
  return state_ ? toQt(state_->startDay()) : QDateTime();
}

QDateTime MobileShellNavigation::now() const {
  // Before start the clock is read directly. Afterwards the state supplies the moment, the same
  // one rangeLabel compares with.
  return state_ ? toQt(state_->now()) : toQt(clock_.now());
}

double MobileShellNavigation::progress() const {
  return state_ ? state_->rangeProgress(snapshot_.snapshot()) : 0;
}

QString MobileShellNavigation::rangeLabel() const {
  if (!state_)
    return {};
  // No single-day choice is passed, so a shown count of 1 gives the single-day form and a larger
  // one gives a range.
  return dayRangeLabel(state_->startDay(), state_->shownDaysCount(), state_->now(), languageOf(russian_));
}

void MobileShellNavigation::start() {
  // A second call must not replace the state, or the user's mode, day and count would be lost.
  if (state_)
    return;
  // The opening values are read here, so setting them after start has no effect on the running
  // state.
  state_ = std::make_unique<MobileShellState>(clock_, initialIsList_,
                                              timelineDisplayModeOfKey(initialDisplayMode_));
  // Attached after construction, so nothing the constructor does is announced as a toggle.
  // Capturing `this` relies on the state being owned by this object.
  state_->onViewModeChanged = [this](bool isList) { Q_EMIT listViewToggled(isList); };
  timer_.start();
  Q_EMIT changed();
  // `now` has its own notify signal, so `changed` alone would leave its bindings stale.
  Q_EMIT nowChanged();
}

void MobileShellNavigation::tick() {
  if (!state_)
    return;
  state_->tick();
  Q_EMIT nowChanged();
  Q_EMIT changed();
}

void MobileShellNavigation::settle(ShellScrollJump jump) {
  // Sent before the jump, so bindings have taken up the new mode or count by the time the scroll
  // view is asked to move.
  Q_EMIT changed();
  switch (jump) {
    case ShellScrollJump::toTopNow:
      Q_EMIT scrollJump(QStringLiteral("now"));
      break;
    case ShellScrollJump::toTopAfterFrame:
      Q_EMIT scrollJump(QStringLiteral("afterFrame"));
      break;
    case ShellScrollJump::none:
      break;
  }
}

void MobileShellNavigation::scrolled(const QVariant& offset) {
  if (!state_)
    return;
  const std::optional<double> value =
      offset.isValid() && !offset.isNull() ? std::optional<double>(offset.toDouble()) : std::nullopt;
  // Offsets come in at a high rate during a scroll, so `changed` goes out only when the state says
  // this one made a difference.
  if (state_->onScroll(value))
    Q_EMIT changed();
}

void MobileShellNavigation::setStartDay(const QDateTime& day) {
  if (!state_)
    return;
  state_->setStartDay(fromQt(day));
  Q_EMIT changed();
}

void MobileShellNavigation::shiftDays(int days) {
  if (!state_)
    return;
  state_->shiftDays(days);
  Q_EMIT changed();
}

void MobileShellNavigation::goToToday() {
  if (!state_)
    return;
  state_->goToToday();
  Q_EMIT changed();
}

void MobileShellNavigation::setShowCompleted(bool show) {
  if (!state_)
    return;
  state_->setShowCompleted(show);
  Q_EMIT changed();
}

void MobileShellNavigation::modeBarPrev() {
  if (!state_)
    return;
  state_->modeBarPrev();
  Q_EMIT changed();
}

void MobileShellNavigation::modeBarNext() {
  if (!state_)
    return;
  state_->modeBarNext();
  Q_EMIT changed();
}

void MobileShellNavigation::setDaysCount(int count) {
  // The state changes while the argument is evaluated, before settle sends any signal.
  if (state_)
    settle(state_->onDaysCountChanged(count));
}

void MobileShellNavigation::changeDisplayModeFromBar(const QString& mode) {
  if (state_)
    settle(state_->changeDisplayModeFromBar(timelineDisplayModeOfKey(mode)));
}

void MobileShellNavigation::toggleViewModeFromBar() {
  if (state_)
    settle(state_->toggleViewModeFromBar());
}

void MobileShellNavigation::toggleViewMode() {
  if (!state_)
    return;
  // Unlike toggleViewModeFromBar, this path asks for no scroll jump.
  state_->toggleViewMode();
  Q_EMIT changed();
}

void MobileShellNavigation::selectMode(const QString& key) {
  if (state_)
    settle(state_->selectMode(key));
}

void MobileShellNavigation::shiftDaysByPage(int pages) {
  if (!state_)
    return;
  state_->shiftDaysByPage(pages);
  Q_EMIT changed();
}

void MobileShellNavigation::floatingPrev() {
  if (!state_)
    return;
  state_->floatingPrev();
  Q_EMIT changed();
}

void MobileShellNavigation::floatingNext() {
  if (!state_)
    return;
  state_->floatingNext();
  Q_EMIT changed();
}

void MobileShellNavigation::floatingToday() {
  if (!state_)
    return;
  state_->floatingToday();
  Q_EMIT changed();
}

void MobileShellNavigation::floatingSelectList() {
  if (state_)
    settle(state_->floatingSelectList());
}

void MobileShellNavigation::floatingSelectDisplayMode(const QString& mode) {
  if (state_)
    settle(state_->floatingSelectDisplayMode(timelineDisplayModeOfKey(mode)));
}

QVariant MobileShellNavigation::initialDueDate() const {
  const std::optional<DateTime> due = state_ ? state_->getInitialDueDateForNewActivity() : std::nullopt;
  return due ? QVariant(toQt(*due)) : QVariant::fromValue(nullptr);
}

QVariant MobileShellNavigation::dayToShowFor(const ActivityValue& activity) const {
  const std::optional<CalendarDate> day = state_ ? state_->dayToShowFor(activity.activity()) : std::nullopt;
  // The calendar date converts to a DateTime on its way into toQt.
  return day ? QVariant(toQt(*day)) : QVariant::fromValue(nullptr);
}

double MobileShellNavigation::scrollTargetFor(const ActivityValue& resolved, double maxOffset) const {
  // The zero before start is only a placeholder, not a computed target.
  return state_ ? state_->scrollTargetFor(resolved.activity(), maxOffset) : 0;
}

}  // namespace quelta

#include "moc_activity_shells_qml.cpp"

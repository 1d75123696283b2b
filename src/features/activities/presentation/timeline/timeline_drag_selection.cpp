/*
 * Carries a timeline drag from press to commit and keeps the selection that a group move acts on.
 * Starting a drag records its geometry and scroll offset, each update works out the live left and
 * width from that start, and ending it turns them into times for the port, directly or through a
 * group plan. A drag is in progress exactly while `dragActivity_` is set; updates and ends outside
 * one do nothing. The marquee and the group move look blocks up in the visible rows, so these must
 * be current first.
 */
#include "features/activities/presentation/timeline/timeline_drag_selection.h"

#include "features/activities/presentation/timeline/timeline_grouping.h"

#include "core/time/clock.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quelta {

namespace {

// Only the instant crosses over, in whole milliseconds; the time zone of the QDateTime is not
// kept.
DateTime fromQt(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

QDateTime toQt(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch());
}

TimelineBlockDragMode toMode(TimelineDragSelection::Mode mode) {
  switch (mode) {
    case TimelineDragSelection::Mode::ResizeLeft:
      return TimelineBlockDragMode::resizeLeft;
    case TimelineDragSelection::Mode::ResizeRight:
      return TimelineBlockDragMode::resizeRight;
    case TimelineDragSelection::Mode::Move:
      break;
  }
  return TimelineBlockDragMode::move;
}

}  // namespace

TimelineDragSelection::TimelineDragSelection(QObject* parent) : QObject(parent) {}

// The filter is removed only if the application object still exists, since it can be gone before
// this object is.
TimelineDragSelection::~TimelineDragSelection() {
  if (escapeClears_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(this);
}

void TimelineDragSelection::setPort(ActivityReschedulePort* port) {
  if (port_ == port)
    return;
  port_ = port;
  Q_EMIT portChanged();
}

QDateTime TimelineDragSelection::baseDayValue() const {
  return toQt(baseDay_.value());
}

void TimelineDragSelection::setBaseDay(const QDateTime& day) {
  setBaseDay(CalendarDate(fromQt(day)));
}

void TimelineDragSelection::setBaseDay(const CalendarDate& day) {
  if (baseDay_ == day)
    return;
  baseDay_ = day;
  Q_EMIT rangeChanged();
}

void TimelineDragSelection::setDaysBefore(int days) {
  if (daysBefore_ == days)
    return;
  daysBefore_ = days;
  Q_EMIT rangeChanged();
}

void TimelineDragSelection::setDaysAfter(int days) {
  if (daysAfter_ == days)
    return;
  daysAfter_ = days;
  Q_EMIT rangeChanged();
}

// The comparison is relative, so against 0 only an exact 0 counts as equal. A new offset does not
// move a dragged block by itself: `reapply` has to run after it.
void TimelineDragSelection::setScrollOffset(double offset) {
  if (qFuzzyCompare(scrollOffset_, offset))
    return;
  scrollOffset_ = offset;
  Q_EMIT scrollOffsetChanged();
}

void TimelineDragSelection::setEscapeClears(bool on) {
  if (escapeClears_ == on)
    return;
  escapeClears_ = on;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    if (on)
      app->installEventFilter(this);
    else
      app->removeEventFilter(this);
  }
  Q_EMIT escapeClearsChanged();
}

bool TimelineDragSelection::eventFilter(QObject* watched, QEvent* event) {
  // Only the selection goes; a drag in progress continues. A group drag then finds no keys when it
  // ends and writes nothing.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    clearSelection();
  // Other handlers (an open overlay, a menu) still see Escape.
  return QObject::eventFilter(watched, event);
}

void TimelineDragSelection::setDragLeft(double v) {
  if (dragLeft_ == v)
    return;
  dragLeft_ = v;
  Q_EMIT dragLeftChanged();
}

void TimelineDragSelection::setDragWidth(double v) {
  if (dragWidth_ == v)
    return;
  dragWidth_ = v;
  Q_EMIT dragWidthChanged();
}

void TimelineDragSelection::setGroupDx(double v) {
  if (groupDx_ == v)
    return;
  groupDx_ = v;
  Q_EMIT groupDxChanged();
}

void TimelineDragSelection::setSelection(QStringList keys) {
  if (selection_ == keys)
    return;
  selection_ = std::move(keys);
  Q_EMIT selectionChanged();
}

void TimelineDragSelection::startDrag(const ActivityValue& activity, double left, double width, Mode mode,
                                      int dayOffset) {
  startDrag(activity.activity(), left, width, toMode(mode), dayOffset);
}

void TimelineDragSelection::startDrag(const Activity& activity, double left, double width,
                                      TimelineBlockDragMode mode, int dayOffset) {
  const QString key = TimelineBlockGeometry::blockKey(activity.id, dayOffset);
  // The whole selection moves only when a selected block is moved and at least one other is
  // selected. Resizing a selected block changes that block alone.
  const bool group =
      mode == TimelineBlockDragMode::move && selection_.size() >= 2 && selection_.contains(key);
  dragStartLeft_ = left;
  dragStartWidth_ = width;
  // The live values are set before the drag state is announced, so a block that starts to follow
  // them does not see those of the previous drag.
  setDragLeft(left);
  setDragWidth(width);
  setGroupDx(0);
  dragStartScroll_ = scrollOffset_;
  lastDragDx_ = 0;
  // Dragging a block outside the selection drops the selection; a selected block keeps it, even
  // when resized.
  if (!group && !selection_.contains(key))
    setSelection({});
  dragActivity_ = activity;
  dragDayOffset_ = dayOffset;
  dragMode_ = mode;
  groupDrag_ = group;
  Q_EMIT dragStateChanged();
}

void TimelineDragSelection::updateDrag(double dx) {
  if (!dragActivity_)
    return;
  lastDragDx_ = dx;
  reapply();
}

void TimelineDragSelection::reapply() {
  if (!dragActivity_)
    return;
  // Scrolling counts as travel: a pointer travel of 30 while the offset went from 100 to 150 gives
  // 80. Working from the start each time keeps errors from adding up.
  const double x = lastDragDx_ + (scrollOffset_ - dragStartScroll_);
  const TimelineLiveGeometry g =
      TimelineDragRules::apply(dragMode_, dragStartLeft_, dragStartWidth_, dragWidth_, x, stripWidth());
  setDragLeft(g.left);
  setDragWidth(g.width);
  // Taken from the limited left, not from x, so the group stops with the dragged block: starting
  // at 40 with x -100, left is 0 and the group shift -40.
  if (groupDrag_)
    setGroupDx(dragLeft_ - dragStartLeft_);
}

void TimelineDragSelection::resetDragState() {
  dragActivity_.reset();
  groupDrag_ = false;
  Q_EMIT dragStateChanged();
  setGroupDx(0);
}

void TimelineDragSelection::cancelDrag() {
  if (!dragActivity_)
    return;
  setDragLeft(dragStartLeft_);
  setDragWidth(dragStartWidth_);
  resetDragState();
}

// The id must be that of the dragged activity; a call for another one leaves the drag running.
void TimelineDragSelection::endDrag(const QString& activityId, int dayOffset) {
  if (!dragActivity_ || dragActivity_->id != activityId)
    return;
  // Copied first, because `resetDragState` clears the members that the commit below still needs.
  const Activity activity = *dragActivity_;
  const bool group = groupDrag_;
  const TimelineBlockDragMode mode = dragMode_;
  const CalendarDate day = baseDay_.addDays(dayOffset);
  const TimelineDropTimes times =
      TimelineDragRules::dropTimes(group ? TimelineBlockDragMode::move : mode, activity, day,
                                   {dragLeft_, dragWidth_}, baseDay_, daysBefore_);
  // The drag ends before anything is written, so whatever reacts to the writes finds no drag in
  // progress.
  resetDragState();
  if (group) {
    // The dragged block alone decides the shift, which then applies to every member of the plan.
    commitGroupMove(TimelineDragRules::shiftBetween(times.occurrenceStart, times.newStart));
    return;
  }
  if (port_)
    port_->changeActivityTime(activity, times.newStart, times.newEnd, day.value());
}

void TimelineDragSelection::commitGroupMove(const TimelineClockShift& shift) {
  const DateTime now = clock_ ? clock_() : SystemClock().now();
  // Without a plan the selection stays as it was and `rescheduled` is not emitted.
  const auto plan = TimelineDragRules::planGroupMove(shift, selection_, visibleByDay_, baseDay_, now);
  if (!plan)
    return;
  if (port_) {
    for (const TimelineGroupMoveStep& step : plan->steps) {
      switch (step.kind) {
        case TimelineGroupMoveStep::Kind::updateOccurrence:
          port_->updateRecurringOccurrenceTime(step.activity, step.day.value(), step.newStart, step.newEnd);
          break;
        case TimelineGroupMoveStep::Kind::moveOccurrence:
          port_->moveThisRecurringOccurrence(step.activity, step.day.value(), step.newStart, step.newEnd,
                                             step.newDay.value());
          break;
        case TimelineGroupMoveStep::Kind::shiftChildren:
          port_->shiftActivityChildren(step.activity.id, step.delta, plan->memberIds);
          break;
      }
    }
  }
  if (!plan->batch.isEmpty()) {
    QVariantList batch;
    for (const Activity& a : plan->batch)
      batch.append(QVariant::fromValue(ActivityValue(a)));
    Q_EMIT batchUpdateRequested(batch);
  }
  // The old keys name the days the blocks came from, so the plan's keys replace them.
  setSelection(plan->newKeys);
  Q_EMIT rescheduled();
}

void TimelineDragSelection::clearSelection() {
  setSelection({});
}

// Only the origin is noted here. The rectangle appears with the first update, so a press without
// travel draws no marquee and leaves the selection alone.
void TimelineDragSelection::startMarquee(double x, double y) {
  marqueeOrigin_ = QPointF(x, y);
  if (marqueeRect_) {
    marqueeRect_.reset();
    Q_EMIT marqueeRectChanged();
  }
}

void TimelineDragSelection::updateMarquee(double x, double y) {
  if (!marqueeOrigin_)
    return;
  // Dragging up or left would give a negative size: from (100, 80) to (40, 20), normalizing gives
  // a 60 by 60 rectangle at (40, 20).
  marqueeRect_ = QRectF(*marqueeOrigin_, QPointF(x, y)).normalized();
  Q_EMIT marqueeRectChanged();
  const QStringList hits = TimelineBlockGeometry::keysInRect(visibleByDay_, daysBefore_, *marqueeRect_);
  // Compared as sets, so the same blocks in another order do not signal a change. The hits replace
  // the selection, so blocks the marquee no longer reaches drop out of it.
  const QSet<QString> hitSet(hits.begin(), hits.end());
  const QSet<QString> current(selection_.begin(), selection_.end());
  if (hitSet != current)
    setSelection(hits);
}

// The selection keeps the hits of the last update. Clearing the origin makes later updates do
// nothing until another marquee starts.
void TimelineDragSelection::endMarquee() {
  marqueeOrigin_.reset();
  if (marqueeRect_) {
    marqueeRect_.reset();
    Q_EMIT marqueeRectChanged();
  }
}

}  // namespace quelta

#include "moc_timeline_drag_selection.cpp"

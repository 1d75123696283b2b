#include "shared/timeline/infinite_scroll_qml.h"

#include "shared/timeline/timeline_metrics.h"

#include <QVariant>

namespace quelta {

namespace {
double number(const QObject* o, const char* name) {
  return o->property(name).toDouble();
}
}  // namespace

TimelineInfiniteScroll::TimelineInfiniteScroll(QObject* parent) : QObject(parent) {
  pause_.setSingleShot(true);
  pause_.setInterval(kTimelineGrowthPauseMs);
  connect(&pause_, &QTimer::timeout, this, [this] {
    if (flickable_)
      setGrowing(false);
  });
}

void TimelineInfiniteScroll::setFlickable(QObject* flickable) {
  if (flickable_ == flickable)
    return;
  if (flickable_)
    disconnect(flickable_, nullptr, this, nullptr);
  flickable_ = flickable;
  if (flickable_)
    connect(flickable_, SIGNAL(contentXChanged()), this, SLOT(onScroll()));
  Q_EMIT flickableChanged();
}

void TimelineInfiniteScroll::setGrowing(bool value) {
  if (growing_ == value)
    return;
  growing_ = value;
  Q_EMIT growingChanged();
}

void TimelineInfiniteScroll::onScroll() {
  if (!flickable_)
    return;
  const double viewport = number(flickable_, "width");
  const double offset = number(flickable_, "contentX") - number(flickable_, "originX");
  const double maxExtent = number(flickable_, "contentWidth") - viewport;
  const TimelineGrowth growth =
      growthForScroll(offset, maxExtent, {growing_, dragging_, ready_, viewport > 0});
  if (growth != TimelineGrowth::none)
    grow(growth);
}

void TimelineInfiniteScroll::grow(TimelineGrowth growth) {
  setGrowing(true);
  // Outside the scroll notification that asked for it; the context object drops the step with this object.
  QTimer::singleShot(0, this, [this, growth] {
    if (!flickable_)
      return;  // the host is gone; the flag stays set
    if (growth == TimelineGrowth::past)
      counts_.before += kTimelineGrowthDays;
    else
      counts_.after += kTimelineGrowthDays;
    Q_EMIT daysChanged();
    const double shift = growth == TimelineGrowth::past ? kTimelineGrowthDays * TimelineMetrics::dayWidth : 0;
    compensate(shift);
    Q_EMIT grew(growth == TimelineGrowth::past, shift);
    pause_.start();
  });
}

void TimelineInfiniteScroll::includeDayOffsets(int before, int after) {
  const TimelineDayCounts old = counts_;
  const double shift = quelta::includeDayOffsets(counts_, before, after);
  if (counts_.before != old.before || counts_.after != old.after)
    Q_EMIT daysChanged();
  compensate(shift);
}

void TimelineInfiniteScroll::compensate(double dx) {
  if (dx <= 0 || !flickable_)
    return;
  // The strip's width follows the day counts through bindings, which have run by now, so the jump lands
  // in the same frame as the wider strip and nothing on screen moves.
  flickable_->setProperty("contentX", number(flickable_, "contentX") + dx);
}

}  // namespace quelta

#include "moc_infinite_scroll_qml.cpp"

/*
 * Turns pointer positions during a drag into timed scroll steps on a Flickable, reached through
 * its properties by name. A pointer update picks a direction and starts or stops the timer; each
 * tick then moves the content and emits scrolled. The nested helper finds the outer Flickable when
 * a reorder starts, feeds it pointer moves in that item's coordinates and answers each scrolled
 * with a resync request at the last scene position.
 */
#include "shared/timeline/scroll_aids_qml.h"

#include "shared/timeline/scroll_aids.h"

namespace quelta {

DragAutoScroller::DragAutoScroller(QObject* parent) : QObject(parent) {
  timer_.setInterval(kAutoScrollTickMs);
  connect(&timer_, &QTimer::timeout, this, &DragAutoScroller::tick);
}

void DragAutoScroller::setFlickable(QObject* flickable) {
  if (flickable_ == flickable)
    return;
  flickable_ = flickable;
  Q_EMIT flickableChanged();
}

void DragAutoScroller::update(double pointer, double viewportExtent) {
  if (!flickable_) {
    stop();
    return;
  }
  const int d = autoScrollDirection(pointer, viewportExtent);
  if (d == 0)
    stop();
  else
    run(d);
}

void DragAutoScroller::run(int direction) {
  // Starting an active QTimer restarts its interval, so without this check a stream of pointer
  // moves less than 16 ms apart would keep putting off the tick.
  if (timer_.isActive() && direction_ == direction)
    return;
  direction_ = direction;
  Q_EMIT directionChanged();
  timer_.start();
}

void DragAutoScroller::stop() {
  timer_.stop();
  if (direction_ != 0) {
    direction_ = 0;
    Q_EMIT directionChanged();
  }
}

void DragAutoScroller::tick() {
  if (!flickable_) {
    stop();
    return;
  }
  const char* pos = vertical_ ? "contentY" : "contentX";
  // A Flickable's content need not begin at 0, so the limits are applied to the position relative
  // to the origin, which is added back on writing.
  const double origin = flickable_->property(vertical_ ? "originY" : "originX").toDouble();
  const double viewport = flickable_->property(vertical_ ? "height" : "width").toDouble();
  const double content = flickable_->property(vertical_ ? "contentHeight" : "contentWidth").toDouble();
  if (viewport <= 0) {
    stop();  // not laid out: no extent to scroll within
    return;
  }
  const double pixels = flickable_->property(pos).toDouble() - origin;
  // At the end the timer keeps running, so scrolling resumes if the content grows while the drag
  // is still held there.
  const auto target = autoScrollTarget(pixels, direction_, 0, content - viewport);
  if (!target)
    return;
  flickable_->setProperty(pos, origin + *target);
  Q_EMIT scrolled();
}

NestedReorderAutoScroll::NestedReorderAutoScroll(QObject* parent) : QObject(parent) {
  scroller_.setVertical(true);
  connect(&scroller_, &DragAutoScroller::scrolled, this, [this] {
    if (hasLastMove_)
      Q_EMIT resyncRequested(lastMove_.x(), lastMove_.y());
  });
}

void NestedReorderAutoScroll::setItem(QQuickItem* item) {
  if (item_ == item)
    return;
  item_ = item;
  Q_EMIT itemChanged();
}

void NestedReorderAutoScroll::reorderStarted() {
  QObject* outer = nullptr;
  // The walk starts at the parent, so the item itself is not a candidate, and stops at the nearest
  // match.
  for (QQuickItem* p = item_ ? item_->parentItem() : nullptr; p; p = p->parentItem()) {
    // A Flickable that can scroll vertically: its content is taller than its viewport.
    if (p->metaObject()->indexOfProperty("contentHeight") < 0 ||
        p->metaObject()->indexOfProperty("contentY") < 0)
      continue;
    if (p->property("contentHeight").toDouble() > p->height()) {
      outer = p;
      break;
    }
  }
  scroller_.setFlickable(outer);
  dragging_ = true;
  // Emitted after the Flickable is set, because outerFlickable shares this signal and its readers
  // must see the new value.
  Q_EMIT draggingChanged();
}

void NestedReorderAutoScroll::pointerMoved(double sceneX, double sceneY) {
  if (!dragging_)
    return;
  lastMove_ = QPointF(sceneX, sceneY);
  hasLastMove_ = true;
  auto* outer = qobject_cast<QQuickItem*>(scroller_.flickable());
  if (!outer)
    return;
  const QPointF local = outer->mapFromScene(lastMove_);
  scroller_.update(local.y(), outer->height());
}

void NestedReorderAutoScroll::reorderEnded() {
  // Clearing the Flickable does not stop the timer by itself, so it is stopped first.
  scroller_.stop();
  scroller_.setFlickable(nullptr);
  hasLastMove_ = false;
  if (dragging_) {
    dragging_ = false;
    Q_EMIT draggingChanged();
  }
}

}  // namespace quelta

#include "moc_scroll_aids_qml.cpp"

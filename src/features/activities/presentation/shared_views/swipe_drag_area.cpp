/*
 * Watches a left press through the child event filter or the item's own handlers and adds up its
 * movement until it counts as a sideways swipe. At that point the item grabs the mouse, and the
 * moves that follow arrive at its own handlers and go out as horizontal steps. A started drag
 * finishes with dragEnded on release or dragCanceled on a lost grab.
 */
#include "features/activities/presentation/shared_views/swipe_drag_area.h"

#include "features/activities/presentation/shared_views/activity_view_rules.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace quelta {

SwipeDragArea::SwipeDragArea(QQuickItem* parent) : QQuickItem(parent) {
  setFiltersChildMouseEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
}

void SwipeDragArea::track(QPointF scenePos) {
  tracking_ = true;
  last_ = scenePos;
  accumulated_ = {};
}

bool SwipeDragArea::follow(QPointF scenePos) {
  if (dragging_) {
    const qreal dx = scenePos.x() - last_.x();
    last_ = scenePos;
    Q_EMIT dragMoved(dx);
    return false;
  }
  if (!tracking_)
    return false;
  // Steps are summed from the press, so slow movement counts too: from (100, 50) through (104, 51)
  // to (115, 52) makes (15, 2).
  accumulated_ += scenePos - last_;
  last_ = scenePos;
  const double slop = QGuiApplication::styleHints()->startDragDistance();
  if (!SwipeToCompleteCard::acceptsDrag(accumulated_, slop))
    return false;
  grabMouse();
  // Keeps a scroll view around the item from taking the grab back in the middle of a swipe.
  setKeepMouseGrab(true);
  setDragging(true);
  Q_EMIT dragStarted();
  Q_EMIT dragMoved(accumulated_.x());
  return true;
}

bool SwipeDragArea::childMouseEventFilter(QQuickItem* item, QEvent* event) {
  Q_UNUSED(item);
  if (!isEnabled() || !isVisible())
    return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton)
        track(mouse->scenePosition());
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Once dragging, moves are left to mouseMoveEvent, so that a step isn't reported twice.
      if (!dragging_ && follow(mouse->scenePosition())) {
        // The child that had the press is told it lost it.
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (!dragging_)
        tracking_ = false;
      return false;
    default:
      return false;
  }
}

void SwipeDragArea::mousePressEvent(QMouseEvent* event) {
  track(event->scenePosition());
  event->accept();
}

void SwipeDragArea::mouseMoveEvent(QMouseEvent* event) {
  follow(event->scenePosition());
  event->accept();
}

void SwipeDragArea::mouseReleaseEvent(QMouseEvent* event) {
  tracking_ = false;
  event->accept();
  if (!dragging_)
    return;
  setKeepMouseGrab(false);
  // Cleared before ungrabMouse, whose mouseUngrabEvent would otherwise emit dragCanceled after
  // dragEnded.
  setDragging(false);
  Q_EMIT dragEnded();
  ungrabMouse();
}

void SwipeDragArea::mouseUngrabEvent() {
  tracking_ = false;
  if (!dragging_)
    return;
  setKeepMouseGrab(false);
  setDragging(false);
  Q_EMIT dragCanceled();
}

void SwipeDragArea::setDragging(bool dragging) {
  if (dragging_ == dragging)
    return;
  dragging_ = dragging;
  Q_EMIT draggingChanged();
}

}  // namespace quelta

#include "moc_swipe_drag_area.cpp"

/*
 * Turns a left press held in place into a vertical drag, fed either by the child event filter or
 * by the item's own mouse handlers, which share press, move and release. When the hold timer fires
 * the row counts as lifted, and later moves report their offset from the press point. A lift ends
 * as dropped when the button goes up or as canceled when the grab is lost, and the lifted flag is
 * cleared before either signal so that one can't follow the other.
 */
#include "features/activities/presentation/shared_views/hold_drag_area.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <utility>

namespace quelta {

HoldDragArea::HoldDragArea(QQuickItem* parent) : QQuickItem(parent) {
  setFiltersChildMouseEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
}

void HoldDragArea::press(QPointF scenePos) {
  if (!active_)
    return;
  pressScene_ = scenePos;
  lastScene_ = scenePos;
  hold_.start(holdInterval_, this);
}

void HoldDragArea::move(QPointF scenePos) {
  lastScene_ = scenePos;
  if (lifted_) {
    // A grab is taken only while an event is delivered, so the hold's timer leaves it to the first move.
    if (!grabbed_) {
      grabbed_ = true;
      grabMouse();
      setKeepMouseGrab(true);
    }
    setDragY(scenePos.y() - pressScene_.y());
    return;
  }
  // Moved before the hold: a scroll or a swipe, not a pick-up.
  if (hold_.isActive() &&
      (scenePos - pressScene_).manhattanLength() > QGuiApplication::styleHints()->startDragDistance())
    hold_.stop();
}

void HoldDragArea::release() {
  hold_.stop();
  if (!lifted_)
    return;
  // Copied before setDragY clears it, since dropped must carry the final offset: pressed at y 100
  // and last moved to 160 gives 60.
  const qreal y = dragY_;
  setKeepMouseGrab(false);
  setLifted(false);
  setDragY(0);
  Q_EMIT dropped(y);
  // ungrabMouse leads back into mouseUngrabEvent, which returns early because lifted_ is already
  // false, so a drop isn't reported as canceled too.
  if (std::exchange(grabbed_, false))
    ungrabMouse();
}

void HoldDragArea::timerEvent(QTimerEvent* event) {
  if (event->timerId() != hold_.timerId())
    return QQuickItem::timerEvent(event);
  // QBasicTimer repeats until stopped, and a hold must lift once.
  hold_.stop();
  if (!isEnabled() || !isVisible())
    return;
  grabbed_ = false;
  setLifted(true);
}

bool HoldDragArea::childMouseEventFilter(QQuickItem* item, QEvent* event) {
  Q_UNUSED(item);
  // A lift already under way is still followed when `active` turns off, so it can reach its drop.
  if (!isEnabled() || !isVisible() || (!active_ && !lifted_))
    return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton)
        press(mouse->scenePosition());
      return false;
    }
    case QEvent::MouseMove:
      move(static_cast<QMouseEvent*>(event)->scenePosition());
      return lifted_;
    case QEvent::MouseButtonRelease:
      if (lifted_) {
        release();
        return true;
      }
      hold_.stop();
      return false;
    default:
      return false;
  }
}

void HoldDragArea::mousePressEvent(QMouseEvent* event) {
  if (!active_) {
    event->ignore();
    return;
  }
  press(event->scenePosition());
  event->accept();
}

void HoldDragArea::mouseMoveEvent(QMouseEvent* event) {
  move(event->scenePosition());
  event->accept();
}

void HoldDragArea::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  release();
}

void HoldDragArea::mouseUngrabEvent() {
  hold_.stop();
  grabbed_ = false;
  if (!lifted_)
    return;
  setKeepMouseGrab(false);
  setLifted(false);
  setDragY(0);
  Q_EMIT canceled();
}

void HoldDragArea::setLifted(bool lifted) {
  if (lifted_ == lifted)
    return;
  lifted_ = lifted;
  Q_EMIT liftedChanged();
}

void HoldDragArea::setDragY(qreal y) {
  // qFuzzyCompare is relative and can't match against zero, the resting value, so both sides are
  // shifted by one.
  if (qFuzzyCompare(dragY_ + 1, y + 1))
    return;
  dragY_ = y;
  Q_EMIT dragYChanged();
}

}  // namespace quelta

#include "moc_hold_drag_area.cpp"

/*
 * Feeds mouse events to the drag tracker and turns its reports into signals. A press arms the
 * tracker, moves may start and update a drag, and a release ends it. Losing the grab, the window's
 * focus, the scene, visibility or the enabled state leads to cancel(), which emits nothing once
 * the tracker is idle.
 */
#include "shared/timeline/drag_surface.h"

#include <QInputDevice>
#include <QMouseEvent>
#include <QQuickWindow>

namespace quelta {

TimelineDragSurface::TimelineDragSurface(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptTouchEvents(false);
}

void TimelineDragSurface::setMode(Mode mode) {
  if (mode_ == mode)
    return;
  mode_ = mode;
  Q_EMIT modeChanged();
}

void TimelineDragSurface::mousePressEvent(QMouseEvent* event) {
  // Presses synthesised from touch or a stylus come with their own device type; only a real mouse drags.
  const bool isMouse = event->device() && event->device()->type() == QInputDevice::DeviceType::Mouse;
  const bool primary = event->button() == Qt::LeftButton && (event->buttons() & Qt::LeftButton);
  const bool wasStarted = tracker_.started();
  // A drag still running when another press arrives is cancelled first: press() clears the started
  // flag, and the owner would never hear how its drag ended.
  if (wasStarted)
    cancel();
  if (!tracker_.press(event->globalPosition(), isMouse, primary)) {
    event->ignore();
    return;
  }
  pressPosition_ = event->position();
  event->accept();
  Q_EMIT stateChanged();
}

void TimelineDragSurface::mouseMoveEvent(QMouseEvent* event) {
  // Screen positions keep the travel right even when the item itself moves under the pointer
  // during the drag.
  const auto reports = tracker_.move(event->globalPosition());
  if (reports.start) {
    // Once dragging, an enclosing Flickable must not take the pointer away.
    setKeepMouseGrab(true);
    Q_EMIT stateChanged();
    Q_EMIT started(mode_);
  }
  // The move that starts a drag carries an update too, so updated follows started at once.
  if (reports.update)
    Q_EMIT updated(reports.update->dx, reports.update->globalX);
}

void TimelineDragSurface::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  // Read before release() clears it.
  const bool wasPressed = tracker_.pressed();
  const auto report = tracker_.release();
  setKeepMouseGrab(false);
  if (wasPressed)
    Q_EMIT stateChanged();
  if (report)
    Q_EMIT ended();
}

void TimelineDragSurface::mouseUngrabEvent() {
  // An ungrab that comes after a finished release finds nothing pressed and stays silent.
  cancel();
}

void TimelineDragSurface::cancel() {
  const bool wasPressed = tracker_.pressed();
  const auto report = tracker_.cancel();
  setKeepMouseGrab(false);
  if (wasPressed)
    Q_EMIT stateChanged();
  if (report)
    Q_EMIT cancelled();
}

void TimelineDragSurface::watchWindow(QQuickWindow* window) {
  // Without this, a window the item has left could still cancel its drags.
  disconnect(windowActive_);
  if (!window)
    return;
  windowActive_ = connect(window, &QWindow::activeChanged, this, [this, window] {
    if (!window->isActive())
      cancel();
  });
}

void TimelineDragSurface::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    watchWindow(data.window);
    if (!data.window)
      cancel();
  } else if ((change == ItemVisibleHasChanged && !data.boolValue) ||
             (change == ItemEnabledHasChanged && !data.boolValue)) {
    cancel();
  }
  QQuickItem::itemChange(change, data);
}

}  // namespace quelta

#include "moc_drag_surface.cpp"

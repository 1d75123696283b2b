#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

namespace quelta {

// Scrolls a Flickable while a drag is held near one of its edges: 14 px every 16 ms inside the 80 px edge
// zones, by jumps rather than animation so the drag's own frames stay in step with the content.
class DragAutoScroller : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
  Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
  Q_PROPERTY(int direction READ direction NOTIFY directionChanged)

 public:
  explicit DragAutoScroller(QObject* parent = nullptr);

  QObject* flickable() const { return flickable_; }
  void setFlickable(QObject* flickable);
  bool vertical() const { return vertical_; }
  void setVertical(bool value) {
    if (vertical_ != value) {
      vertical_ = value;
      Q_EMIT verticalChanged();
    }
  }
  int direction() const { return direction_; }
  bool running() const { return timer_.isActive(); }

  // The pointer's coordinate along the scroll axis from the viewport's start edge, and the viewport's extent.
  Q_INVOKABLE void update(double pointer, double viewportExtent);
  Q_INVOKABLE void stop();
  // One tick, as the timer runs it.
  void tick();

 Q_SIGNALS:
  void flickableChanged();
  void verticalChanged();
  void directionChanged();
  void scrolled();

 private:
  void run(int direction);

  QPointer<QObject> flickable_;
  bool vertical_ = false;
  int direction_ = 0;
  QTimer timer_;
};

// Lets a reorderable list inside an outer vertical Flickable scroll that Flickable while an item is
// dragged. The list calls reorderStarted, pointerMoved and reorderEnded; after every auto-scroll step
// `resyncRequested` asks it to recompute the drop slot under the pointer, which did not move while the
// content under it did.
class NestedReorderAutoScroll : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
  Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
  Q_PROPERTY(QObject* outerFlickable READ outerFlickable NOTIFY draggingChanged)

 public:
  explicit NestedReorderAutoScroll(QObject* parent = nullptr);

  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  bool dragging() const { return dragging_; }
  QObject* outerFlickable() const { return scroller_.flickable(); }

  Q_INVOKABLE void reorderStarted();
  // The pointer in scene coordinates.
  Q_INVOKABLE void pointerMoved(double sceneX, double sceneY);
  Q_INVOKABLE void reorderEnded();

 Q_SIGNALS:
  void itemChanged();
  void draggingChanged();
  void resyncRequested(double sceneX, double sceneY);

 private:
  QPointer<QQuickItem> item_;
  bool dragging_ = false;
  bool hasLastMove_ = false;
  QPointF lastMove_;
  DragAutoScroller scroller_;
};

}  // namespace quelta

#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <QQuickItem>

namespace quelta {

// Claims a press for a sideways swipe only once the pointer has moved clearly sideways (past the drag
// threshold and more than 2.5 times as far across as down), also when the press landed on a child that
// takes clicks. Until then the press stays with the child, and a vertical scroll view around it is free
// to take a mostly vertical movement. The mouse drags the same way.
class SwipeDragArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

 public:
  explicit SwipeDragArea(QQuickItem* parent = nullptr);

  bool dragging() const { return dragging_; }

 Q_SIGNALS:
  void draggingChanged();
  void dragStarted();
  // Horizontal movement since the last report (the first report carries the way moved before the claim).
  void dragMoved(qreal dx);
  void dragEnded();
  void dragCanceled();

 protected:
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;

 private:
  void track(QPointF scenePos);
  // Whether the movement to `scenePos` started the swipe.
  bool follow(QPointF scenePos);
  void setDragging(bool dragging);

  bool tracking_ = false;
  bool dragging_ = false;
  QPointF last_;
  QPointF accumulated_;
};

}  // namespace quelta

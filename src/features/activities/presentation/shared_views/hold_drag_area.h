#pragma once

#include <QtQml/qqmlregistration.h>
#include <QBasicTimer>
#include <QPointF>
#include <QQuickItem>

namespace quelta {

// Picks a row up after a press held still for `holdInterval` ms, even when the press landed on a child
// that takes taps: the child then loses the press (its tap never fires), and the pointer's vertical
// movement is reported until the release drops the row. A press that moves first is left alone, so the
// list around it still scrolls.
class HoldDragArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool lifted READ lifted NOTIFY liftedChanged)
  Q_PROPERTY(int holdInterval MEMBER holdInterval_ NOTIFY holdIntervalChanged)
  Q_PROPERTY(qreal dragY READ dragY NOTIFY dragYChanged)
  // Where the pointer is in the scene while the row is held.
  Q_PROPERTY(QPointF scenePosition READ scenePosition NOTIFY dragYChanged)
  // Off: presses pass through untouched (the children stay enabled, unlike with `enabled`).
  Q_PROPERTY(bool active MEMBER active_ NOTIFY activeChanged)

 public:
  explicit HoldDragArea(QQuickItem* parent = nullptr);

  bool lifted() const { return lifted_; }
  qreal dragY() const { return dragY_; }
  QPointF scenePosition() const { return lastScene_; }

 Q_SIGNALS:
  void liftedChanged();
  void holdIntervalChanged();
  void activeChanged();
  void dragYChanged();
  // The row was let go `dragY` below (negative: above) where it was picked up.
  void dropped(qreal dragY);
  void canceled();

 protected:
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void press(QPointF scenePos);
  void move(QPointF scenePos);
  void release();
  void setLifted(bool lifted);
  void setDragY(qreal y);

  int holdInterval_ = 500;
  bool active_ = true;
  QBasicTimer hold_;
  bool lifted_ = false;
  bool grabbed_ = false;
  QPointF pressScene_;
  QPointF lastScene_;
  qreal dragY_ = 0;
};

}  // namespace quelta

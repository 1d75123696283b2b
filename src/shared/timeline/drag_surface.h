#pragma once

#include "shared/timeline/drag_tracker.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QQuickItem>

namespace quelta {

// The one way a timeline item is moved or resized with the mouse. It claims presses of the primary
// button over its whole area and turns them into started, updated and ended for its owner, who never sees
// the raw pointer. A drag that loses its grab (a popup, a window switch, the item hidden) reports
// `cancelled` instead: the owner reverts its preview and commits nothing.
class TimelineDragSurface : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
  Q_PROPERTY(bool pressed READ pressed NOTIFY stateChanged)
  Q_PROPERTY(bool dragging READ dragging NOTIFY stateChanged)
  // Where the last press landed, in the item's coordinates.
  Q_PROPERTY(QPointF pressPosition READ pressPosition NOTIFY stateChanged)

 public:
  // Mirrors TimelineBlockDragMode, capitalised for QML.
  enum class Mode { Move, ResizeLeft, ResizeRight };
  Q_ENUM(Mode)

  explicit TimelineDragSurface(QQuickItem* parent = nullptr);

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  bool pressed() const { return tracker_.pressed(); }
  bool dragging() const { return tracker_.started(); }
  QPointF pressPosition() const { return pressPosition_; }

 Q_SIGNALS:
  void modeChanged();
  void stateChanged();
  void started(quelta::TimelineDragSurface::Mode mode);
  // dx: horizontal travel since the press; globalX: the pointer's x on the screen.
  void updated(double dx, double globalX);
  void ended();
  void cancelled();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void cancel();
  void watchWindow(QQuickWindow* window);

  Mode mode_ = Mode::Move;
  TimelineDragTracker tracker_;
  QPointF pressPosition_;
  QMetaObject::Connection windowActive_;
};

}  // namespace quelta

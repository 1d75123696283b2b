#pragma once

#include "features/knowledge_base/presentation/knowledge_editor_model.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

namespace quelta {

// The area of the block list that draws block selections with the mouse. Like a Flickable it watches the
// presses and moves meant for its children (text fields, rows) without taking them, so selecting text
// inside a block keeps working; once the pointer leaves the pressed block and has moved 4 px it takes the
// pointer over and the marquee follows it, extended once per frame, scrolling the list near its edges.
// On compact layouts it is the editor's pointer listener instead: once a hold on a row or a dragged text
// handle has begun a block range, it takes that pointer over from the row (which may scroll out of the
// list and go) and the range follows the finger the same way, scrolling near the edges.
class BlockMarqueeArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::KnowledgeEditorModel* editor MEMBER editor_ NOTIFY changed)
  // The block list: its content item gives the coordinates of the rows, and it is what auto-scroll moves.
  Q_PROPERTY(QQuickItem* list MEMBER list_ NOTIFY changed)
  // Off on compact layouts.
  Q_PROPERTY(bool active MEMBER active_ NOTIFY changed)
  Q_PROPERTY(bool autoScrolling READ autoScrolling NOTIFY autoScrollingChanged)

 public:
  explicit BlockMarqueeArea(QQuickItem* parent = nullptr);
  bool autoScrolling() const { return timer_.isActive(); }

 Q_SIGNALS:
  void changed();
  void autoScrollingChanged();

 protected:
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void updatePolish() override;

 private:
  bool press(QQuickItem* target, QPointF scenePoint);
  bool filterRange(QEvent* event);
  void moveRange(QPointF scenePoint);
  void endRange();
  bool move(QPointF scenePoint);
  void release();
  QPointF toContent(QPointF scenePoint) const;
  void evaluateAutoScroll();
  void autoScrollStep();
  void stopAutoScroll();

  QPointer<KnowledgeEditorModel> editor_;
  QPointer<QQuickItem> list_;
  bool active_ = true;
  bool pressed_ = false;
  bool grabbed_ = false;
  bool rangeGrabbed_ = false;
  QPointF lastScene_;
  double velocity_ = 0;
  QTimer timer_;
};

}  // namespace quelta

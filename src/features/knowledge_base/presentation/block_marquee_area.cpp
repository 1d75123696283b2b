#include "features/knowledge_base/presentation/block_marquee_area.h"

#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>

namespace quelta {

namespace {

// A press on text, a drag handle or anything marked to keep its own press, by walking up from the
// item that receives it.
struct PressPlace {
  bool onText = false;
  bool onHandle = false;
};

PressPlace placeOf(QQuickItem* item, const QQuickItem* stop) {
  PressPlace place;
  for (QQuickItem* node = item; node != nullptr && node != stop; node = node->parentItem()) {
    if (node->inherits("QQuickTextEdit") || node->inherits("QQuickTextInput")) {
      place.onText = true;
    }
    if (node->property("keepsOwnPress").toBool()) {
      place.onHandle = true;
    }
  }
  return place;
}

}  // namespace

BlockMarqueeArea::BlockMarqueeArea(QQuickItem* parent) : QQuickItem(parent) {
  setFiltersChildMouseEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  timer_.setInterval(EditorSelection::kAutoScrollTickMs);
  connect(&timer_, &QTimer::timeout, this, &BlockMarqueeArea::autoScrollStep);
}

QPointF BlockMarqueeArea::toContent(QPointF scenePoint) const {
  const QQuickItem* content = list_ ? list_->property("contentItem").value<QQuickItem*>() : nullptr;
  return content ? content->mapFromScene(scenePoint) : mapFromScene(scenePoint);
}

bool BlockMarqueeArea::childMouseEventFilter(QQuickItem* item, QEvent* event) {
  if (!active_ && editor_ && !rangeGrabbed_) {
    return filterRange(event);
  }
  if (!active_ || !editor_ || grabbed_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        press(item, mouse->scenePosition());
      }
      return false;  // the child keeps its press
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (pressed_ && move(mouse->scenePosition())) {
        // From here the marquee owns the pointer; the child's own gesture is cancelled.
        grabbed_ = true;
        grabMouse();
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (pressed_) {
        release();
      }
      return false;
    default:
      return false;
  }
}

bool BlockMarqueeArea::filterRange(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A range whose end this listener never heard (a cancelled touch) ends with the next press.
      editor_->pointerUp();
      return false;
    case QEvent::MouseMove:
      if (!editor_->rangeActive()) {
        return false;
      }
      // From here the page follows the range; the row's or the handle's own gesture is cancelled.
      editor_->holdRangePointer();
      rangeGrabbed_ = true;
      grabMouse();
      moveRange(static_cast<QMouseEvent*>(event)->scenePosition());
      return true;
    case QEvent::MouseButtonRelease:
      if (editor_->rangeActive()) {
        editor_->pointerUp();
      }
      return false;
    default:
      return false;
  }
}

void BlockMarqueeArea::moveRange(QPointF scenePoint) {
  lastScene_ = scenePoint;
  polish();  // the range follows once per frame
  evaluateAutoScroll();
}

void BlockMarqueeArea::endRange() {
  const bool wasGrabbed = std::exchange(rangeGrabbed_, false);
  stopAutoScroll();
  if (editor_) {
    editor_->pointerUp();
  }
  if (wasGrabbed) {
    ungrabMouse();
  }
}

void BlockMarqueeArea::mousePressEvent(QMouseEvent* event) {
  // Nothing under the press took it (space beside the rows): the marquee watches from here.
  if (active_ && editor_ && press(nullptr, event->scenePosition())) {
    event->accept();
    return;
  }
  event->ignore();
}

void BlockMarqueeArea::mouseMoveEvent(QMouseEvent* event) {
  if (rangeGrabbed_) {
    moveRange(event->scenePosition());
  } else if (pressed_) {
    move(event->scenePosition());
  }
}

void BlockMarqueeArea::mouseReleaseEvent(QMouseEvent*) {
  if (rangeGrabbed_) {
    endRange();
    return;
  }
  release();
}

void BlockMarqueeArea::mouseUngrabEvent() {
  if (rangeGrabbed_) {
    endRange();
  } else if (grabbed_) {
    release();
  }
}

bool BlockMarqueeArea::press(QQuickItem* target, QPointF scenePoint) {
  const PressPlace place = placeOf(target, this);
  pressed_ = editor_->marqueePress(toContent(scenePoint), place.onText, place.onHandle);
  lastScene_ = scenePoint;
  return pressed_;
}

bool BlockMarqueeArea::move(QPointF scenePoint) {
  lastScene_ = scenePoint;
  const bool selecting = editor_->marqueeMove(toContent(scenePoint));
  if (selecting) {
    polish();  // one extend per frame, however many moves arrive
    evaluateAutoScroll();
  }
  return selecting;
}

void BlockMarqueeArea::release() {
  pressed_ = false;
  const bool wasGrabbed = std::exchange(grabbed_, false);
  stopAutoScroll();
  if (editor_) {
    editor_->marqueeRelease();
  }
  if (wasGrabbed) {
    ungrabMouse();
  }
}

void BlockMarqueeArea::updatePolish() {
  if (rangeGrabbed_ && editor_ && editor_->rangeActive()) {
    // The row under the resting finger changes while the list scrolls under it.
    editor_->rangeMove(toContent(lastScene_));
    return;
  }
  if (pressed_ && editor_ && editor_->marqueeShown()) {
    // The corner is taken from the pointer anew, so it grows with the content under a resting pointer.
    editor_->marqueeExtend(toContent(lastScene_));
  }
}

void BlockMarqueeArea::evaluateAutoScroll() {
  const bool selecting = editor_ && (editor_->marqueeShown() || (rangeGrabbed_ && editor_->rangeActive()));
  if (!list_ || !selecting) {
    stopAutoScroll();
    return;
  }
  const double y = list_->mapFromScene(lastScene_).y();
  velocity_ = EditorSelection::autoScrollVelocity(y, list_->height());
  if (velocity_ == 0) {
    stopAutoScroll();
  } else if (!timer_.isActive()) {
    timer_.start();
    Q_EMIT autoScrollingChanged();
  }
}

void BlockMarqueeArea::autoScrollStep() {
  if (!list_ || velocity_ == 0) {
    stopAutoScroll();
    return;
  }
  const double contentY = list_->property("contentY").toDouble();
  const double originY = list_->property("originY").toDouble();
  const double topMargin = list_->property("topMargin").toDouble();
  const double bottomMargin = list_->property("bottomMargin").toDouble();
  const double contentHeight = list_->property("contentHeight").toDouble();
  const double minimum = originY - topMargin;
  const double maximum = std::max(minimum, originY + contentHeight + bottomMargin - list_->height());
  const double target = std::clamp(contentY + velocity_, minimum, maximum);
  if (target == contentY) {
    stopAutoScroll();
    return;
  }
  list_->setProperty("contentY", target);
  polish();
}

void BlockMarqueeArea::stopAutoScroll() {
  velocity_ = 0;
  if (timer_.isActive()) {
    timer_.stop();
    Q_EMIT autoScrollingChanged();
  }
}

}  // namespace quelta

#include "moc_block_marquee_area.cpp"

#include "shared/widgets/hairline_box.h"

#include <QPainter>
#include <QQuickWindow>

namespace quelta {

namespace {
// One buffer for every dotted run: it only grows, so repainting many dotted lines allocates nothing.
std::vector<QPointF>& dotPoints() {
  static std::vector<QPointF> buffer;
  return buffer;
}
}  // namespace

HairlineBox::HairlineBox(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(false);
}

template <typename T>
void HairlineBox::assign(T& field, const T& value) {
  if (field == value)
    return;
  field = value;
  Q_EMIT changed();
  update();
}

void HairlineBox::setColor(const QColor& value) {
  assign(color_, value);
}
void HairlineBox::setTopEdge(bool value) {
  assign(sides_.top, value);
}
void HairlineBox::setLeftEdge(bool value) {
  assign(sides_.left, value);
}
void HairlineBox::setRightEdge(bool value) {
  assign(sides_.right, value);
}
void HairlineBox::setBottomEdge(bool value) {
  assign(sides_.bottom, value);
}
void HairlineBox::setSnap(bool value) {
  assign(snap_, value);
}
void HairlineBox::setDotted(bool value) {
  assign(dotted_, value);
}
void HairlineBox::setDpr(double value) {
  assign(dpr_, value);
}

double HairlineBox::effectiveDpr() const {
  if (dpr_ > 0)
    return dpr_;
  return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

void HairlineBox::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
    update();
  QQuickPaintedItem::itemChange(change, data);
}

void HairlineBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // A snapped box must follow its absolute position; a moved unsnapped one draws the same lines.
  if (snap_ || newGeometry.size() != oldGeometry.size())
    update();
}

void HairlineBox::paint(QPainter* painter) {
  ++paintCount_;
  const double dpr = effectiveDpr();
  const QPointF origin = snap_ ? mapToScene(QPointF(0, 0)) : QPointF();
  QList<HairlineEdge> edges = hairlineEdges(size(), sides_, dpr, snap_, dotted_, origin);
  // The texture ends at the box: a near side snapped to the device pixel its edge falls in begins before
  // the box, and that part is cut off (all of the line, at one device pixel per pixel, once the edge lies
  // in the second half of a pixel). Such a line is drawn from the box's edge instead.
  for (HairlineEdge& edge : edges) {
    const double start = edge.horizontal ? edge.band.top() : edge.band.left();
    if (start < 0) {
      edge.band.translate(edge.horizontal ? QPointF(0, -start) : QPointF(-start, 0));
      edge.dotCross -= start;
    }
  }
  painter->setRenderHint(QPainter::Antialiasing, false);
  if (!dotted_) {
    for (const HairlineEdge& edge : edges)
      painter->fillRect(edge.band, color_);
  } else {
    QPen pen(color_);
    pen.setWidthF(hairlineDotSize(dpr));
    pen.setCapStyle(Qt::SquareCap);
    painter->setPen(pen);
    std::vector<QPointF>& points = dotPoints();
    for (const HairlineEdge& edge : edges) {
      points.clear();
      const double along = edge.horizontal ? origin.x() : origin.y();
      const double length = edge.horizontal ? width() : height();
      const int count = appendDottedRun(points, edge.horizontal, along, edge.dotCross, dpr, length);
      if (count > 0)
        painter->drawPoints(points.data(), count);
    }
  }
  Q_EMIT painted();
}

HairlineFill::HairlineFill(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(false);
}

void HairlineFill::setColor(const QColor& value) {
  if (color_ == value)
    return;
  color_ = value;
  Q_EMIT colorChanged();
  update();
}

void HairlineFill::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->fillRect(QRectF(QPointF(0, 0), size()), color_);
}

}  // namespace quelta

#include "moc_hairline_box.cpp"

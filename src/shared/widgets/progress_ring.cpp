/*
 * Paints a ring as a full track ellipse with the progress arc over it, both with the same pen
 * width. Each setter ignores an equal value; otherwise it stores the value, signals the change and
 * requests a repaint.
 */
#include "shared/widgets/progress_ring.h"

#include <QPainter>

#include <algorithm>

namespace quelta {

ProgressRing::ProgressRing(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void ProgressRing::setValue(double v) {
  // Clamped before the comparison, so going from 1.2 to 1.5 signals nothing.
  v = std::clamp(v, 0.0, 1.0);
  if (v == value_)
    return;
  value_ = v;
  Q_EMIT changed();
  update();
}

void ProgressRing::setColor(const QColor& c) {
  if (c == color_)
    return;
  color_ = c;
  Q_EMIT changed();
  update();
}

void ProgressRing::setTrackColor(const QColor& c) {
  if (c == trackColor_)
    return;
  trackColor_ = c;
  Q_EMIT changed();
  update();
}

void ProgressRing::setStrokeWidth(double w) {
  if (w == strokeWidth_)
    return;
  strokeWidth_ = w;
  Q_EMIT changed();
  update();
}

void ProgressRing::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  // The pen is centred on the outline, so without this inset the outer half of the stroke would
  // fall outside the item; a width of 3 needs 1.5 on each side.
  const double inset = strokeWidth_ / 2;
  const QRectF ring = QRectF(QPointF(0, 0), size()).adjusted(inset, inset, -inset, -inset);
  QPen pen(trackColor_, strokeWidth_);
  pen.setCapStyle(Qt::FlatCap);
  painter->setPen(pen);
  painter->drawEllipse(ring);
  // At value 0.25 the arc's span is -1440, a quarter turn clockwise.
  pen.setColor(color_);
  painter->setPen(pen);
  // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
  painter->drawArc(ring, 90 * 16, -static_cast<int>(value_ * 360 * 16));
}

}  // namespace quelta

#include "moc_progress_ring.cpp"

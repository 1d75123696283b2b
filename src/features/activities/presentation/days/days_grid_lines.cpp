/*
 * Paints the background of the days grid from back to front: the tint of today's column, the hour
 * lines, then the column dividers. Positions are rounded to device pixels in scene space and
 * turned back into item coordinates, so the picture depends on where the item stands as well as on
 * its properties.
 */
#include "features/activities/presentation/days/days_grid_lines.h"

#include "features/activities/presentation/days/days_grid_rules.h"
#include "shared/widgets/hairline.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>
#include <vector>

namespace quelta {

DaysGridLines::DaysGridLines(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(false);
  // Moving in the scene moves the device-pixel grid under the lines.
  connect(this, &QQuickItem::xChanged, this, [this] { update(); });
  connect(this, &QQuickItem::yChanged, this, [this] { update(); });
}

void DaysGridLines::paint(QPainter* painter) {
  const double pr = dpr_ > 0 ? dpr_ : (window() ? window()->effectiveDevicePixelRatio() : 1.0);
  const QPointF origin = mapToScene(QPointF(0, 0));
  // At a ratio of 1.5 and origin 0, x = 100.5 is device pixel 150.75, rounds to 151 and comes back
  // as 100.67.
  const auto snapX = [&](double x) { return std::round((x + origin.x()) * pr) / pr - origin.x(); };
  const auto snapY = [&](double y) { return std::round((y + origin.y()) * pr) / pr - origin.y(); };
  const double line = hairlineWidth(pr);
  const double w = columnWidth_;
  const double full = width();
  painter->setRenderHint(QPainter::Antialiasing, false);

  if (todayIndex_ >= 0 && highlightColor_.alpha() > 0) {
    const double left = snapX(todayIndex_ * w);
    // The right edge is snapped by itself, so the tint ends exactly where the next divider starts.
    painter->fillRect(QRectF(left, 0, snapX((todayIndex_ + 1) * w) - left, height()), highlightColor_);
  }
  std::vector<QPointF> dots;
  for (int h = 0; h <= 24; ++h) {
    const double y = snapY(h * DaysGridRules::hourHeight);
    // The 24:00 line is lifted by its own thickness to end at the bottom edge.
    if (h == 0 || h == 24)
      painter->fillRect(QRectF(0, h == 24 ? y - line : y, full, line), lineColor_);
    else
      appendDottedRun(dots, true, origin.x(), y, pr, full);
  }
  if (!dots.empty()) {
    QPen pen(dotColor_);
    pen.setWidthF(hairlineDotSize(pr));
    pen.setCapStyle(Qt::SquareCap);
    painter->setPen(pen);
    painter->drawPoints(dots.data(), int(dots.size()));
  }
  for (int c = 1; c < columns_; ++c)
    painter->fillRect(QRectF(snapX(c * w), 0, line, height()), lineColor_);
}

}  // namespace quelta

#include "moc_days_grid_lines.cpp"

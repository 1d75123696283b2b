/*
 * Paints one rounded cell per entry of a colour list, with positions and sizes taken from
 * StatisticsRules. The list index alone decides where a cell goes, so the order of the colours
 * matters. Setting a different list resizes the item and schedules a repaint, and paint then reads
 * the stored list.
 */
#include "features/activities/presentation/year_heatmap_canvas.h"

#include "features/activities/presentation/statistics_rules.h"

#include <QPainter>

namespace quelta {

YearHeatmapCanvas::YearHeatmapCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

QVariantList YearHeatmapCanvas::colors() const {
  QVariantList out;
  for (const QColor& color : colors_)
    out.append(color);
  return out;
}

void YearHeatmapCanvas::setColors(const QVariantList& colors) {
  QList<QColor> next;
  next.reserve(colors.size());
  for (const QVariant& value : colors)
    next.append(value.value<QColor>());
  // An equal list stops here, with no signal and no repaint.
  if (next == colors_)
    return;
  colors_ = std::move(next);
  // An empty list gives the item no implicit size.
  setImplicitWidth(colors_.isEmpty() ? 0 : StatisticsRules::heatmapWidth(int(colors_.size())));
  setImplicitHeight(colors_.isEmpty() ? 0 : StatisticsRules::kHeatHeight);
  Q_EMIT colorsChanged();
  update();
}

void YearHeatmapCanvas::paint(QPainter* painter) {
  painter->setPen(Qt::NoPen);
  for (int i = 0; i < colors_.size(); ++i) {
    const QPointF at = StatisticsRules::heatmapCell(i);
    painter->setBrush(colors_.at(i));
    painter->drawRoundedRect(QRectF(at, QSizeF(StatisticsRules::kHeatCell, StatisticsRules::kHeatCell)), 2,
                             2);
  }
  ++paintCount_;
  Q_EMIT painted();
}

}  // namespace quelta

#include "moc_year_heatmap_canvas.cpp"

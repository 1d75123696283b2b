#include "shared/timeline/pill_face.h"

#include "shared/timeline/pill_card.h"
#include "shared/timeline/timeline_qml.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quelta {

namespace {

// One line laid out as a Text item lays it out: design metrics, no wrapping.
void layOutLine(QTextLayout& layout, const QString& text, const QFont& font) {
  layout.setText(text);
  layout.setFont(font);
  QTextOption option;
  option.setUseDesignMetrics(true);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid())
    line.setPosition({0, 0});
  layout.endLayout();
}

QSizeF lineSize(const QTextLayout& layout) {
  const QTextLine line = layout.lineAt(0);
  return line.isValid() ? QSizeF(line.naturalTextWidth(), line.height()) : QSizeF();
}

}  // namespace

void TimelinePillBorder::setColor(const QColor& v) {
  if (color_ == v)
    return;
  color_ = v;
  Q_EMIT changed();
}

void TimelinePillBorder::setWidth(double v) {
  if (width_ == v)
    return;
  width_ = v;
  Q_EMIT changed();
}

TimelinePillFace::TimelinePillFace(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(&border_, &TimelinePillBorder::changed, this, [this] { changed(); });
}

void TimelinePillFace::setProgress(const QVariant& v) {
  if (progress_ == v && progress_.isValid() == v.isValid())
    return;
  progress_ = v;
  fraction_ = optionalNumber(v);
  changed();
}

void TimelinePillFace::setMaxContentWidth(const QVariant& v) {
  if (maxContentWidth_ == v && maxContentWidth_.isValid() == v.isValid())
    return;
  maxContentWidth_ = v;
  maxContent_ = optionalNumber(v);
  changed();
}

void TimelinePillFace::changed() {
  relayout();
  Q_EMIT inputsChanged();
  update();
}

QRectF TimelinePillFace::pillRect() const {
  return {0, TimelinePill::marginY, cardWidth_, std::max(cardHeight_ - 2 * TimelinePill::marginY, 0.0)};
}

void TimelinePillFace::relayout() {
  const QRectF pill = pillRect();
  const double room = TimelinePill::titleWidthFor(maxContent_);
  if (!titleMeasured_ || room != titleRoom_) {
    layOutLine(titleLayout_, title_, titleFont_);
    const QSizeF natural = lineSize(titleLayout_);
    shownTitle_ = title_;
    if (natural.width() > room) {
      shownTitle_ = QFontMetricsF(titleFont_).elidedText(title_, Qt::ElideRight, room);
      layOutLine(titleLayout_, shownTitle_, titleFont_);
    }
    titleWidth_ = std::min(natural.width(), room);
    titleHeight_ = natural.height();
    titleRoom_ = room;
    titleMeasured_ = true;
  }
  const bool titled = room > 0;
  const double rowWidth =
      titled ? TimelinePill::iconBox + TimelinePill::gap + titleWidth_ : TimelinePill::iconBox;
  const double rowHeight = titled ? std::max(TimelinePill::iconBox, titleHeight_) : TimelinePill::iconBox;
  const QRectF content = TimelinePill::contentRect(pill.width(), pill.height(), maxContent_, alignEnd_);
  const double rowX = alignEnd_ ? content.right() - rowWidth : content.x();
  const QRectF row(pill.x() + rowX, pill.y() + (pill.height() - rowHeight) / 2, rowWidth, rowHeight);
  const QRectF painted = QRectF(QRectF(0, 0, cardWidth_, cardHeight_).united(row).toAlignedRect());
  const double fill = fraction_ ? pill.width() * std::clamp(*fraction_, 0.0, 1.0) : 0;
  if (row == contentRow_ && painted == paintedRect_ && fill == fillWidth_)
    return;
  contentRow_ = row;
  paintedRect_ = painted;
  fillWidth_ = fill;
  // The face lies over its card, grown to the content row where that spills out.
  setPosition(paintedRect_.topLeft());
  setSize(paintedRect_.size());
  Q_EMIT layoutChanged();
}

void TimelinePillFace::paint(QPainter* painter) {
  ++paintCount_;
  painter->translate(-paintedRect_.topLeft());

  // On whole pixels, with round ends of one whole radius however narrow the pill, as a Rectangle draws them.
  const QRectF exact = pillRect();
  const QRectF pill(QPointF(std::round(exact.left()), std::round(exact.top())),
                    QPointF(std::round(exact.right()), std::round(exact.bottom())));
  const double radius = std::floor(std::min({TimelinePill::radius, pill.width() / 2, pill.height() / 2}));
  const double bw = std::clamp(std::round(border_.width()), 0.0, std::max(radius, 0.0));
  if (bw > 0)
    fillPill(painter, pill, radius, border_.color(), pill.width());
  // The background replaces the border colour inside, so a translucent border is not doubled under it.
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  fillPill(painter, pill.adjusted(bw, bw, -bw, -bw), radius - bw, color_, pill.width());
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The left part of a pill-shaped fill, so the fill keeps the pill's rounded ends.
  if (fraction_)
    fillPill(painter, pill, radius, progressColor_, pill.width() * std::clamp(*fraction_, 0.0, 1.0));

  // The glyph of an icon font, centred in its box; the title after it (before it with alignEnd).
  const QRectF row = contentRow_;
  if (!iconLaidOut_) {
    layOutLine(iconLayout_, iconGlyph_, iconFont_);
    iconLaidOut_ = true;
  }
  const QSizeF iconSize = lineSize(iconLayout_);
  const double iconX = row.x() + (alignEnd_ ? row.width() - TimelinePill::iconBox : 0) + 3;
  painter->setPen(iconColor_);
  iconLayout_.draw(painter, {iconX + (TimelinePill::iconSize - iconSize.width()) / 2,
                             row.y() + 3 + (TimelinePill::iconSize - iconSize.height()) / 2});
  if (titleRoom_ > 0 && !shownTitle_.isEmpty()) {
    painter->setPen(titleColor_);
    titleLayout_.draw(painter, {row.x() + (alignEnd_ ? 0 : TimelinePill::iconBox + TimelinePill::gap),
                                row.y() + (row.height() - titleHeight_) / 2});
  }
  Q_EMIT painted();
}

// The pill's shape from its left edge to `until`: plain rectangles and only the four corners antialiased,
// each on its own. The raster engine hands a fill of many spans (a whole antialiased outline is cut into
// hundreds) to worker threads, and waiting for them costs more than drawing a pill.
void TimelinePillFace::fillPill(QPainter* painter, const QRectF& pill, double radius, const QColor& color,
                                double until) {
  if (pill.isEmpty() || until <= 0 || color.alpha() == 0)
    return;
  painter->save();
  painter->setClipRect(QRectF(pill.left(), pill.top(), until, pill.height()), Qt::IntersectClip);
  const double r = std::max(radius, 0.0);
  const double l = pill.left();
  const double t = pill.top();
  const double rt = pill.right();
  const double b = pill.bottom();
  painter->fillRect(QRectF(l + r, t, pill.width() - 2 * r, pill.height()), color);
  if (r > 0) {
    painter->fillRect(QRectF(l, t + r, r, pill.height() - 2 * r), color);
    painter->fillRect(QRectF(rt - r, t + r, r, pill.height() - 2 * r), color);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // A quarter disc around (cx, cy) toward the corner at angle `start` (degrees, counter-clockwise from
    // east).
    const auto corner = [&](double cx, double cy, double start) {
      QPainterPath quarter;
      quarter.moveTo(cx, cy);
      quarter.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), start, 90);
      quarter.closeSubpath();
      painter->fillPath(quarter, color);
    };
    corner(l + r, t + r, 90);
    corner(l + r, b - r, 180);
    if (until > rt - r) {
      corner(rt - r, b - r, 270);
      corner(rt - r, t + r, 0);
    }
  }
  painter->restore();
}

}  // namespace quelta

#include "moc_pill_face.cpp"

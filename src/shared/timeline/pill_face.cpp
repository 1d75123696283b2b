#include "shared/timeline/pill_face.h"

#include "shared/timeline/pill_card.h"
#include "shared/timeline/pill_layer.h"
#include "shared/timeline/timeline_qml.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace quelta {

namespace {

// One line laid out as a Text item lays it out: design metrics, no wrapping.
void layOutLine(QTextLayout& layout, const QString& text, const QFont& font) {
  // Keeps the shaped glyphs: the line is drawn again with every new picture.
  layout.setCacheEnabled(true);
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

TimelinePillFace::~TimelinePillFace() {
  // Some watches call the layer, not the face, so they would outlive it on the items between them.
  for (const QMetaObject::Connection& c : std::as_const(ancestry_))
    disconnect(c);
  if (layer_)
    layer_->leave(this);
}

void TimelinePillFace::leftLayer() {
  layer_ = nullptr;
  slot_ = -1;
  update();
}

QSGNode* TimelinePillFace::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
  // Drawn by a layer: a node made before the face came under it goes.
  if (layer_) {
    delete old;
    return nullptr;
  }
  return QQuickPaintedItem::updatePaintNode(old, data);
}

void TimelinePillFace::componentComplete() {
  QQuickPaintedItem::componentComplete();
  joinLayer();
}

void TimelinePillFace::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (!isComponentComplete())
    return;
  if (change == ItemSceneChange || change == ItemParentHasChanged) {
    joinLayer();
  } else if (change == ItemVisibleHasChanged) {
    touchLayer();
  } else if (change == ItemDevicePixelRatioHasChanged && layer_) {
    pictureStale_ = true;
    touchLayer();
  }
}

void TimelinePillFace::touchLayer() {
  if (layer_)
    layer_->touch(this);
}

void TimelinePillFace::joinLayer() {
  for (const QMetaObject::Connection& c : std::as_const(ancestry_))
    disconnect(c);
  ancestry_.clear();
  TimelinePillLayer* found = nullptr;
  for (QQuickItem* above = parentItem(); above && !found; above = above->parentItem())
    found = qobject_cast<TimelinePillLayer*>(above);
  if (found && !found->drawsFaces())
    found = nullptr;
  // Watched up to the layer, or up to the root while no layer draws the face: an item moved below a layer
  // brings the face to it.
  for (QQuickItem* item = this; item && item != found; item = item->parentItem()) {
    if (item != this)
      ancestry_ << connect(item, &QQuickItem::parentChanged, this, &TimelinePillFace::joinLayer);
    if (!found)
      continue;
    for (auto signal :
         {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged,
          &QQuickItem::opacityChanged, &QQuickItem::scaleChanged, &QQuickItem::rotationChanged})
      ancestry_ << connect(item, signal, this, &TimelinePillFace::touchLayer);
    ancestry_ << connect(item, &QQuickItem::clipChanged, this, &TimelinePillFace::touchLayer);
    ancestry_ << connect(item, &QQuickItem::zChanged, found, &TimelinePillLayer::restack);
  }
  if (found == layer_) {
    // Moved within the layer: its place in the stacking order may differ.
    if (layer_)
      layer_->restack();
    return;
  }
  if (layer_)
    layer_->leave(this);
  layer_ = found;
  slot_ = -1;
  pictureStale_ = true;
  if (layer_)
    layer_->join(this);
  // Drops the face's own node, or makes it again.
  update();
}

const QImage& TimelinePillFace::picture() {
  if (!pictureStale_)
    return picture_;
  pictureStale_ = false;
  // As the painted item's own node paints it: the item's whole-pixel size at the window's pixel ratio.
  const QSize size(qRound(width()), qRound(height()));
  if (size.isEmpty()) {
    picture_ = QImage();
    return picture_;
  }
  const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.fill(fillColor());
  QPainter painter(&image);
  if (antialiasing())
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
  painter.scale(double(image.width()) / size.width(), double(image.height()) / size.height());
  paint(&painter);
  painter.end();
  picture_ = std::move(image);
  return picture_;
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
  if (layer_) {
    pictureStale_ = true;
    layer_->touch(this);
    return;
  }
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
  // On whole device pixels the corners come from pictures painted once (see `Corners`).
  const QTransform& m = painter->transform();
  const bool cached = m.type() <= QTransform::TxTranslate && m.dx() == std::round(m.dx()) &&
                      m.dy() == std::round(m.dy()) && radius >= 1;
  const Corners arcs = cached ? Corners::None : Corners::Paths;
  const QColor border = bw > 0 ? border_.color() : QColor(Qt::transparent);
  fillPill(painter, pill, radius, border, pill.width(), arcs);
  // The background replaces the border colour inside, so a translucent border is not doubled under it.
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  fillPill(painter, pill.adjusted(bw, bw, -bw, -bw), radius - bw, color_, pill.width(), arcs);
  if (cached)
    drawBodyCorners(painter, pill, int(radius), int(bw), border, color_);
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The left part of a pill-shaped fill, so the fill keeps the pill's rounded ends.
  if (fraction_)
    fillPill(painter, pill, radius, progressColor_, pill.width() * std::clamp(*fraction_, 0.0, 1.0),
             cached ? Corners::Cached : Corners::Paths);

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

namespace {

// The quarter of a pill's corner: its square's place from the arc's centre, and where the arc starts
// (degrees, counter-clockwise from east).
struct Quarter {
  int dx;
  int dy;
  double start;
};
constexpr std::array<Quarter, 4> kQuarters{{{-1, -1, 90}, {-1, 0, 180}, {0, 0, 270}, {0, -1, 0}}};

// A quarter disc around `centre` of radius `r`, antialiased.
void fillQuarter(QPainter* painter, QPointF centre, double r, const Quarter& q, const QColor& color) {
  QPainterPath quarter;
  quarter.moveTo(centre);
  quarter.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), q.start, 90);
  quarter.closeSubpath();
  painter->fillPath(quarter, color);
}

// Pictures of the pills' corners, by radius, border width, quarter and colours. A scroll step gives cards
// to other items and paints their pills again, and rasterising a pill's arcs costs more than the rest of
// it; a strip's pills share a few radii and colours. Each thread that paints has its own.
QImage cornerPicture(int r, int bw, int quarter, QRgb border, QRgb fill) {
  struct Key {
    int r, bw, quarter;
    QRgb border, fill;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      return qHashMulti(0, k.r, k.bw, k.quarter, k.border, k.fill);
    }
  };
  thread_local std::unordered_map<Key, QImage, Hash> pictures;
  const Key key{r, bw, quarter, border, fill};
  if (auto it = pictures.find(key); it != pictures.end())
    return it->second;
  if (pictures.size() >= 512)
    pictures.clear();
  // The square as the pill's own fills leave it, on a clear picture: the border's quarter, then the
  // background's replacing it inside.
  const Quarter& q = kQuarters[static_cast<std::size_t>(quarter)];
  QImage image(r, r, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPointF centre(-q.dx * r, -q.dy * r);
  if (qAlpha(border) > 0)
    fillQuarter(&painter, centre, r, q, QColor::fromRgba(border));
  if (qAlpha(fill) > 0 && r - bw > 0) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    fillQuarter(&painter, centre, r - bw, q, QColor::fromRgba(fill));
  }
  painter.end();
  return pictures.emplace(key, std::move(image)).first->second;
}

}  // namespace

// The four corners of the border and background, each square put in place whole: nothing else of the pill
// falls in them, and the picture is clear there before.
void TimelinePillFace::drawBodyCorners(QPainter* painter, const QRectF& pill, int radius, int bw,
                                       const QColor& border, const QColor& fill) {
  const std::array<QPoint, 4> centres{QPoint(int(pill.left()) + radius, int(pill.top()) + radius),
                                      QPoint(int(pill.left()) + radius, int(pill.bottom()) - radius),
                                      QPoint(int(pill.right()) - radius, int(pill.bottom()) - radius),
                                      QPoint(int(pill.right()) - radius, int(pill.top()) + radius)};
  for (int i = 0; i < 4; ++i) {
    const Quarter& q = kQuarters[static_cast<std::size_t>(i)];
    const QPoint corner = centres[static_cast<std::size_t>(i)] + QPoint(q.dx * radius, q.dy * radius);
    painter->drawImage(corner, cornerPicture(radius, bw, i, border.rgba(), fill.rgba()));
  }
}

// The pill's shape from its left edge to `until`: plain rectangles and only the four corners antialiased,
// each on its own. The raster engine hands a fill of many spans (a whole antialiased outline is cut into
// hundreds) to worker threads, and waiting for them costs more than drawing a pill.
void TimelinePillFace::fillPill(QPainter* painter, const QRectF& pill, double radius, const QColor& color,
                                double until, Corners corners) {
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
    const std::array<QPointF, 4> centres{QPointF(l + r, t + r), QPointF(l + r, b - r), QPointF(rt - r, b - r),
                                         QPointF(rt - r, t + r)};
    // The right corners only when the fill reaches them.
    const int shown = until > rt - r ? 4 : 2;
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; corners != Corners::None && i < shown; ++i) {
      const Quarter& q = kQuarters[static_cast<std::size_t>(i)];
      const QPointF centre = centres[static_cast<std::size_t>(i)];
      if (corners == Corners::Paths)
        fillQuarter(painter, centre, r, q, color);
      else
        painter->drawImage(centre + QPointF(q.dx * r, q.dy * r),
                           cornerPicture(int(r), 0, i, color.rgba(), QColor(Qt::transparent).rgba()));
    }
  }
  painter->restore();
}

}  // namespace quelta

#include "moc_pill_face.cpp"

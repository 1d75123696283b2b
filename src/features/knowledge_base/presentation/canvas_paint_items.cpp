/*
 * Paints the canvas in three kinds of item: the dot grid, the edges with the gesture overlay, and
 * a single shape or ink node. Grid and edges read the editor model while painting and are
 * repainted by its signals, whereas a node item paints from its own properties and is repainted by
 * looksChanged. The grid is laid out in view pixels; the other two move and scale the painter
 * first, so their line widths, labels and corners grow with the zoom.
 */
#include "features/knowledge_base/presentation/canvas_paint_items.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// The painter applies the last transform to a point first, so this order gives zoom * p +
// translation: at zoom 2 and translation 5, 10 lands on 25. Swapped, it would land on 30.
void applyCamera(QPainter* painter, const CanvasCamera& camera) {
  painter->translate(camera.translation);
  painter->scale(camera.zoom, camera.zoom);
}

// fromRgba keeps the alpha byte, which QColor's plain QRgb constructor would drop: 0x80FF0000 is a
// half transparent red.
QColor argb(const std::optional<qint64>& value, const QColor& fallback) {
  return value ? QColor::fromRgba(QRgb(quint32(*value))) : fallback;
}

void drawSegment(QPainter* painter, QPointF a, QPointF b, const QColor& color, bool dashed) {
  QPen pen(color, 1.6);
  pen.setCapStyle(Qt::RoundCap);
  painter->setPen(pen);
  if (!dashed) {
    painter->drawLine(a, b);
    return;
  }
  // The round caps lengthen each dash by 0.8 at both ends, so the gaps of 5 show as 3.4.
  const QList<QLineF> dashes = dashSegments(a, b);
  painter->drawLines(dashes);
}

void drawArrow(QPainter* painter, QPointF a, QPointF b, const QColor& color) {
  const std::array<QPointF, 3> head = arrowHead(a, b);
  painter->setPen(Qt::NoPen);
  painter->setBrush(color);
  painter->drawPolygon(head.data(), 3);
  painter->setBrush(Qt::NoBrush);
}

// The box is centred on the point and leaves 5 units at each side of the text and 2 above and
// below: text 60 wide gets a box 70 wide.
void drawLabel(QPainter* painter, const QString& text, QPointF centre) {
  QFont font(u"Inter"_s);
  font.setPixelSize(12);
  const QFontMetricsF metrics(font);
  const QSizeF size(metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
  const QRectF box(centre - QPointF(size.width() / 2, size.height() / 2), size);
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor::fromRgba(0xCC000000));
  painter->drawRoundedRect(box, 4, 4);
  painter->setFont(font);
  painter->setPen(Qt::white);
  painter->drawText(QRectF(box.topLeft() + QPointF(5, 2), QSizeF(size.width() - 10, metrics.height())),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter->setBrush(Qt::NoBrush);
}

void strokePath(QPainter* painter, const QList<QPointF>& points, const QColor& color, double width) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter->setPen(pen);
  painter->drawPolyline(points.constData(), int(points.size()));
}

}  // namespace

CanvasGridItem::CanvasGridItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &CanvasGridItem::colorsChanged, this, [this] { update(); });
}

// The former model is disconnected first, otherwise it would go on repainting this item. Only the
// camera matters to the grid, so scene changes are not listened to.
void CanvasGridItem::setEditor(CanvasEditorModel* editor) {
  if (editor_ == editor) {
    return;
  }
  if (editor_) {
    disconnect(editor_, nullptr, this, nullptr);
  }
  editor_ = editor;
  if (editor_) {
    connect(editor_, &CanvasEditorModel::cameraChanged, this, [this] { update(); });
  }
  Q_EMIT editorChanged();
  update();
}

void CanvasGridItem::paint(QPainter* painter) {
  if (!editor_) {
    return;
  }
  const GridDots grid = gridDots(editor_->camera());
  // Below zoom 0.25 the spacing drops under 8 and the grid is hidden. This also guarantees that
  // the loops advance by at least 8 pixels a step.
  if (!grid.visible()) {
    return;
  }
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(dotColor_);
  for (double x = grid.origin.x(); x < width(); x += grid.spacing) {
    for (double y = grid.origin.y(); y < height(); y += grid.spacing) {
      painter->drawEllipse(QPointF(x, y), grid.radius, grid.radius);
    }
  }
}

CanvasEdgesItem::CanvasEdgesItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &CanvasEdgesItem::colorsChanged, this, [this] { update(); });
}

void CanvasEdgesItem::setEditor(CanvasEditorModel* editor) {
  if (editor_ == editor) {
    return;
  }
  if (editor_) {
    disconnect(editor_, nullptr, this, nullptr);
  }
  editor_ = editor;
  if (editor_) {
    const auto repaint = [this] { update(); };
    // Edge ends follow both the camera and the nodes, and the overlay signal covers the edge or
    // stroke in progress.
    connect(editor_, &CanvasEditorModel::cameraChanged, this, repaint);
    connect(editor_, &CanvasEditorModel::sceneChanged, this, repaint);
    connect(editor_, &CanvasEditorModel::overlayChanged, this, repaint);
  }
  Q_EMIT editorChanged();
  update();
}

void CanvasEdgesItem::paint(QPainter* painter) {
  if (!editor_) {
    return;
  }
  painter->setRenderHint(QPainter::Antialiasing);
  applyCamera(painter, editor_->camera());
  // Each line points to its edge in the editor's scene, which is held by reference and must not
  // change during the loop.
  for (const EdgeLine& line : edgeLines(editor_->scene())) {
    const CanvasEdge& edge = *line.edge;
    const QColor color = argb(edge.colorValue, edgeColor_);
    drawSegment(painter, line.start, line.end, color, edge.dashed);
    // Every kind but none has a head at the end; both adds one at the start by swapping the
    // points.
    if (edge.arrow != EdgeArrow::none) {
      drawArrow(painter, line.start, line.end, color);
    }
    if (edge.arrow == EdgeArrow::both) {
      drawArrow(painter, line.end, line.start, color);
    }
    if (!edge.label.isEmpty()) {
      drawLabel(painter, edge.label, (line.start + line.end) / 2);
    }
  }
  if (editor_->connectFrom() && editor_->connectTo()) {
    drawSegment(painter, *editor_->connectFrom(), *editor_->connectTo(), previewColor_, true);
    drawArrow(painter, *editor_->connectFrom(), *editor_->connectTo(), edgeColor_);
  }
  // The width equals that of a finished ink node, so the stroke does not jump when it becomes one.
  if (const auto& ink = editor_->liveInk(); ink && ink->size() >= 2) {
    strokePath(painter, *ink, inkColor_, 3.0);
  }
}

CanvasNodePaintItem::CanvasNodePaintItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &CanvasNodePaintItem::looksChanged, this, [this] { update(); });
}

// A variant without points, as the rows of other nodes supply, turns into an empty list.
void CanvasNodePaintItem::setPoints(const QVariant& points) {
  points_ = points.value<QList<QPointF>>();
  Q_EMIT looksChanged();
}

void CanvasNodePaintItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->translate(nodeX_, nodeY_);
  painter->scale(zoom_, zoom_);
  // An empty shape kind marks an ink node. A single point is drawn as a dot as wide as the stroke,
  // since a polyline needs two points to show anything.
  if (shapeKind_.isEmpty()) {
    if (points_.size() == 1) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(outlineColor_);
      painter->drawEllipse(points_.first(), strokeWidth_ / 2, strokeWidth_ / 2);
    } else if (points_.size() > 1) {
      strokePath(painter, points_, outlineColor_, strokeWidth_);
    }
    return;
  }
  QPainterPath path;
  const QRectF box(0, 0, nodeWidth_, nodeHeight_);
  if (shapeKind_ == u"ellipse"_s) {
    path.addEllipse(box);
  } else if (shapeKind_ == u"diamond"_s) {
    // The corners are the middles of the box's sides: for 100 x 60 they are (50, 0), (100, 30),
    // (50, 60) and (0, 30).
    path.moveTo(box.center().x(), 0);
    path.lineTo(box.right(), box.center().y());
    path.lineTo(box.center().x(), box.bottom());
    path.lineTo(0, box.center().y());
    path.closeSubpath();
  } else {
    // The inset of 0.9 is half the outline's width of 1.8, which keeps the outline inside the box.
    // Every remaining kind is drawn this way.
    path.addRoundedRect(box.adjusted(0.9, 0.9, -0.9, -0.9), 8, 8);
  }
  if (fillColor_.alpha() != 0) {
    painter->fillPath(path, fillColor_);
  }
  // Stroked after the fill, which would otherwise cover the inner half of the outline.
  painter->strokePath(path, QPen(outlineColor_, 1.8));
}

}  // namespace quelta

#include "moc_canvas_paint_items.cpp"

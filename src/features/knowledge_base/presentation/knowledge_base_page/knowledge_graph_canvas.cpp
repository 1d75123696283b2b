/*
 * Draws a graph of pages into a Quick item and turns gestures into camera moves or into signals
 * carrying a page record. Items that change the graph lead from setItems to rebuild, which
 * restarts the simulation and the timer; onTick then moves the nodes step by step and asks for a
 * repaint until the simulation ends. paint and hit share one graph and one camera: the first maps
 * surface to view, the second maps a view point back to the surface. The nodes and their cached
 * labels are matched by index, so both are replaced together.
 */
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_graph_canvas.h"

#include "shared/theme/app_colors.h"

#include <QPainter>

namespace quelta {

using namespace Qt::StringLiterals;

namespace {

constexpr double kGridStep = 55;
constexpr double kLabelWidth = 90;
const QColor kGold(0xFF, 0xD7, 0x00);

// An empty or absent parentId leaves the optional unset, so a page without a parent is not
// mistaken for one whose parent has an empty id. Other missing keys read as an empty string or
// false.
KnowledgeItem itemFromRecord(const QVariantMap& record) {
  KnowledgeItem item;
  item.id = record.value(u"id"_s).toString();
  item.title = record.value(u"title"_s).toString();
  const QString parent = record.value(u"parentId"_s).toString();
  if (!parent.isEmpty())
    item.parentId = parent;
  item.isFavorite = record.value(u"isFavorite"_s).toBool();
  return item;
}

}  // namespace

KnowledgeGraphCanvas::KnowledgeGraphCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // An opaque item is not blended with what lies behind it, so paint has to cover the whole area,
  // which its opening fillRect does.
  setOpaquePainting(true);
  ticker_.setInterval(16);
  ticker_.setTimerType(Qt::PreciseTimer);
  connect(&ticker_, &QTimer::timeout, this, &KnowledgeGraphCanvas::onTick);
  // The colour properties write straight into their members, so this repaint is what makes a new
  // value show. The grid notices its own change of colour in cachedGrid.
  connect(this, &KnowledgeGraphCanvas::colorsChanged, this, [this] { update(); });
}

void KnowledgeGraphCanvas::setItems(const QVariantList& items) {
  QList<KnowledgeItem> next;
  next.reserve(items.size());
  for (const QVariant& record : items)
    next.append(itemFromRecord(record.toMap()));
  // Compared before pages_ is overwritten. When nothing differs for the graph, items_ still takes
  // the new records, so a tap returns fresh data while the layout is left alone.
  const bool differ = graphItemsDiffer(pages_, next);
  items_ = items;
  pages_ = std::move(next);
  if (differ && isComponentComplete())
    rebuild();
  Q_EMIT itemsChanged();
}

void KnowledgeGraphCanvas::componentComplete() {
  QQuickPaintedItem::componentComplete();
  rebuild();
}

void KnowledgeGraphCanvas::rebuild() {
  // The old nodes are an input to the new graph, so graph_ must not be cleared before the call.
  graph_ = buildGraph(pages_, graph_.nodes);
  // One empty slot for each node, in node order, because paint uses the same index for both lists.
  // Dropping the old layouts also makes a changed title be laid out again.
  labels_ = QList<std::optional<QStaticText>>(graph_.nodes.size());
  simulation_.restart();
  if (!ticker_.isActive())
    ticker_.start();
  // nodeCount notifies through itemsChanged, so a rebuild started by componentComplete has to emit
  // it as well.
  Q_EMIT itemsChanged();
  Q_EMIT simulationChanged();
  update();
}

void KnowledgeGraphCanvas::onTick() {
  if (simulation_.settled()) {
    ticker_.stop();
    return;
  }
  // The step that ends the simulation is still announced and painted below, so the final positions
  // and the settled flag reach the view.
  if (!simulation_.tick(graph_))
    ticker_.stop();
  Q_EMIT simulationChanged();
  update();
}

void KnowledgeGraphCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  const QSizeF size = newGeometry.size();
  // An empty size never reaches the camera: the first size with an area initializes it, and later
  // ones go to resize.
  if (size.isEmpty())
    return;
  if (!camera_.ready())
    camera_.initialize(size);
  else
    camera_.resize(size);
  Q_EMIT cameraChanged();
  update();
}

void KnowledgeGraphCanvas::zoomIn() {
  if (camera_.zoom(size(), 1.3)) {
    Q_EMIT cameraChanged();
    update();
  }
}

void KnowledgeGraphCanvas::zoomOut() {
  // The exact inverse of the zoomIn step, so one of each cancels out unless a limit cuts in.
  if (camera_.zoom(size(), 1 / 1.3)) {
    Q_EMIT cameraChanged();
    update();
  }
}

void KnowledgeGraphCanvas::resetView() {
  camera_.reset(size());
  Q_EMIT cameraChanged();
  update();
}

void KnowledgeGraphCanvas::zoomAt(QPointF viewPoint, double factor) {
  if (camera_.zoomAt(viewPoint, factor)) {
    Q_EMIT cameraChanged();
    update();
  }
}

void KnowledgeGraphCanvas::pinchStart() {
  pinch_.begin(camera_.scale());
}

void KnowledgeGraphCanvas::pinchMove(QPointF viewPoint, double gestureScale) {
  // gestureScale counts from the start of the gesture, while zoomAt takes a step from the present
  // scale, so pinch_ converts one to the other. pinchStart must have recorded the starting scale
  // first.
  zoomAt(viewPoint, pinch_.factor(camera_.scale(), gestureScale));
}

void KnowledgeGraphCanvas::panBy(QPointF delta) {
  camera_.pan(delta);
  Q_EMIT cameraChanged();
  update();
}

void KnowledgeGraphCanvas::tapAt(QPointF viewPoint) {
  hit(viewPoint, 8, false);
}

void KnowledgeGraphCanvas::longPressAt(QPointF viewPoint) {
  hit(viewPoint, 12, true);
}

void KnowledgeGraphCanvas::hit(QPointF viewPoint, double tolerance, bool longPress) {
  const int index = hitTestNode(graph_.nodes, camera_.toSurface(viewPoint), tolerance);
  if (index < 0)
    return;
  // The caller's current record of the page, which may be newer than the node's.
  const QString id = graph_.nodes[index].item.id;
  QVariantMap record;
  for (const QVariant& candidate : items_) {
    const QVariantMap map = candidate.toMap();
    if (map.value(u"id"_s).toString() == id) {
      record = map;
      break;
    }
  }
  // No item carries the id, so the node's own copy is sent under the same four keys. An absent
  // parent becomes an empty string, which itemFromRecord reads back as no parent.
  if (record.isEmpty()) {
    const KnowledgeItem& item = graph_.nodes[index].item;
    record = {{u"id"_s, item.id},
              {u"title"_s, item.title},
              {u"parentId"_s, item.parentId.value_or(QString())},
              {u"isFavorite"_s, item.isFavorite}};
  }
  if (longPress)
    Q_EMIT favoriteToggled(record);
  else
    Q_EMIT opened(record);
}

QPointF KnowledgeGraphCanvas::nodeViewPoint(int index) const {
  // An index out of range gives (0, 0), which looks like any other point, so callers should check
  // against nodeCount.
  if (index < 0 || index >= graph_.nodes.size())
    return {};
  return camera_.toView(QPointF(graph_.nodes[index].x, graph_.nodes[index].y));
}

QPointF KnowledgeGraphCanvas::surfaceCenterInView() const {
  return camera_.toView(QPointF(kGraphCenter, kGraphCenter));
}

const QPicture& KnowledgeGraphCanvas::cachedGrid(const QColor& color) {
  // The dots are recorded in surface coordinates, so panning and zooming replay the same picture;
  // only a new colour records it again.
  if (!grid_ || recordedGridColor_ != color) {
    grid_.emplace();
    QPainter recorder(&*grid_);
    recorder.setRenderHint(QPainter::Antialiasing);
    recorder.setPen(Qt::NoPen);
    recorder.setBrush(color);
    for (double x = 0; x < kGraphSurfaceSize; x += kGridStep) {
      for (double y = 0; y < kGraphSurfaceSize; y += kGridStep)
        recorder.drawEllipse(QPointF(x, y), 1.5, 1.5);
    }
    recorder.end();
    recordedGridColor_ = color;
  }
  return *grid_;
}

void KnowledgeGraphCanvas::paint(QPainter* painter) {
  painter->fillRect(QRectF(0, 0, width(), height()), backgroundColor_);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::TextAntialiasing);
  // Translate comes before scale, so a surface point lands at offset + scale * point: with offset
  // (100, 50) and scale 2, (10, 20) is drawn at (120, 90).
  painter->translate(camera_.offset());
  painter->scale(camera_.scale(), camera_.scale());
  painter->drawPicture(0, 0, cachedGrid(gridColor_));

  QPen edgePen;
  edgePen.setWidthF(1.8);
  painter->setBrush(Qt::NoBrush);
  // Edges are drawn before the nodes so that the discs cover the line ends.
  for (const GraphEdge& edge : graph_.edges) {
    const GraphNode& source = graph_.nodes[edge.source];
    const GraphNode& target = graph_.nodes[edge.target];
    edgePen.setColor(faded(QColor::fromRgba(source.color), FadeLevel::medium));
    painter->setPen(edgePen);
    painter->drawLine(QPointF(source.x, source.y), QPointF(target.x, target.y));
  }

  const double dpi = painter->device() ? painter->device()->logicalDpiY() : 96.0;
  QPen outline(Qt::white);
  QPen ring(faded(kGold, FadeLevel::half));
  ring.setWidthF(2);
  for (qsizetype i = 0; i < graph_.nodes.size(); ++i) {
    const GraphNode& node = graph_.nodes[i];
    const QPointF centre(node.x, node.y);
    const double r = node.radius();
    const QColor color = QColor::fromRgba(node.color);
    painter->setPen(Qt::NoPen);
    if (node.isParent) {
      painter->setBrush(faded(color, FadeLevel::faint));
      painter->drawEllipse(centre, r + 10, r + 10);
      painter->setBrush(faded(color, FadeLevel::wash));
      painter->drawEllipse(centre, r + 4, r + 4);
    }
    // A favourite parent gets its own halos and the gold ones: with a radius of 12 the parent
    // halos reach 22 and 16, the ring lies at 18 and the gold wash at 22. The solid disc follows
    // and covers their middles.
    if (node.item.isFavorite) {
      painter->setBrush(Qt::NoBrush);
      painter->setPen(ring);
      painter->drawEllipse(centre, r + 6, r + 6);
      painter->setPen(Qt::NoPen);
      painter->setBrush(faded(kGold, FadeLevel::faint));
      painter->drawEllipse(centre, r + 10, r + 10);
    }
    painter->setBrush(color);
    painter->drawEllipse(centre, r, r);
    QColor outlineColor(Qt::white);
    outlineColor.setAlphaF(node.isParent ? 0.35 : 0.18);
    outline.setColor(outlineColor);
    outline.setWidthF(node.isParent ? 1.5 : 0.8);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(centre, r, r);

    // Each label is laid out once, at the node's first paint.
    std::optional<QStaticText>& label = labels_[i];
    QFont font(u"Inter"_s);
    // Sizes are logical pixels; the font takes points.
    font.setPointSizeF((node.isParent ? 10.5 : 9.5) * 72.0 / dpi);
    font.setWeight(node.isParent ? QFont::DemiBold : QFont::Normal);
    if (!label) {
      label.emplace(node.label);
      label->setTextWidth(kLabelWidth);
      QTextOption option(Qt::AlignHCenter);
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      label->setTextOption(option);
      label->prepare(QTransform(), font);
    }
    painter->setFont(font);
    const QColor parentLabel = darkBackground_ ? QColor(Qt::white) : color;
    painter->setPen(node.isParent ? parentLabel : QColor(0x6E, 0x6E, 0x73));
    // Centred in its 90-wide box, so centred under the node.
    painter->drawStaticText(QPointF(node.x - kLabelWidth / 2, node.y + r + 4), *label);
  }
  painter->restore();
}

}  // namespace quelta

#include "moc_knowledge_graph_canvas.cpp"

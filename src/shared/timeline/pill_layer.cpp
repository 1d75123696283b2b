#include "shared/timeline/pill_layer.h"

#include "shared/timeline/pill_face.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <QVarLengthArray>

#include <algorithm>

namespace quelta {

// Paints the collected faces with the software renderer's painter. The entries are set while the scene
// syncs and read while it renders, as a node's state is.
class TimelinePillLayer::Node : public QSGRenderNode {
 public:
  explicit Node(TimelinePillLayer* owner) : owner(owner) {}
  ~Node() override {
    if (owner && owner->node_ == this)
      owner->node_ = nullptr;
  }

  void render(const RenderState* state) override {
    auto* painter = window ? static_cast<QPainter*>(window->rendererInterface()->getResource(
                                 window, QSGRendererInterface::PainterResource))
                           : nullptr;
    if (!painter)
      return;
    // Only the region the renderer repaints: what lies outside it is already on screen, and the faces'
    // soft edges would darken if drawn twice.
    const QRegion* region = state->clipRegion();
    QRectF visible;
    if (region && !region->isEmpty()) {
      painter->setClipRegion(*region, Qt::IntersectClip);
      visible = region->boundingRect();
    }
    const QTransform base = matrix()->toTransform();
    const double opacity = inheritedOpacity();
    const bool plainBase = base.type() <= QTransform::TxTranslate;
    painter->setTransform(base);
    // Unfiltered, as a painted item's own node draws its picture.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The painter's state changes only where a face differs from the one before: most are merely moved.
    double drawnOpacity = -1;
    for (const Entry& e : entries) {
      if (!e.shown)
        continue;
      const QRectF target(QPointF(), e.size);
      if (plainBase && e.clips.empty() && e.transform.type() <= QTransform::TxTranslate) {
        const QRectF placed = target.translated(e.transform.dx(), e.transform.dy());
        if (!visible.isNull() && !placed.translated(base.dx(), base.dy()).intersects(visible))
          continue;
        if (drawnOpacity != opacity * e.opacity) {
          drawnOpacity = opacity * e.opacity;
          painter->setOpacity(drawnOpacity);
        }
        painter->drawImage(placed, e.picture);
        continue;
      }
      const QTransform t = e.transform * base;
      if (!visible.isNull() && !t.mapRect(target).intersects(visible))
        continue;
      painter->save();
      if (!e.clips.empty()) {
        // As the renderer clips an item's own node: the clip's whole pixels mapped to the window.
        QRegion clip;
        for (std::size_t i = 0; i < e.clips.size(); ++i) {
          const QRegion mapped = (e.clips[i].transform * base).map(QRegion(e.clips[i].rect));
          clip = i == 0 ? mapped : clip.intersected(mapped);
        }
        painter->setTransform(QTransform());
        painter->setClipRegion(clip, Qt::IntersectClip);
      }
      painter->setTransform(t);
      painter->setOpacity(opacity * e.opacity);
      painter->drawImage(target, e.picture);
      painter->restore();
    }
  }

  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return bounds; }

  TimelinePillLayer* owner;
  QQuickWindow* window = nullptr;
  std::vector<Entry> entries;
  QRectF bounds;
};

TimelinePillLayer::TimelinePillLayer(QQuickItem* parent) : QQuickItem(parent) {}

TimelinePillLayer::~TimelinePillLayer() {
  if (node_)
    node_->owner = nullptr;
  // The faces outlive the layer for a moment (they are destroyed with its children, or moved elsewhere):
  // from now on they draw themselves.
  for (TimelinePillFace* face : std::as_const(faces_))
    face->leftLayer();
}

bool TimelinePillLayer::drawsFaces() const {
  QQuickWindow* w = window();
  return w && w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

void TimelinePillLayer::join(TimelinePillFace* face) {
  if (faces_.empty())
    setFlag(ItemHasContents, true);
  faces_.push_back(face);
  restack();
  Q_EMIT faceCountChanged();
}

void TimelinePillLayer::leave(TimelinePillFace* face) {
  std::erase(faces_, face);
  restack();
  Q_EMIT faceCountChanged();
}

void TimelinePillLayer::restack() {
  restack_ = true;
  update();
}

void TimelinePillLayer::touch(TimelinePillFace* face) {
  update();
  // Finding the stacking order again places every face anyway.
  if (restack_)
    return;
  // While no frame comes (a hidden window) the list stops at the number of faces: past that, placing them all
  // again costs no more.
  if (touched_.size() >= faces_.size()) {
    restack_ = true;
    touched_.clear();
    return;
  }
  if (touched_.empty() || touched_.back() != face)
    touched_.push_back(face);
}

void TimelinePillLayer::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    disconnect(syncing_);
    // Before each frame, while the scene syncs, so a face that moves is drawn where it is in that frame.
    if (value.window)
      syncing_ = connect(value.window, &QQuickWindow::beforeSynchronizing, this, &TimelinePillLayer::sync,
                         Qt::DirectConnection);
  }
  QQuickItem::itemChange(change, value);
}

void TimelinePillLayer::releaseResources() {
  // The scene graph deletes the node.
  if (node_)
    node_->owner = nullptr;
  node_ = nullptr;
}

void TimelinePillLayer::sync() {
  if (node_ && !faces_.empty())
    refresh(*node_);
}

QSGNode* TimelinePillLayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  if (faces_.empty() || !drawsFaces()) {
    delete old;
    return nullptr;
  }
  auto* node = static_cast<Node*>(old);
  if (!node) {
    node = new Node(this);
    node_ = node;
    restack_ = true;
    refresh(*node);
  }
  return node;
}

void TimelinePillLayer::refresh(Node& node) {
  node.window = window();
  if (restack_) {
    restack_ = false;
    // The faces that told of a change are placed below with all the others; some may be gone.
    touched_.clear();
    std::vector<TimelinePillFace*> order;
    order.reserve(faces_.size());
    stack(this, order);
    std::vector<Entry> entries;
    entries.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      order[i]->slot_ = static_cast<int>(i);
      entries.push_back(entryFor(order[i]));
    }
    order_ = std::move(order);
    node.entries = std::move(entries);
  } else if (!touched_.empty()) {
    for (TimelinePillFace* face : std::as_const(touched_)) {
      const auto slot = static_cast<std::size_t>(face->slot_);
      if (face->slot_ >= 0 && slot < order_.size() && order_[slot] == face)
        node.entries[slot] = entryFor(face);
    }
    touched_.clear();
  } else {
    return;
  }
  QRectF bounds;
  for (const Entry& e : node.entries) {
    if (!e.shown)
      continue;
    QRectF drawn = e.transform.mapRect(QRectF(QPointF(), e.size));
    for (const Clip& c : e.clips)
      drawn &= c.transform.mapRect(QRectF(c.rect));
    bounds |= drawn;
  }
  node.bounds = bounds;
  node.markDirty(QSGNode::DirtyMaterial);
}

void TimelinePillLayer::stack(QQuickItem* item, std::vector<TimelinePillFace*>& out) {
  QList<QQuickItem*> children = item->childItems();
  // Stacking order: by z, then in the order the children were added.
  if (std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* c) { return c->z() != 0; }))
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (QQuickItem* child : std::as_const(children)) {
    if (auto* face = dynamic_cast<TimelinePillFace*>(child); face && face->layer_ == this)
      out.push_back(face);
    stack(child, out);
  }
}

namespace {

// Where an item lies in its parent: a plain offset unless it is scaled, rotated or transformed.
QTransform toParent(QQuickItem* item) {
  if (item->scale() == 1 && item->rotation() == 0) {
    QQmlListProperty<QQuickTransform> transforms = item->transform();
    if (!transforms.count || transforms.count(&transforms) == 0)
      return QTransform::fromTranslate(item->x(), item->y());
  }
  return item->itemTransform(item->parentItem(), nullptr);
}

}  // namespace

TimelinePillLayer::Entry TimelinePillLayer::entryFor(TimelinePillFace* face) {
  Entry e;
  if (!face->isVisible())
    return e;
  QVarLengthArray<QQuickItem*, 8> chain;
  QQuickItem* item = face;
  for (; item && item != this; item = item->parentItem())
    chain.push_back(item);
  if (item != this)
    return e;
  // From the layer down to the face.
  for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
    e.transform = toParent(*it) * e.transform;
    e.opacity *= (*it)->opacity();
    if ((*it)->clip())
      e.clips.push_back({(*it)->clipRect().toRect(), e.transform});
  }
  if (e.opacity <= 0)
    return e;
  e.picture = face->picture();
  e.size = QSizeF(qRound(face->width()), qRound(face->height()));
  e.shown = !e.picture.isNull();
  return e;
}

}  // namespace quelta

#include "moc_pill_layer.cpp"

#include "app/shell/caption_passage.h"

#include <QQuickWindow>

#include <algorithm>

namespace quelta {

namespace {

// The passages of one popup layer, kept on the layer itself; it masks the layer and every dimming item
// the layer gets.
class PassageRegistry final : public QObject {
  Q_OBJECT

 public:
  explicit PassageRegistry(QQuickItem* overlay) : QObject(overlay), overlay_(overlay) {
    connect(overlay, &QQuickItem::childrenChanged, this, &PassageRegistry::maskAll);
    maskAll();
  }

  static PassageRegistry* of(QQuickItem* overlay) {
    if (auto* found = overlay->findChild<PassageRegistry*>(QString(), Qt::FindDirectChildrenOnly))
      return found;
    return new PassageRegistry(overlay);
  }

  void add(CaptionPassage* passage) {
    if (!passages_.contains(passage))
      passages_.append(passage);
  }
  void remove(CaptionPassage* passage) { passages_.removeAll(passage); }

  bool reaches(const QPointF& scenePoint) const {
    return std::ranges::any_of(passages_, [&](const QPointer<CaptionPassage>& passage) {
      return passage && passage->reaches(scenePoint);
    });
  }

 private:
  void maskAll();

  QQuickItem* overlay_;
  QList<QPointer<CaptionPassage>> passages_;
};

// The containment mask of the popup layer or of one dimming item: the item's own area but the points
// that a passage lets through.
class PassageMask final : public QObject {
  Q_OBJECT

 public:
  PassageMask(QQuickItem* item, PassageRegistry* registry)
      : QObject(item), item_(item), registry_(registry) {}

  Q_INVOKABLE bool contains(const QPointF& point) const {
    if (!QRectF(0, 0, item_->width(), item_->height()).contains(point))
      return false;
    return !registry_ || !registry_->reaches(item_->mapToScene(point));
  }

 private:
  QQuickItem* item_;
  QPointer<PassageRegistry> registry_;
};

void PassageRegistry::maskAll() {
  if (!overlay_->containmentMask())
    overlay_->setContainmentMask(new PassageMask(overlay_, this));
  // The popups' own items stay as they are: a press on a popup is the popup's.
  for (QQuickItem* child : overlay_->childItems()) {
    if (!child->inherits("QQuickPopupItem") && !child->containmentMask())
      child->setContainmentMask(new PassageMask(child, this));
  }
}

// Whether a press on `item` stops there: it takes mouse buttons itself or has a handler that takes
// presses (hover and wheel handlers do not).
bool takesPresses(const QQuickItem* item) {
  if (item->acceptedMouseButtons() != Qt::NoButton)
    return true;
  const QList<QObject*> children = item->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly);
  return std::ranges::any_of(children, [](const QObject* child) {
    return child->inherits("QQuickPointerHandler") && !child->inherits("QQuickHoverHandler") &&
           !child->inherits("QQuickWheelHandler");
  });
}

// The item a press at `scenePoint` goes to first among `item`'s descendants, as the window hands it out:
// the topmost that holds the point and takes presses, children before their parent. `skipped` and its
// descendants are left out; none when no item takes it.
QQuickItem* pressTargetAt(QQuickItem* item, const QPointF& scenePoint, const QQuickItem* skipped) {
  QList<QQuickItem*> children = item->childItems();
  std::ranges::stable_sort(children, {}, &QQuickItem::z);
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    QQuickItem* child = *it;
    if (child == skipped || !child->isVisible() || !child->isEnabled())
      continue;
    if (!child->contains(child->mapFromScene(scenePoint)))
      continue;
    if (QQuickItem* deeper = pressTargetAt(child, scenePoint, skipped))
      return deeper;
    if (takesPresses(child))
      return child;
  }
  return nullptr;
}

}  // namespace

CaptionPassage::CaptionPassage(QObject* parent) : QObject(parent) {}

CaptionPassage::~CaptionPassage() {
  detach();
}

void CaptionPassage::setOverlay(QQuickItem* overlay) {
  if (overlay_ == overlay)
    return;
  detach();
  overlay_ = overlay;
  attach();
  Q_EMIT overlayChanged();
}

QVariantList CaptionPassage::targets() const {
  QVariantList values;
  for (const QPointer<QQuickItem>& target : targets_)
    values.append(QVariant::fromValue<QObject*>(target.data()));
  return values;
}

void CaptionPassage::setTargets(const QVariantList& targets) {
  targets_.clear();
  for (const QVariant& value : targets) {
    if (auto* item = qobject_cast<QQuickItem*>(value.value<QObject*>()))
      targets_.append(item);
  }
  Q_EMIT targetsChanged();
}

void CaptionPassage::attach() {
  if (overlay_)
    PassageRegistry::of(overlay_)->add(this);
}

void CaptionPassage::detach() {
  if (!overlay_)
    return;
  if (auto* registry = overlay_->findChild<PassageRegistry*>(QString(), Qt::FindDirectChildrenOnly))
    registry->remove(this);
}

bool CaptionPassage::reaches(const QPointF& scenePoint) const {
  QQuickWindow* window = overlay_ ? overlay_->window() : nullptr;
  if (!window)
    return false;
  const QQuickItem* top = pressTargetAt(window->contentItem(), scenePoint, overlay_);
  if (!top)
    return false;
  return std::ranges::any_of(targets_, [top](const QPointer<QQuickItem>& target) {
    return target && (top == target || target->isAncestorOf(top));
  });
}

}  // namespace quelta

#include "caption_passage.moc"
#include "moc_caption_passage.cpp"

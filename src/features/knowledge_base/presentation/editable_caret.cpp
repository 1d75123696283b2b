/*
 * Finds the first text field in an item's subtree by a depth-first search and asks it which text
 * offset lies under a scene point.
 */
#include "features/knowledge_base/presentation/editable_caret.h"

namespace quelta {

QQuickItem* findEditableText(QQuickItem* item) {
  if (item == nullptr) {
    return nullptr;
  }
  if (item->inherits("QQuickTextEdit")) {
    return item;
  }
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findEditableText(child)) {
      return found;
    }
  }
  return nullptr;
}

std::optional<int> logicalCaretForPoint(QQuickItem* item, QPointF scenePoint) {
  QQuickItem* text = findEditableText(item);
  if (text == nullptr) {
    return std::nullopt;
  }
  const QPointF local = text->mapFromScene(scenePoint);
  // Stays -1 when the call by name fails, so a field that cannot answer gives none rather than
  // offset 0.
  int position = -1;
  QMetaObject::invokeMethod(text, "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, local.x()),
                            Q_ARG(qreal, local.y()));
  if (position < 0) {
    return std::nullopt;
  }
  return position;
}

}  // namespace quelta

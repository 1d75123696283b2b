#pragma once

#include <QPointF>
#include <QQuickItem>

#include <optional>

namespace quelta {

// The caret under a point of a block's view: the first text field of the view (a TextEdit, read-only or
// not; depth-first, children in order) and the text offset there. Block fields show the text without the
// block's leading sentinel, so the offset is already the logical caret.
QQuickItem* findEditableText(QQuickItem* item);
// None when the subtree holds no editable text; `scenePoint` is in scene coordinates.
std::optional<int> logicalCaretForPoint(QQuickItem* item, QPointF scenePoint);

}  // namespace quelta

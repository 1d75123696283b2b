#pragma once

#include <QQuickItem>
#include <QString>

namespace quelta {

// The item named `name` in the scene below `item`, depth first. It walks the scene's own tree, not the
// objects' parents: delegates, and views a tab or a loader makes, are not always child objects of the
// items they show in.
inline QQuickItem* sceneItemNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name)
    return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = sceneItemNamed(child, name))
      return found;
  }
  return nullptr;
}

}  // namespace quelta

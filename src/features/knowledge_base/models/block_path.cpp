/*
 * Implements block addresses and the access to child lists that walking or rebuilding a page's
 * tree needs. A path step picks a list by the same numbering that childListsOf returns and
 * withChildList accepts, so the three have to change together.
 */
#include "features/knowledge_base/models/block_path.h"

#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/toggle_block.h"

using namespace Qt::StringLiterals;

namespace quelta {

QString BlockStep::toString() const {
  return u"BlockStep("_s + QString::number(childListIndex) + u", "_s + QString::number(index) + u')';
}

BlockPath BlockPath::withLeafIndex(int i) const {
  if (descents.isEmpty()) {
    return BlockPath(i);
  }
  QList<BlockStep> steps = descents;
  steps.last().index = i;
  return BlockPath(rootIndex, std::move(steps));
}

bool BlockPath::sharesParentList(const BlockPath& other) const {
  if (descents.size() != other.descents.size()) {
    return false;
  }
  // Top-level paths share the page's own list whatever their rootIndex, which is the position
  // there.
  if (descents.isEmpty()) {
    return true;
  }
  if (rootIndex != other.rootIndex) {
    return false;
  }
  // The last step is left out, since only its list has to match and not its index: root 2 with
  // step (1, 0) and root 2 with step (1, 3) share a list.
  for (qsizetype i = 0; i + 1 < descents.size(); ++i) {
    if (descents[i] != other.descents[i]) {
      return false;
    }
  }
  return descents.last().childListIndex == other.descents.last().childListIndex;
}

QString BlockPath::toString() const {
  QStringList steps;
  for (const BlockStep& step : descents) {
    steps.append(step.toString());
  }
  return u"BlockPath("_s + QString::number(rootIndex) + u", ["_s + steps.join(u", "_s) + u"])"_s;
}

QList<BlockList> childListsOf(const BlockPtr& block) {
  if (const auto* toggle = blockAs<ToggleBlock>(block)) {
    return {toggle->children};
  }
  if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
    QList<BlockList> lists;
    lists.reserve(container->columns.size());
    for (const ColumnPtr& column : container->columns) {
      lists.append(column->blocks);
    }
    return lists;
  }
  return {};
}

BlockPtr withChildList(const BlockPtr& block, int listIndex, BlockList newList) {
  if (const auto* toggle = blockAs<ToggleBlock>(block)) {
    return edited(*toggle, [&](ToggleBlock& b) { b.children = std::move(newList); });
  }
  if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
    // An index with no such column gives the same block back; a toggle has one list and ignores
    // the index.
    if (listIndex < 0 || listIndex >= container->columns.size()) {
      return block;
    }
    return edited(*container, [&](ColumnContainerBlock& b) {
      const ColumnPtr& old = b.columns[listIndex];
      // Columns are shared and const, so a changed one is built anew with the old ratio and id.
      b.columns[listIndex] =
          std::make_shared<const LayoutColumn>(std::move(newList), old->widthRatio, old->id);
    });
  }
  return block;
}

}  // namespace quelta

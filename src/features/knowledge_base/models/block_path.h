#pragma once

#include "features/knowledge_base/models/editor_block.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace quelta {

// One descent from a container into one of its child lists: 0 for a toggle's children, the column's
// index for a column container.
struct BlockStep {
  int childListIndex = 0;
  int index = 0;

  bool operator==(const BlockStep&) const = default;
  QString toString() const;
};

// The address of a block, or of an insertion position, in a page's block tree.
struct BlockPath {
  explicit BlockPath(int rootIndex = 0, QList<BlockStep> descents = {})
      : rootIndex(rootIndex), descents(std::move(descents)) {}

  int rootIndex = 0;
  QList<BlockStep> descents;  // outermost first; empty for a top-level block

  bool operator==(const BlockPath&) const = default;

  bool isTopLevel() const { return descents.isEmpty(); }
  // The position in the parent list.
  int leafIndex() const { return descents.isEmpty() ? rootIndex : descents.last().index; }
  // The same parent list, position i.
  BlockPath withLeafIndex(int i) const;
  BlockPath copyWith(std::optional<int> newRootIndex,
                     std::optional<QList<BlockStep>> newDescents = std::nullopt) const {
    return BlockPath(newRootIndex.value_or(rootIndex), newDescents ? std::move(*newDescents) : descents);
  }
  // Whether both address positions in the same list (the last indexes are not compared).
  bool sharesParentList(const BlockPath& other) const;

  // "BlockPath(2, [BlockStep(1, 0)])", for logs.
  QString toString() const;
};

inline size_t qHash(const BlockStep& step, size_t seed = 0) noexcept {
  return qHashMulti(seed, step.childListIndex, step.index);
}
inline size_t qHash(const BlockPath& path, size_t seed = 0) noexcept {
  return qHashMulti(seed, path.rootIndex, qHashRange(path.descents.begin(), path.descents.end()));
}

// The child lists of a block: a toggle's children, each column's blocks; none for other kinds.
QList<BlockList> childListsOf(const BlockPtr& block);
// The block with child list `listIndex` replaced (same id, other columns shared); other kinds unchanged.
BlockPtr withChildList(const BlockPtr& block, int listIndex, BlockList newList);

}  // namespace quelta

/*
 * Edits a block tree by copying the path down to the change and sharing the rest. Lookups walk
 * down through childList; edits at a single position hand a small list function to editIn, which
 * finds the list holding that position, applies the function and rebuilds the containers above it
 * on the way back. Compound edits chain these, so they must correct their later paths for
 * positions that earlier steps removed. Normalizing and id renewal instead walk the whole tree,
 * the latter carrying the ids met so far.
 */
#include "features/knowledge_base/models/block_tree.h"

#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/database_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/models/unknown_block.h"

#include <QSet>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace quelta::BlockTree {

namespace {

using ListEdit = std::function<BlockList(const BlockList& list, int index)>;

// Edits work on copies, so when this throws the given document is still as it was.
[[noreturn]] void outOfRange(const BlockPath& path) {
  throw BlockTreeError((u"no such position: "_s + path.toString()).toStdString());
}

// The child list `listIndex` of a block, or nullptr when the block has no such list.
const BlockList* childList(const BlockPtr& block, int listIndex) {
  // A toggle has the single list 0, a container one list per column: step {1, 0} into a container
  // means the first block of its second column. The pointer aims into the block, so it is good
  // only while something keeps that block alive.
  if (const auto* toggle = blockAs<ToggleBlock>(block)) {
    return listIndex == 0 ? &toggle->children : nullptr;
  }
  if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
    return listIndex >= 0 && listIndex < container->columns.size() ? &container->columns[listIndex]->blocks
                                                                   : nullptr;
  }
  return nullptr;
}

// Rebuilds the lists and containers on the way down to the list that holds the path's position.
BlockList editIn(const BlockList& list, const BlockPath& path, qsizetype depth, const ListEdit& edit) {
  // `depth` counts the descents already taken. For root index 2 with one descent {0, 1}, depth 0
  // looks at block 2 of the top list and goes down; depth 1 equals the number of descents, so
  // `edit` gets the child list and index 1.
  const int index = depth == 0 ? path.rootIndex : path.descents[depth - 1].index;
  if (depth == path.descents.size()) {
    // The index goes on unchecked, because an insert may use the position after the last block
    // while a replacement or removal may not. Each edit function has to check its own range.
    return edit(list, index);
  }
  if (index < 0 || index >= list.size()) {
    outOfRange(path);
  }
  const BlockPtr& container = list[index];
  const BlockStep& step = path.descents[depth];
  const BlockList* children = childList(container, step.childListIndex);
  if (children == nullptr) {
    outOfRange(path);
  }
  // This copies pointers, not blocks: the siblings stay shared, and only the container on the path
  // is replaced by a new one.
  BlockList copy = list;
  copy[index] = withChildList(container, step.childListIndex, editIn(*children, path, depth + 1, edit));
  return copy;
}

// The returned function holds references to both arguments, so it must not outlive them. Its users
// pass it straight on to editAt or editIn, where it runs before they return.
ListEdit replacing(const BlockPath& path, const BlockPtr& block) {
  return [&path, &block](const BlockList& list, int index) {
    if (index < 0 || index >= list.size()) {
      outOfRange(path);
    }
    BlockList copy = list;
    copy[index] = block;
    return copy;
  };
}

EditorDocument editAt(const EditorDocument& document, const BlockPath& path, const ListEdit& edit) {
  return document.withBlocks(editIn(document.blocks(), path, 0, edit));
}

// Depth-first search that keeps the path to the current block in `rootIndex` and `steps`: at the
// top only `rootIndex` moves, deeper down the index of the last step does. A hit returns at once
// through all levels and leaves `steps` standing as the answer; a miss takes each appended step
// off again.
bool findIn(const BlockList& list, const QString& blockId, QList<BlockStep>& steps, int& rootIndex,
            bool top) {
  for (int i = 0; i < list.size(); ++i) {
    const BlockPtr& block = list[i];
    if (top) {
      rootIndex = i;
    } else {
      steps.last().index = i;
    }
    if (block->id == blockId) {
      return true;
    }
    const QList<BlockList> lists = childListsOf(block);
    for (int listIndex = 0; listIndex < lists.size(); ++listIndex) {
      // The 0 is only a start value; the recursive call sets it to the position of each block it
      // looks at.
      steps.append(BlockStep{listIndex, 0});
      if (findIn(lists[listIndex], blockId, steps, rootIndex, false)) {
        return true;
      }
      steps.removeLast();
    }
  }
  return false;
}

// Works from the inside out. A column's blocks are normalized before the column is tested for
// emptiness, so a column that holds nothing but an empty container goes too. The result may be
// shorter or longer than the input, so paths taken before need not fit afterwards.
BlockList normalizeList(const BlockList& list) {
  BlockList result;
  result.reserve(list.size());
  for (const BlockPtr& block : list) {
    if (const auto* toggle = blockAs<ToggleBlock>(block)) {
      // A toggle stays even when its children end up empty; only columns and containers are
      // dropped.
      result.append(edited(*toggle, [](ToggleBlock& b) { b.children = normalizeList(b.children); }));
    } else if (const auto* container = blockAs<ColumnContainerBlock>(block)) {
      ColumnList kept;
      for (const ColumnPtr& column : container->columns) {
        BlockList blocks = normalizeList(column->blocks);
        if (!blocks.isEmpty()) {
          kept.append(
              std::make_shared<const LayoutColumn>(std::move(blocks), column->widthRatio, column->id));
        }
      }
      // The last column's blocks take the container's place in order: A followed by a container
      // with the columns [] and [B, C] becomes A, B, C. With no column left neither branch runs,
      // and the container is gone.
      if (kept.size() == 1) {
        result.append(kept.first()->blocks);
      } else if (kept.size() > 1) {
        result.append(edited(*container, [&](ColumnContainerBlock& b) { b.columns = std::move(kept); }));
      }
    } else {
      result.append(block);
    }
  }
  return result;
}

}  // namespace

// The index is checked one step late: each round tests the current one, enters the child list and
// takes over the step's index, so the last one is tested after the loop. A bad path gives null
// instead of an exception, which lets move and createColumns try a path before they edit.
BlockPtr blockAt(const EditorDocument& document, const BlockPath& path) {
  const BlockList* list = &document.blocks();
  int index = path.rootIndex;
  for (const BlockStep& step : path.descents) {
    if (index < 0 || index >= list->size()) {
      return nullptr;
    }
    list = childList((*list)[index], step.childListIndex);
    if (list == nullptr) {
      return nullptr;
    }
    index = step.index;
  }
  if (index < 0 || index >= list->size()) {
    return nullptr;
  }
  return (*list)[index];
}

std::optional<BlockPath> pathOf(const EditorDocument& document, const QString& blockId) {
  QList<BlockStep> steps;
  int rootIndex = 0;
  // `top` must be true here, since `steps` is still empty and findIn would otherwise write to its
  // last element.
  if (findIn(document.blocks(), blockId, steps, rootIndex, true)) {
    return BlockPath(rootIndex, steps);
  }
  return std::nullopt;
}

EditorDocument insertAt(const EditorDocument& document, const BlockPath& path, const BlockPtr& block) {
  return editAt(document, path, [&](const BlockList& list, int index) {
    // An index equal to the size passes here, unlike in the other edits: it appends, and it is the
    // only position an empty list has.
    if (index < 0 || index > list.size()) {
      outOfRange(path);
    }
    BlockList copy = list;
    copy.insert(index, block);
    return copy;
  });
}

EditorDocument replaceAt(const EditorDocument& document, const BlockPath& path, const BlockPtr& block) {
  return editAt(document, path, replacing(path, block));
}

// Gives the same blocks as the other overload. The path is checked and the new top-level entry
// built before `storage` is written, and what `storage` held before does not matter. Callers
// should move the list in: if it is still shared, Qt detaches it on the first write, which costs
// the allocation this overload is there to save.
EditorDocument replaceAt(const EditorDocument& document, const BlockPath& path, const BlockPtr& block,
                         BlockList storage) {
  const BlockList& list = document.blocks();
  // Too little room would mean an allocation anyway, so the plain overload does the work.
  if (storage.capacity() < list.size()) {
    return replaceAt(document, path, block);
  }
  const int index = path.rootIndex;
  if (index < 0 || index >= list.size()) {
    outOfRange(path);
  }
  BlockPtr top = block;
  // The top level is handled here by hand, so editIn starts at depth 1, inside the child list. For
  // a top-level path the new block itself is the entry.
  if (!path.descents.isEmpty()) {
    const BlockStep& step = path.descents.first();
    const BlockList* children = childList(list[index], step.childListIndex);
    if (children == nullptr) {
      outOfRange(path);
    }
    top = withChildList(list[index], step.childListIndex, editIn(*children, path, 1, replacing(path, block)));
  }
  if (storage.size() == list.size()) {
    // Most often the page one keystroke older: it differs from this one in a block or two, and a pointer
    // written over with itself would only cost two atomic counts.
    BlockPtr* out = storage.data();
    for (qsizetype i = 0; i < list.size(); ++i) {
      if (out[i] != list[i]) {
        out[i] = list[i];
      }
    }
  } else {
    // QList keeps its capacity when cleared, so the append fits into the room checked above.
    storage.clear();
    storage.append(list.constBegin(), list.constEnd());
  }
  // Writes over the old block that the copying has just put there. Both branches leave `storage`
  // as long as `list`, so the index checked against `list` holds here too.
  storage[index] = std::move(top);
  return document.withBlocks(std::move(storage));
}

// A column or toggle emptied by this stays in the tree; dropping empty columns is left to
// normalize.
EditorDocument removeAt(const EditorDocument& document, const BlockPath& path) {
  return editAt(document, path, [&](const BlockList& list, int index) {
    if (index < 0 || index >= list.size()) {
      outOfRange(path);
    }
    BlockList copy = list;
    copy.removeAt(index);
    return copy;
  });
}

// `to` is meant for the document before the removal, so it has to be shifted wherever taking the
// block out moves it.
EditorDocument move(const EditorDocument& document, const BlockPath& from, const BlockPath& to) {
  const BlockPtr block = blockAt(document, from);
  if (!block) {
    return document;
  }
  const EditorDocument removed = removeAt(document, from);
  BlockPath target = to;
  if (from.isTopLevel()) {
    // Moving block 1 to position 4 inserts at 3, since everything after block 1 has moved up. A
    // target nested inside block 4 needs the same shift, and its descents stay as they are.
    if (from.rootIndex < target.rootIndex) {
      target.rootIndex -= 1;
    }
  } else {
    // A nested removal shifts the target only when the target runs through the very list the block
    // left, at a later index. That takes the same root, equal steps before the last one and the
    // same child list. With root 2, moving from {0, 1} to {0, 3} inserts at {0, 2}.
    const qsizetype k = from.descents.size();
    bool sameList = target.rootIndex == from.rootIndex && target.descents.size() >= k;
    for (qsizetype i = 0; sameList && i + 1 < k; ++i) {
      sameList = target.descents[i] == from.descents[i];
    }
    if (sameList && target.descents[k - 1].childListIndex == from.descents[k - 1].childListIndex &&
        from.descents[k - 1].index < target.descents[k - 1].index) {
      target.descents[k - 1].index -= 1;
    }
  }
  return insertAt(removed, target, block);
}

// The indices must be distinct, and the target must not lie inside one of the moved blocks. All
// blocks are fetched before the first removal, while the indices still fit the document.
EditorDocument moveManyToZone(const EditorDocument& document, const QList<int>& topLevelIndices,
                              const BlockPath& target) {
  QList<int> indices = topLevelIndices;
  std::sort(indices.begin(), indices.end());
  if (indices.isEmpty()) {
    return document;
  }
  BlockList moved;
  for (const int index : indices) {
    const BlockPtr block = blockAt(document, BlockPath(index));
    if (!block) {
      outOfRange(BlockPath(index));
    }
    moved.append(block);
  }
  EditorDocument result = document;
  // From the highest index down, so that the lower ones still to be removed keep their meaning.
  for (auto it = indices.crbegin(); it != indices.crend(); ++it) {
    result = removeAt(result, BlockPath(*it));
  }
  // Each moved block that stood before the target's root pulls it up by one: moving 1 and 3 to
  // position 5 inserts from 3 on, giving places 3 and 4.
  BlockPath adjusted = target;
  adjusted.rootIndex -= static_cast<int>(
      std::count_if(indices.cbegin(), indices.cend(), [&](int index) { return index < target.rootIndex; }));
  const int leaf = adjusted.leafIndex();
  for (int i = 0; i < moved.size(); ++i) {
    result = insertAt(result, adjusted.withLeafIndex(leaf + i), moved[i]);
  }
  return result;
}

// Both paths must address the same list. Only their leaf indices are compared, and the dragged
// block's place is later reached through `target` with another leaf.
EditorDocument createColumns(const EditorDocument& document, const BlockPath& dragged,
                             const BlockPath& target, bool before) {
  const BlockPtr draggedBlock = blockAt(document, dragged);
  const BlockPtr targetBlock = blockAt(document, target);
  if (!draggedBlock || !targetBlock) {
    return document;
  }
  const int d = dragged.leafIndex();
  const int t = target.leafIndex();
  if (const auto* container = blockAs<ColumnContainerBlock>(targetBlock)) {
    const auto column = std::make_shared<const LayoutColumn>(BlockList{draggedBlock});
    const BlockPtr widened = edited(*container, [&](ColumnContainerBlock& b) {
      if (before) {
        b.columns.prepend(column);
      } else {
        b.columns.append(column);
      }
    });
    // A dragged block behind the target keeps its index when the target is replaced. One in front
    // of it is removed first, which moves the target up: with d = 1 and t = 3 the widened
    // container goes to 2.
    if (d >= t) {
      return removeAt(replaceAt(document, target, widened), dragged);
    }
    return replaceAt(removeAt(document, dragged), target.withLeafIndex(t - 1), widened);
  }
  const BlockPtr columns = before ? ColumnContainerBlock::fromTwoBlocks(draggedBlock, targetBlock)
                                  : ColumnContainerBlock::fromTwoBlocks(targetBlock, draggedBlock);
  // The larger index goes first so that the smaller one stays valid, and the new container takes
  // the smaller place. For d = 4 and t = 2, 4 is removed, then 2, and the columns are inserted at
  // 2.
  EditorDocument result = removeAt(document, target.withLeafIndex(std::max(d, t)));
  result = removeAt(result, target.withLeafIndex(std::min(d, t)));
  return insertAt(result, target.withLeafIndex(std::min(d, t)), columns);
}

EditorDocument normalize(const EditorDocument& document) {
  return document.withBlocks(normalizeList(document.blocks()));
}

namespace {

template <typename T>
BlockPtr renamedAs(const BlockPtr& block, const QString& id) {
  // The result of blockAs is used without a null test, so T must be the class that belongs to the
  // block's kind.
  return edited(*blockAs<T>(block), [&](T& b) { b.id = id; });
}

// The same block under another id.
BlockPtr renamed(const BlockPtr& block, const QString& id) {
  switch (block->kind()) {
    case BlockKind::text:
      return renamedAs<TextBlock>(block, id);
    case BlockKind::callout:
      return renamedAs<CalloutBlock>(block, id);
    case BlockKind::code:
      return renamedAs<CodeBlock>(block, id);
    case BlockKind::table:
      return renamedAs<TableBlock>(block, id);
    case BlockKind::divider:
      return renamedAs<DividerBlock>(block, id);
    case BlockKind::image:
      return renamedAs<ImageBlock>(block, id);
    case BlockKind::database:
      return renamedAs<DatabaseBlock>(block, id);
    case BlockKind::pageRef:
      return renamedAs<PageRefBlock>(block, id);
    case BlockKind::toggle:
      return renamedAs<ToggleBlock>(block, id);
    case BlockKind::columnContainer:
      return renamedAs<ColumnContainerBlock>(block, id);
    case BlockKind::unknown:
      // The kept object is what is written back, so its own id changes too.
      return edited(*blockAs<UnknownBlock>(block), [&](UnknownBlock& b) {
        b.id = id;
        if (b.raw.is_object()) {
          b.raw["id"] = toStdString(id);
        }
      });
  }
  // Reached only by a kind without a case above. Its id would stay as it was, so a new block kind
  // needs its own case for withUniqueIds to work.
  return block;
}

// Carries the ids met so far through one walk over a document; the walk's order decides which use
// keeps its id. Block ids and column ids are separate sets, so a block and a column may share one.
// Unchanged blocks come back as the same pointers, which is how each level sees whether anything
// below it changed.
struct IdRenewal {
  QSet<QString> blockIds;
  QSet<QString> columnIds;

  // A fresh id, unlike those already met.
  static QString unused(const QSet<QString>& used) {
    // Only ids met so far are excluded. Should a later block already have the new id, that block
    // is the repeat and gets renewed in its turn.
    QString id = freshId();
    while (used.contains(id)) {
      id = freshId();
    }
    return id;
  }

  // The list with its blocks renewed; the same list when none changed.
  BlockList list(const BlockList& blocks) {
    // An empty `out` means that nothing has changed yet. The first changed block copies the whole
    // input in, and from then on each result goes into its own slot. That copy holds at least the
    // changed block, so it cannot be mistaken for the empty state.
    BlockList out;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
      BlockPtr next = block(blocks[i]);
      if (next != blocks[i] && out.isEmpty()) {
        out = blocks;
      }
      if (!out.isEmpty()) {
        out[i] = std::move(next);
      }
    }
    return out.isEmpty() ? blocks : out;
  }

  BlockPtr block(const BlockPtr& original) {
    BlockPtr out = original;
    if (blockIds.contains(out->id)) {
      out = renamed(out, unused(blockIds));
    }
    // Recorded before the children are walked, so a child that repeats its parent's id is the one
    // renewed.
    blockIds.insert(out->id);
    if (const auto* toggle = blockAs<ToggleBlock>(out)) {
      BlockList children = list(toggle->children);
      // The lists compare by block pointer, so a difference means that some block below was
      // rebuilt.
      if (children != toggle->children) {
        out = edited(*toggle, [&](ToggleBlock& b) { b.children = std::move(children); });
      }
    } else if (const auto* container = blockAs<ColumnContainerBlock>(out)) {
      ColumnList columns = container->columns;
      bool changed = false;
      for (ColumnPtr& column : columns) {
        // The column's id is settled before its blocks are walked, so the outer column keeps an id
        // that a nested one repeats.
        const QString id = columnIds.contains(column->id) ? unused(columnIds) : column->id;
        columnIds.insert(id);
        BlockList blocks = list(column->blocks);
        if (id != column->id || blocks != column->blocks) {
          column = std::make_shared<const LayoutColumn>(std::move(blocks), column->widthRatio, id);
          changed = true;
        }
      }
      if (changed) {
        out = edited(*container, [&](ColumnContainerBlock& b) { b.columns = std::move(columns); });
      }
    }
    return out;
  }
};

}  // namespace

EditorDocument withUniqueIds(const EditorDocument& document) {
  IdRenewal renewal;
  BlockList blocks = renewal.list(document.blocks());
  // Equal pointers throughout mean no id repeated, and the document goes back without a new list.
  if (blocks == document.blocks()) {
    return document;
  }
  return document.withBlocks(std::move(blocks));
}

}  // namespace quelta::BlockTree

#pragma once

#include "features/knowledge_base/models/block_path.h"
#include "features/knowledge_base/models/editor_document.h"

#include <stdexcept>

namespace quelta {

// A path that addresses no existing position of an existing list, given to an edit.
class BlockTreeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Pure reads and edits of a document's block tree through paths. An edit copies only the lists on the way
// from the top level to the edited list; every other block and list is shared with the given document.
// A result keeps the document's version, mode, canvas and title flag.
namespace BlockTree {

// The addressed block; nullptr when any index is outside its list.
BlockPtr blockAt(const EditorDocument& document, const BlockPath& path);
// The path of the first block with that id, depth first in document order; column ids are not found.
std::optional<BlockPath> pathOf(const EditorDocument& document, const QString& blockId);

// These three raise BlockTreeError when the path does not address an existing position (for insert, 0 up
// to the list's length).
EditorDocument insertAt(const EditorDocument& document, const BlockPath& path, const BlockPtr& block);
EditorDocument replaceAt(const EditorDocument& document, const BlockPath& path, const BlockPtr& block);
EditorDocument removeAt(const EditorDocument& document, const BlockPath& path);
// replaceAt writing the new top-level list over `storage` (from EditorDocument::releaseStorage) when it has
// the room, instead of allocating one.
EditorDocument replaceAt(const EditorDocument& document, const BlockPath& path, const BlockPtr& block,
                         BlockList storage);

// The block at `from` lands just before the block that was at `to` (or at the end of that list). The same
// document when `from` addresses nothing. `to` must not lie inside the moved block.
EditorDocument move(const EditorDocument& document, const BlockPath& from, const BlockPath& to);
// Those top-level blocks, in document order, to consecutive positions from `target`.
EditorDocument moveManyToZone(const EditorDocument& document, const QList<int>& topLevelIndices,
                              const BlockPath& target);
// A block dropped on the left (`before`) or right edge of another block of the same list: both side by
// side in columns, or the dragged block as a new column of a target container.
EditorDocument createColumns(const EditorDocument& document, const BlockPath& dragged,
                             const BlockPath& target, bool before);
// Every block id and column id that was already used earlier in the tree (depth first, in document order)
// replaced by a fresh one, the first use keeping it; the blocks stay as they are otherwise. Content from
// other devices, older versions or backups may repeat ids, and a repeated id names no single block. The same
// document when nothing repeats.
EditorDocument withUniqueIds(const EditorDocument& document);
// Empty columns dropped; a container left with one column gives way to its blocks, one with none goes.
EditorDocument normalize(const EditorDocument& document);

}  // namespace BlockTree

}  // namespace quelta

/*
 * Flattens a document's tree of blocks into one list of rows in document order. Each top-level
 * block makes an unbroken run of rows that share its rootIndex: its own row, then those of its
 * columns or of its open toggle's children. buildEditorRows makes the runs of the whole page and
 * buildRootRows that of one block, both through appendRootRows. replaceRootRows then puts such a
 * run into an existing list, and relies on the list being sorted by rootIndex.
 */
#include "features/knowledge_base/presentation/editor_rows.h"

#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

EditorRowKind kindOf(const BlockPtr& block, bool nested) {
  switch (block->kind()) {
    case BlockKind::text:
      return EditorRowKind::text;
    case BlockKind::callout:
      return EditorRowKind::callout;
    case BlockKind::code:
      return EditorRowKind::code;
    case BlockKind::toggle:
      // Only top-level toggles are drawn; a nested one keeps a plain row.
      return nested ? EditorRowKind::placeholder : EditorRowKind::toggle;
    case BlockKind::divider:
      return EditorRowKind::divider;
    case BlockKind::unknown:
      return EditorRowKind::unknown;
    case BlockKind::columnContainer:
      return EditorRowKind::columns;
    default:
      return EditorRowKind::placeholder;
  }
}

// How many rows the block makes, as Builder::add and appendRootRows make them.
qsizetype rowCountOf(const BlockPtr& block, bool nested) {
  // Starts with the block's own row: a container whose columns hold 2 and 1 text blocks makes 1 +
  // 3 = 4, an open empty toggle 2, a collapsed toggle 1. The sum is only used to reserve memory,
  // so a wrong count would cost time, not rows.
  qsizetype count = 1;
  if (const auto* columns = blockAs<ColumnContainerBlock>(block)) {
    for (const auto& column : columns->columns) {
      for (const BlockPtr& inner : column->blocks) {
        count += rowCountOf(inner, true);
      }
    }
  } else if (const auto* toggle = blockAs<ToggleBlock>(block);
             toggle != nullptr && !nested && toggle->expanded) {
    // An open top-level toggle: its children's rows, or the line of an empty one.
    if (toggle->children.isEmpty()) {
      return count + 1;
    }
    for (const BlockPtr& child : toggle->children) {
      count += rowCountOf(child, true);
    }
  }
  return count;
}

struct Builder {
  const std::optional<QString>& live;
  QList<EditorRow>& rows;

  // Appends the block's row and, for a container, the rows of its columns by calling itself.
  // `container` and `columnId` name the nearest container and column around the block and stay
  // empty outside columns. Toggle children are not added here but in appendRootRows, since only a
  // top-level toggle opens.
  void add(const BlockPtr& block, int root, bool nested, bool toggleChild, bool selected,
           const QString& container = {}, const QString& columnId = {}) {
    EditorRow row;
    row.key = block->id;
    row.kind = kindOf(block, nested);
    row.block = block;
    row.rootIndex = root;
    row.nested = nested;
    row.toggleChild = toggleChild;
    // A live id that belongs to a block of another kind marks no row as live.
    row.live = row.kind == EditorRowKind::text && live && *live == block->id;
    row.selected = selected;
    row.container = container;
    row.columnId = columnId;
    // A nested toggle keeps the default of `open` even when its block is expanded, in line with
    // its placeholder kind.
    if (const auto* toggle = blockAs<ToggleBlock>(block); toggle != nullptr && !nested) {
      row.open = toggle->expanded;
    }
    rows.append(std::move(row));
    if (const auto* columns = blockAs<ColumnContainerBlock>(block)) {
      // The container's row, then the rows of each column in order.
      for (const auto& column : columns->columns) {
        for (const BlockPtr& inner : column->blocks) {
          // Blocks in columns are passed as neither toggle children nor selected, even when their
          // container is one of these.
          add(inner, root, true, false, false, block->id, column->id);
        }
      }
    }
  }
};

}  // namespace

namespace {

// The rows of the top-level block at `i`, appended.
void appendRootRows(QList<EditorRow>& rows, const EditorDocument& document, int i,
                    const std::optional<QString>& liveBlockId, bool isSelected) {
  Builder builder{liveBlockId, rows};
  const BlockList& blocks = document.blocks();
  builder.add(blocks[i], i, false, false, isSelected);
  const auto* toggle = blockAs<ToggleBlock>(blocks[i]);
  if (toggle == nullptr || !toggle->expanded) {
    return;
  }
  if (toggle->children.isEmpty()) {
    EditorRow empty;
    // The toggle's own row already uses its id as key, and keys tell rows apart, so this line
    // needs a suffix. Its block is still the toggle, which is how the row leads back to it.
    empty.key = toggle->id + u"#empty"_s;
    empty.kind = EditorRowKind::toggleEmpty;
    empty.block = blocks[i];
    empty.rootIndex = i;
    empty.nested = true;
    empty.toggleChild = true;
    rows.append(empty);
    return;
  }
  for (const BlockPtr& child : toggle->children) {
    // Selection is held as indexes of top-level blocks, so the toggle's row carries it and its
    // children do not.
    builder.add(child, i, true, true, false);
  }
}

}  // namespace

QList<EditorRow> buildEditorRows(const EditorDocument& document, const std::optional<QString>& liveBlockId,
                                 const QSet<int>& selected) {
  QList<EditorRow> rows;
  // Sized once: a large page's rows are megabytes, and growing them would copy every row at least once.
  qsizetype count = 0;
  for (const BlockPtr& block : document.blocks()) {
    count += rowCountOf(block, false);
  }
  rows.reserve(count);
  for (int i = 0; i < document.blocks().size(); ++i) {
    appendRootRows(rows, document, i, liveBlockId, selected.contains(i));
  }
  return rows;
}

QList<EditorRow> buildRootRows(const EditorDocument& document, int rootIndex,
                               const std::optional<QString>& liveBlockId, const QSet<int>& selected) {
  QList<EditorRow> rows;
  // An index outside the document gives an empty list.
  if (rootIndex >= 0 && rootIndex < document.blocks().size()) {
    appendRootRows(rows, document, rootIndex, liveBlockId, selected.contains(rootIndex));
  }
  return rows;
}

std::optional<QList<int>> replaceRootRows(QList<EditorRow>& rows, int rootIndex,
                                          const QList<EditorRow>& next) {
  // Rows run in the order of their top-level blocks, so the block's rows are one run found by halving.
  const auto first = std::lower_bound(rows.begin(), rows.end(), rootIndex,
                                      [](const EditorRow& row, int root) { return row.rootIndex < root; });
  const auto last = std::upper_bound(first, rows.end(), rootIndex,
                                     [](int root, const EditorRow& row) { return root < row.rootIndex; });
  // Length and keys are both checked before the first write, so a refusal leaves `rows` as it was.
  // The caller then has to apply the full set of rows instead.
  if (last - first != next.size()) {
    return std::nullopt;
  }
  for (qsizetype i = 0; i < next.size(); ++i) {
    if (first[i].key != next[i].key) {
      return std::nullopt;
    }
  }
  QList<int> changed;
  const int offset = int(first - rows.begin());
  for (qsizetype i = 0; i < next.size(); ++i) {
    if (!(rows[offset + i] == next[i])) {
      rows[offset + i] = next[i];
      // Positions count from the start of `rows`, not of the run: if the block's rows are 4 to 6
      // and only the second differs, the answer holds 5. An empty list means that nothing
      // differed, which is not a refusal.
      changed.append(offset + int(i));
    }
  }
  return changed;
}

}  // namespace quelta

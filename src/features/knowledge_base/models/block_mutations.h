#pragma once

#include "features/knowledge_base/models/block_path.h"
#include "features/knowledge_base/models/editor_document.h"
#include "features/knowledge_base/models/text_mark.h"

#include <optional>
#include <stdexcept>

namespace quelta {

// The result of an editing operation: the new document and where the editor puts focus next.
struct BlockEdit {
  explicit BlockEdit(EditorDocument result) : document(std::move(result)) {}

  EditorDocument document;
  std::optional<int> focusIndex;  // none when the focused block is nested
  std::optional<BlockPath> focusPath;
  std::optional<QString> focusBlockId;
  std::optional<qint64> caret;
  std::optional<TextMarks> marks;         // none: the editor takes the block's stored marks
  std::optional<QString> removedBlockId;  // a text block that left the document
};

// An operation that needs a text block at its path found another kind there.
class NotATextBlockError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The editing operations of the block editor's keys and commands. Paths and indexes must address existing
// positions (BlockTreeError otherwise).
namespace BlockMutations {

// A page always ends with a text block: the same document when it does, else one with an empty paragraph
// appended.
EditorDocument ensureTrailingTextBlock(const EditorDocument& document);
EditorDocument replaceAt(const EditorDocument& document, int index, const BlockPtr& block);
EditorDocument moveBlock(const EditorDocument& document, int from, int to);
EditorDocument moveBlocks(const EditorDocument& document, const QList<int>& topLevelIndices, int targetIndex);
// Removes top-level blocks with that id (nested blocks are not searched).
EditorDocument deleteById(const EditorDocument& document, const QString& blockId);

// Backspace at the start of a text block; none when there is nothing to merge.
std::optional<BlockEdit> mergeWithPrevious(const EditorDocument& document, const BlockPath& path,
                                           const TextMarks& marks);
// Enter in a text block. `marks` and `caret` are offsets in before + "\n" + after. Raises
// NotATextBlockError when the path holds another kind.
BlockEdit splitText(const EditorDocument& document, const BlockPath& path, const QString& before,
                    const QString& after, const TextMarks& marks, std::optional<qint64> caret = std::nullopt);
// The divider shortcut in a text block. Raises NotATextBlockError when the path holds another kind.
BlockEdit convertToDivider(const EditorDocument& document, const BlockPath& path);
// A new top-level block at the caret of the text block at `index`, or below the block at `index`.
BlockEdit insertBlock(const EditorDocument& document, int index, const BlockPtr& block,
                      std::optional<qint64> caret = std::nullopt);
BlockEdit insertEmptyBelow(const EditorDocument& document, int index);

}  // namespace BlockMutations

}  // namespace quelta

/*
 * Carries out the block editor's keys and commands as functions from one document to a new one,
 * leaving the input as it was. Operations addressed by path go through BlockTree, while some on
 * top-level blocks rebuild the list themselves. Those that move the caret return a BlockEdit whose
 * focus fields describe positions in the new document, so they must allow for the shifts that
 * removals and insertions cause. Splitting and merging both keep the id of the block the caret was
 * in.
 */
#include "features/knowledge_base/models/block_mutations.h"

#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/text_mark_ops.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta::BlockMutations {

namespace {

std::shared_ptr<const TextBlock> emptyParagraph() {
  return std::make_shared<const TextBlock>(QString());
}

std::optional<int> topLevelIndex(const BlockPath& path) {
  return path.isTopLevel() ? std::optional<int>(path.rootIndex) : std::nullopt;
}

// The reference points into the block, so the caller has to hold its BlockPtr for as long as it
// uses the result.
const TextBlock& requireText(const BlockPtr& block, const BlockPath& path) {
  if (!block) {
    throw BlockTreeError((u"no block at "_s + path.toString()).toStdString());
  }
  const auto* text = blockAs<TextBlock>(block);
  if (text == nullptr) {
    throw NotATextBlockError((u"not a text block at "_s + path.toString()).toStdString());
  }
  return *text;
}

bool isHeading(TextBlockType type) {
  return type == TextBlockType::heading1 || type == TextBlockType::heading2 ||
         type == TextBlockType::heading3;
}

}  // namespace

EditorDocument ensureTrailingTextBlock(const EditorDocument& document) {
  const BlockList& blocks = document.blocks();
  if (!blocks.isEmpty() && blockAs<TextBlock>(blocks.last()) != nullptr) {
    return document;
  }
  BlockList extended = blocks;
  extended.append(emptyParagraph());
  return document.withBlocks(std::move(extended));
}

EditorDocument replaceAt(const EditorDocument& document, int index, const BlockPtr& block) {
  return BlockTree::replaceAt(document, BlockPath(index), block);
}

EditorDocument moveBlock(const EditorDocument& document, int from, int to) {
  return BlockTree::move(document, BlockPath(from), BlockPath(to));
}

EditorDocument moveBlocks(const EditorDocument& document, const QList<int>& topLevelIndices,
                          int targetIndex) {
  return BlockTree::moveManyToZone(document, topLevelIndices, BlockPath(targetIndex));
}

EditorDocument deleteById(const EditorDocument& document, const QString& blockId) {
  BlockList kept;
  kept.reserve(document.blocks().size());
  for (const BlockPtr& block : document.blocks()) {
    if (block->id != blockId) {
      kept.append(block);
    }
  }
  return ensureTrailingTextBlock(document.withBlocks(std::move(kept)));
}

std::optional<BlockEdit> mergeWithPrevious(const EditorDocument& document, const BlockPath& path,
                                           const TextMarks& marks) {
  const BlockPtr block = BlockTree::blockAt(document, path);
  const auto* current = blockAs<TextBlock>(block);
  if (current == nullptr) {
    return std::nullopt;
  }
  const int leaf = path.leafIndex();
  // Merging stays within one list: the first block of a toggle or column has nothing before it
  // here and is not joined to the container.
  if (leaf > 0) {
    const BlockPath previousPath = path.withLeafIndex(leaf - 1);
    const BlockPtr previous = BlockTree::blockAt(document, previousPath);
    if (blockAs<DividerBlock>(previous) != nullptr) {
      // The text block itself is unchanged but moves up by one, so the divider's old path now
      // addresses it.
      BlockEdit edit{BlockTree::removeAt(document, previousPath)};
      edit.focusPath = previousPath;
      edit.focusIndex = topLevelIndex(previousPath);
      edit.focusBlockId = current->id;
      edit.caret = 0;
      edit.marks = marks;
      return edit;
    }
    if (const auto* above = blockAs<TextBlock>(previous)) {
      // The lower marks count from the start of the lower text, so they move by the upper length:
      // with "ab" above "cd", a mark from 0 to 1 becomes 2 to 3, and the caret lands at 2.
      const TextMarks joined =
          TextMarkOps::normalize(above->marks + TextMarkOps::shift(marks, above->text.size()));
      // The lower block survives with its id, but type and checked state come from the upper one.
      const BlockPtr merged = edited(*current, [&](TextBlock& b) {
        b.type = above->type;
        b.checked = above->checked;
        b.text = above->text + current->text;
        b.marks = joined;
      });
      // The replacement comes before the removal, because removing the upper block shifts the
      // lower one and path would no longer address it.
      BlockEdit edit{BlockTree::removeAt(BlockTree::replaceAt(document, path, merged), previousPath)};
      edit.focusPath = previousPath;
      edit.focusIndex = topLevelIndex(previousPath);
      edit.focusBlockId = current->id;
      edit.caret = above->text.size();
      edit.marks = joined;
      edit.removedBlockId = above->id;
      return edit;
    }
    return std::nullopt;
  }
  // With nothing above, a heading, list item or other styled block first becomes a paragraph and
  // keeps its text; a plain paragraph gives none.
  if (path.isTopLevel() && current->type != TextBlockType::paragraph) {
    BlockEdit edit{BlockTree::replaceAt(
        document, path, edited(*current, [](TextBlock& b) { b.type = TextBlockType::paragraph; }))};
    edit.focusIndex = 0;
    edit.focusPath = path;
    return edit;
  }
  return std::nullopt;
}

// The current block keeps its id and becomes the last line; the lines above it become new blocks.
// With before "ab" and after "c", LF, "d", the blocks "ab" and "c" are inserted and the current
// block holds "d".
BlockEdit splitText(const EditorDocument& document, const BlockPath& path, const QString& before,
                    const QString& after, const TextMarks& marks, std::optional<qint64> caret) {
  const BlockPtr block = BlockTree::blockAt(document, path);
  const TextBlock& current = requireText(block, path);
  // Enter in an empty list item or heading turns it into a paragraph in place instead of adding a
  // block.
  if (before.isEmpty() && after.isEmpty() && current.type != TextBlockType::paragraph) {
    BlockEdit edit{BlockTree::replaceAt(document, path, edited(current, [](TextBlock& b) {
                                          b.type = TextBlockType::paragraph;
                                          b.checked = false;
                                          b.marks.clear();
                                        }))};
    edit.focusIndex = topLevelIndex(path);
    edit.focusPath = path;
    edit.focusBlockId = current.id;
    edit.caret = 0;
    edit.marks = TextMarks{};
    return edit;
  }
  const TextBlockType t = current.type;
  const bool heading = isHeading(t);
  const QStringList lines = after.split(u'\n');
  const qint64 beforeLength = before.size();

  BlockList inserted;
  // A split at the very start leaves an empty unchecked block above; for a heading that block is a
  // paragraph, as the heading moves down with its text.
  inserted.append(std::make_shared<const TextBlock>(
      before, before.isEmpty() && heading ? TextBlockType::paragraph : t,
      before.isEmpty() ? false : current.checked, TextMarkOps::slice(marks, 0, beforeLength)));
  // The 1 steps over the LF between before and after. With "ab" and then "c", LF, "d", the line
  // "c" covers 3 to 4 and "d" starts at 5.
  qint64 lineStart = beforeLength + 1;
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const qint64 lineEnd = lineStart + lines[i].size();
    inserted.append(std::make_shared<const TextBlock>(lines[i], heading ? TextBlockType::paragraph : t, false,
                                                      TextMarkOps::slice(marks, lineStart, lineEnd)));
    lineStart = lineEnd + 1;
  }
  const QString& lastLine = lines.last();
  const TextMarks lastMarks = TextMarkOps::slice(marks, lineStart, lineStart + lastLine.size());
  const BlockPtr split = edited(current, [&](TextBlock& b) {
    b.text = lastLine;
    b.type = before.isEmpty() ? t : (heading ? TextBlockType::paragraph : t);
    b.checked = false;
    b.marks = lastMarks;
  });

  EditorDocument result = BlockTree::replaceAt(document, path, split);
  const int leaf = path.leafIndex();
  // Each insertion pushes the current block down by one, so it ends at leaf plus the number
  // inserted.
  for (int i = 0; i < inserted.size(); ++i) {
    result = BlockTree::insertAt(result, path.withLeafIndex(leaf + i), inserted[i]);
  }
  const BlockPath newPath = path.withLeafIndex(leaf + static_cast<int>(inserted.size()));
  BlockEdit edit{result};
  edit.focusPath = newPath;
  edit.focusIndex = topLevelIndex(newPath);
  edit.focusBlockId = current.id;
  // Turns an offset in the whole text into one in the last line: 6 with a line start of 5 gives 1,
  // and a caret in an earlier line gives 0.
  edit.caret = caret ? std::clamp<qint64>(*caret - lineStart, 0, lastLine.size()) : lastLine.size();
  edit.marks = lastMarks;
  return edit;
}

BlockEdit convertToDivider(const EditorDocument& document, const BlockPath& path) {
  const BlockPtr block = BlockTree::blockAt(document, path);
  const TextBlock& current = requireText(block, path);
  EditorDocument result = BlockTree::replaceAt(document, path, std::make_shared<const DividerBlock>());
  const BlockPath nextPath = path.withLeafIndex(path.leafIndex() + 1);
  BlockPtr target = BlockTree::blockAt(result, nextPath);
  // The caret needs a text block after the divider: an existing one is reused, otherwise a
  // paragraph is put in front of whatever follows.
  if (blockAs<TextBlock>(target) == nullptr) {
    target = emptyParagraph();
    result = BlockTree::insertAt(result, nextPath, target);
  }
  BlockEdit edit{result};
  edit.focusPath = nextPath;
  edit.focusIndex = topLevelIndex(nextPath);
  edit.focusBlockId = target->id;
  edit.caret = 0;
  edit.removedBlockId = current.id;
  return edit;
}

BlockEdit insertBlock(const EditorDocument& document, int index, const BlockPtr& block,
                      std::optional<qint64> caret) {
  if (index < 0) {
    throw BlockTreeError("negative insert index");
  }
  BlockList blocks = document.blocks();
  const BlockPtr at = index < blocks.size() ? blocks[index] : nullptr;
  const auto* text = blockAs<TextBlock>(at);
  int focus = 0;
  // Without a caret or a text block at index nothing is split. An index past the end appends, so 5
  // with 3 blocks becomes 3.
  if (!caret || text == nullptr) {
    focus = index < blocks.size() ? index + 1 : static_cast<int>(blocks.size());
    blocks.insert(focus, block);
  } else {
    // Caret 1 in "abcd" gives "a", the new block and "bcd", with focus at index + 1. An empty half
    // is left out, so an empty text block is simply replaced by the new block.
    const qsizetype k = std::clamp<qint64>(*caret, 0, text->text.size());
    const QString head = text->text.left(k);
    const QString tail = text->text.mid(k);
    blocks.removeAt(index);
    int position = index;
    if (!head.isEmpty()) {
      blocks.insert(position++, std::make_shared<const TextBlock>(head));
    }
    focus = position;
    blocks.insert(position++, block);
    if (!tail.isEmpty()) {
      blocks.insert(position, std::make_shared<const TextBlock>(tail));
    }
  }
  BlockEdit edit{ensureTrailingTextBlock(document.withBlocks(std::move(blocks)))};
  edit.focusIndex = focus;
  return edit;
}

BlockEdit insertEmptyBelow(const EditorDocument& document, int index) {
  const auto paragraph = emptyParagraph();
  BlockEdit edit{ensureTrailingTextBlock(BlockTree::insertAt(document, BlockPath(index + 1), paragraph))};
  edit.focusIndex = index + 1;
  edit.focusBlockId = paragraph->id;
  return edit;
}

}  // namespace quelta::BlockMutations

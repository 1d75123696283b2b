/*
 * Turns pointer and touch geometry into sets of top-level block indices, and turns a drag into a
 * new document. The free functions are stateless. The two gesture classes hold only the state of
 * the current press: each start call sets it, moves read it, and an end or reset clears it. On the
 * drop side, the hover functions ask the validity rules which slot to offer, and the move
 * functions check again before building a document, because the page can change during a drag.
 * Documents are never edited in place; an empty document in the result means nothing moved.
 */
#include "features/knowledge_base/presentation/editor_selection.h"

#include "features/knowledge_base/models/block_factory.h"
#include "features/knowledge_base/models/block_mutations.h"
#include "features/knowledge_base/models/block_tree.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace quelta {

namespace EditorSelection {

QSet<int> applySelectionRect(const RowBoxes& rows, const QRectF& rect) {
  // A rectangle dragged upwards can have its bottom above its top, so the two edges are ordered
  // here first.
  const double top = std::min(rect.top(), rect.bottom());
  const double bottom = std::max(rect.top(), rect.bottom());
  QSet<int> selected;
  for (int i = 0; i < rows.size(); ++i) {
    const std::optional<QRectF>& row = rows[i];
    // Both comparisons are strict: for a row from 10 to 30, a rectangle from 30 to 50 misses it,
    // while one from 29 to 50 selects it. Rows without a box are skipped, yet they still count in
    // the index.
    if (row && top < row->bottom() && row->top() < bottom) {
      selected.insert(i);
    }
  }
  return selected;
}

std::optional<int> blockIndexAtLocalY(const RowBoxes& rows, double y) {
  std::optional<int> first;
  std::optional<int> last;
  for (int i = 0; i < rows.size(); ++i) {
    const std::optional<QRectF>& row = rows[i];
    if (!row) {
      continue;
    }
    if (y >= row->top() && y <= row->bottom()) {
      return i;
    }
    if (!first) {
      first = i;
    }
    last = i;
  }
  if (!first) {
    return std::nullopt;
  }
  // No row contained the y, so one of the two ends is chosen. Both are set here, since `last` is
  // assigned whenever `first` is.
  return y < rows[*first]->top() ? first : last;
}

// The speed grows linearly with the depth into the zone and is clamped, so a pointer dragged
// outside the view gets no more than the maximum step. With a height of 600, y = 570 is 30 into
// the lower zone and gives 24 * 30 / 60 = 12; y = 15 gives -24 * 45 / 60 = -18.
double autoScrollVelocity(double y, double height) {
  if (y > height - kAutoScrollZone) {
    return kAutoScrollMaxStep * std::clamp((y - (height - kAutoScrollZone)) / kAutoScrollZone, 0.0, 1.0);
  }
  if (y < kAutoScrollZone) {
    return -kAutoScrollMaxStep * std::clamp((kAutoScrollZone - y) / kAutoScrollZone, 0.0, 1.0);
  }
  return 0.0;
}

QList<int> validIndices(const QSet<int>& selection, qsizetype blockCount) {
  QList<int> indices;
  indices.reserve(selection.size());
  for (const int index : selection) {
    if (index >= 0 && index < blockCount) {
      indices.append(index);
    }
  }
  // A QSet has no defined order. Callers rely on the ascending result for document order, for
  // `first()` and `last()` as bounds, and for deleting from the back.
  std::sort(indices.begin(), indices.end());
  return indices;
}

QString copyText(const EditorDocument& document, const QSet<int>& selection) {
  const BlockList& blocks = document.blocks();
  QStringList texts;
  for (const int index : validIndices(selection, blocks.size())) {
    texts.append(plainTextForBlock(blocks[index]));
  }
  return texts.join(u'\n');
}

std::optional<EditorDocument> deleteSelected(const EditorDocument& document, const QSet<int>& selection) {
  const QList<int> indices = validIndices(selection, document.blocks().size());
  if (indices.isEmpty()) {
    return std::nullopt;
  }
  BlockList kept = document.blocks();
  // Removal runs from the highest index down so that the remaining indices stay correct. Deleting
  // {1, 3} removes 3 first, which leaves block 1 where it was.
  for (auto it = indices.crbegin(); it != indices.crend(); ++it) {
    kept.removeAt(*it);
  }
  return BlockMutations::ensureTrailingTextBlock(document.withBlocks(std::move(kept)));
}

QSet<int> rangeBetween(int from, int to) {
  QSet<int> range;
  for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
    range.insert(i);
  }
  return range;
}

bool handleDragPromotes(QPointF grab, QPointF point) {
  const double dx = std::abs(point.x() - grab.x());
  const double dy = std::abs(point.y() - grab.y());
  // Both tests are strict. A move of (8, 12) promotes; (15, 12) is more sideways than vertical,
  // and (0, 10) only reaches the distance, so neither does.
  return dy > dx && dy > kHandlePromoteDistance;
}

TextSelectionTrack trackTextSelection(const std::optional<QString>& tracked, const QString& blockId,
                                      bool ownFocus, int selectionBase, int selectionExtent,
                                      bool blocksSelected) {
  // A negative offset counts as no selection, and equal offsets are a bare caret.
  const bool selecting = selectionBase >= 0 && selectionExtent >= 0 && selectionBase != selectionExtent;
  if (ownFocus && selecting) {
    // Only the start of a selection ends the block selection; its later changes leave it alone.
    return {blockId, tracked != blockId && blocksSelected};
  }
  // Only the tracked block can clear the tracking. A collapsed selection reported by another block
  // leaves it as it was.
  return {tracked == blockId ? std::nullopt : tracked, false};
}

}  // namespace EditorSelection

// Dropping the handle state makes `handleMove` ignore a handle grabbed earlier, so the two ways to
// start a range never mix.
QSet<int> TouchRangeGesture::holdStart(int index) {
  anchor_ = index;
  handleBlockId_.reset();
  grab_.reset();
  return {index};
}

std::optional<QSet<int>> TouchRangeGesture::follow(std::optional<int> under) const {
  if (!anchor_) {
    return std::nullopt;
  }
  // With no row under the finger the range shrinks to the anchor alone. Anchor 3 and row 5 give
  // {3, 4, 5}.
  return EditorSelection::rangeBetween(*anchor_, under.value_or(*anchor_));
}

void TouchRangeGesture::handleStart(const QString& blockId, QPointF point) {
  handleBlockId_ = blockId;
  grab_ = point;
  // Without an anchor the handle still adjusts text; `handleMove` sets one when the drag promotes.
  anchor_.reset();
}

TouchRangeGesture::HandleStep TouchRangeGesture::handleMove(const QString& blockId,
                                                            std::optional<int> topLevelIndex, QPointF point,
                                                            std::optional<int> under) {
  // Moves from a block other than the grabbed one, or after `end`, give an empty step.
  if (handleBlockId_ != blockId || !grab_ || !topLevelIndex) {
    return {};
  }
  HandleStep step;
  // Promotion happens once per grab. Afterwards the anchor stays fixed and the range keeps
  // following, even if the finger returns close to the grab point.
  if (!anchor_) {
    if (!EditorSelection::handleDragPromotes(*grab_, point)) {
      return {};
    }
    anchor_ = *topLevelIndex;
    step.promoted = true;
  }
  step.range = follow(under);
  return step;
}

void TouchRangeGesture::end() {
  anchor_.reset();
  handleBlockId_.reset();
  grab_.reset();
}

void MarqueeGesture::press(QPointF origin, std::optional<std::pair<double, double>> band) {
  origin_ = origin;
  current_ = origin;
  band_ = band;
  selecting_ = false;
}

// Decides only whether the marquee is active; it does not store the point. The caller moves the
// corner through `setCurrent`, and until then `rect` stays empty at the press point. For a press
// at y 100 with the band 90 to 110, a move to 105 is ignored, while 111 drops the band and, being
// 11 away, starts the marquee. Once started it stays active until the next `press` or `reset`.
bool MarqueeGesture::move(QPointF local) {
  if (!origin_) {
    return false;
  }
  if (!selecting_) {
    if (band_) {
      if (local.y() >= band_->first && local.y() <= band_->second) {
        return false;
      }
      // Once the pointer has left the pressed block the text field no longer owns the press.
      band_.reset();
    }
    if (QLineF(*origin_, local).length() < EditorSelection::kMarqueeThreshold) {
      return false;
    }
    selecting_ = true;
  }
  return true;
}

void MarqueeGesture::reset() {
  origin_.reset();
  current_.reset();
  band_.reset();
  selecting_ = false;
}

QRectF MarqueeGesture::rect() const {
  if (!origin_ || !current_) {
    return {};
  }
  // The press point may be any corner of the drag, so the corners are swapped where needed to give
  // a non-negative size.
  return QRectF(*origin_, *current_).normalized();
}

namespace EditorDrop {

namespace {

bool isToggle(const BlockPtr& block) {
  return block && block->kind() == BlockKind::toggle;
}

// Whether `inner` addresses a position inside the block at `outer`.
bool liesInside(const BlockPath& inner, const BlockPath& outer) {
  // A path inside the block must be strictly deeper, so the block's own position and its siblings
  // do not count. The remaining test is that all of the outer descents are a prefix of the inner
  // ones.
  if (inner.rootIndex != outer.rootIndex || inner.descents.size() <= outer.descents.size()) {
    return false;
  }
  for (qsizetype i = 0; i < outer.descents.size(); ++i) {
    if (inner.descents[i] != outer.descents[i]) {
      return false;
    }
  }
  return true;
}

// Dragging a nested block or an unselected one moves that block alone, whatever else is selected.
bool carriesSelection(const BlockPath& from, const QList<int>& selected) {
  return from.isTopLevel() && selected.contains(from.rootIndex);
}

}  // namespace

bool isValidDropTarget(const std::optional<BlockPath>& dragging, const QSet<int>& selection,
                       qsizetype blockCount, int slot) {
  if (!dragging) {
    return false;
  }
  // A nested block leaves its list for the top level, so no top-level slot can be a no-op for it.
  if (!dragging->isTopLevel()) {
    return true;
  }
  const QList<int> selected = EditorSelection::validIndices(selection, blockCount);
  if (carriesSelection(*dragging, selected)) {
    // Slots within the span of the selection are refused, gaps included. With {1, 2, 4} selected,
    // slots 2 to 5 are refused.
    return !(selected.first() < slot && slot <= selected.last() + 1);
  }
  const int r = dragging->rootIndex;
  return slot != r && slot != r + 1;
}

bool isValidDrop(const EditorDocument& document, const std::optional<BlockPath>& from, const BlockPath& to) {
  if (!from) {
    return false;
  }
  if (!to.isTopLevel() && isToggle(BlockTree::blockAt(document, *from))) {
    return false;
  }
  // The tree cannot carry a block into its own subtree (a column container into one of its columns).
  if (liesInside(to, *from)) {
    return false;
  }
  if (!from->sharesParentList(to)) {
    return true;
  }
  // Slots count positions before the block is taken out, so for a block at 2 both slot 2 and slot
  // 3 leave it in place.
  const int slot = to.leafIndex();
  return slot != from->leafIndex() && slot != from->leafIndex() + 1;
}

std::optional<int> hoverSlotForRow(const std::optional<BlockPath>& dragging, const QSet<int>& selection,
                                   qsizetype blockCount, int index, bool lowerHalf) {
  // Dragging block 3 over the lower half of row 2 first tries slot 3, which is a no-op, and falls
  // back to slot 2. Over its own row both sides fail and no slot is shown.
  const int slot = lowerHalf ? index + 1 : index;
  if (isValidDropTarget(dragging, selection, blockCount, slot)) {
    return slot;
  }
  const int other = lowerHalf ? index : index + 1;
  if (isValidDropTarget(dragging, selection, blockCount, other)) {
    return other;
  }
  return std::nullopt;
}

std::optional<BlockPath> hoverSlotForNestedRow(const EditorDocument& document,
                                               const std::optional<BlockPath>& dragging,
                                               const BlockPath& rowPath, bool lowerHalf) {
  // Unlike the top-level variant, this one does not fall back to the other side of the row.
  const BlockPath slot = lowerHalf ? rowPath.withLeafIndex(rowPath.leafIndex() + 1) : rowPath;
  if (isValidDrop(document, dragging, slot)) {
    return slot;
  }
  return std::nullopt;
}

bool showsColumnEdges(const EditorDocument& document, const std::optional<BlockPath>& dragging,
                      const QSet<int>& selection, int rowIndex) {
  if (!dragging || !dragging->isTopLevel() || dragging->rootIndex == rowIndex) {
    return false;
  }
  // Column edges are for a single dragged block. Stale indices do not count as a selection here.
  if (!EditorSelection::validIndices(selection, document.blocks().size()).isEmpty()) {
    return false;
  }
  return !isToggle(BlockTree::blockAt(document, *dragging)) &&
         !isToggle(BlockTree::blockAt(document, BlockPath(rowIndex)));
}

DropOutcome moveBlock(const EditorDocument& document, const BlockPath& from, const BlockPath& to,
                      const QSet<int>& selection) {
  const QList<int> selected = EditorSelection::validIndices(selection, document.blocks().size());
  // This comes before the single-block check because a carried selection has its own rules for
  // valid slots.
  if (carriesSelection(from, selected)) {
    return to.isTopLevel() ? moveSelectedBlocks(document, selection, to.rootIndex)
                           : moveSelectedBlocksToZone(document, selection, to);
  }
  if (!isValidDrop(document, from, to) || !BlockTree::blockAt(document, from)) {
    return {};
  }
  try {
    if (from.isTopLevel() && to.isTopLevel()) {
      return {BlockMutations::moveBlock(document, from.rootIndex, to.rootIndex), false};
    }
    // Moves that touch a nested list go through the tree; the result is normalized first and only
    // then given its trailing text block.
    return {
        BlockMutations::ensureTrailingTextBlock(BlockTree::normalize(BlockTree::move(document, from, to))),
        false};
  } catch (const BlockTreeError&) {
    // A slot past the end of its list (the page changed under the drag) moves nothing.
    return {};
  }
}

DropOutcome moveSelectedBlocks(const EditorDocument& document, const QSet<int>& selection, int slot) {
  const QList<int> selected = EditorSelection::validIndices(selection, document.blocks().size());
  // Slot `size()` is allowed and means after the last block. A refused drop still reports that the
  // selection ends, unlike `moveSelectedBlocksToZone`, where a refusal keeps it.
  if (selected.isEmpty() || (selected.first() < slot && slot <= selected.last() + 1) || slot < 0 ||
      slot > document.blocks().size()) {
    return {std::nullopt, true};
  }
  return {BlockMutations::moveBlocks(document, selected, slot), true};
}

DropOutcome moveSelectedBlocksToZone(const EditorDocument& document, const QSet<int>& selection,
                                     const BlockPath& slot) {
  const QList<int> selected = EditorSelection::validIndices(selection, document.blocks().size());
  const BlockList& blocks = document.blocks();
  // The move is all or nothing: one selected toggle, or a target inside a selected block, refuses
  // the whole selection.
  const bool refused = selected.isEmpty() || selected.contains(slot.rootIndex) ||
                       std::ranges::any_of(selected, [&](int index) { return isToggle(blocks[index]); });
  if (refused) {
    return {};
  }
  try {
    return {BlockMutations::ensureTrailingTextBlock(
                BlockTree::normalize(BlockTree::moveManyToZone(document, selected, slot))),
            true};
  } catch (const BlockTreeError&) {
    return {};
  }
}

DropOutcome createColumnAt(const EditorDocument& document, const BlockPath& dragged, const BlockPath& target,
                           bool left) {
  const BlockPtr draggedBlock = BlockTree::blockAt(document, dragged);
  const BlockPtr targetBlock = BlockTree::blockAt(document, target);
  // Both blocks must still exist, differ and share a parent list, and neither may be a toggle;
  // otherwise nothing changes and the selection stays.
  if (!draggedBlock || !targetBlock || !dragged.sharesParentList(target) ||
      dragged.leafIndex() == target.leafIndex() || isToggle(draggedBlock) || isToggle(targetBlock)) {
    return {};
  }
  return {BlockTree::createColumns(document, dragged, target, left), false};
}

}  // namespace EditorDrop

}  // namespace quelta

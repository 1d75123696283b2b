#pragma once

#include "features/knowledge_base/models/block_path.h"
#include "features/knowledge_base/models/editor_document.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

namespace quelta {

// The block selection of the editor: a set of top-level indices, and the geometry that makes it from
// the rows' boxes. Rows are given as editor-local boxes by top-level index; a row not laid out is none.
using RowBoxes = QList<std::optional<QRectF>>;

namespace EditorSelection {

// The marquee starts once the pointer is this far from the press point.
inline constexpr double kMarqueeThreshold = 4.0;
// Auto-scroll: zones at the top and bottom edge of the scroll view, and the fastest step per tick.
inline constexpr double kAutoScrollZone = 60.0;
inline constexpr double kAutoScrollMaxStep = 24.0;
inline constexpr int kAutoScrollTickMs = 16;

// Every laid-out row that the rectangle overlaps vertically; touching edges do not count and the
// horizontal extent plays no part.
QSet<int> applySelectionRect(const RowBoxes& rows, const QRectF& rect);
// The row that contains the y (edges inclusive, first hit); else the first laid-out row when the y lies
// above it, else the last laid-out row; none when no row is laid out.
std::optional<int> blockIndexAtLocalY(const RowBoxes& rows, double y);
// Signed pixels per tick for a pointer at `y` in a scroll view `height` high; the lower zone wins where
// both zones overlap.
double autoScrollVelocity(double y, double height);

// The selected indices that name top-level blocks, ascending. Indices survive an undo or redo, so every
// use of the selection goes through this.
QList<int> validIndices(const QSet<int>& selection, qsizetype blockCount);
// The plain texts of the selected blocks in document order, joined by line breaks.
QString copyText(const EditorDocument& document, const QSet<int>& selection);
// The document without the selected blocks, ending with a text block; none when nothing valid is selected.
std::optional<EditorDocument> deleteSelected(const EditorDocument& document, const QSet<int>& selection);
// The top-level index `from` up to `to`, both included, in either order.
QSet<int> rangeBetween(int from, int to);

// A text selection handle dragged from `grab` to `point` turns into a block range once it has moved more
// than this far up or down, and more vertically than sideways; short or sideways drags adjust the text.
inline constexpr double kHandlePromoteDistance = 10.0;
bool handleDragPromotes(QPointF grab, QPointF point);

// A field's text or selection changed. `tracked` is the block whose field last held a non-collapsed
// selection; `ownFocus` is whether the block's own focus node (a toggle title's) has the focus.
struct TextSelectionTrack {
  std::optional<QString> tracked;
  // A text selection started in another block while blocks are selected: the block selection ends.
  bool endsBlockSelection = false;
};
TextSelectionTrack trackTextSelection(const std::optional<QString>& tracked, const QString& blockId,
                                      bool ownFocus, int selectionBase, int selectionExtent,
                                      bool blocksSelected);

}  // namespace EditorSelection

// The press of a marquee: it observes a press over a text field passively and takes over once the pointer
// has left the press band (the pressed block's row) and moved the threshold away from the press point.
class MarqueeGesture {
 public:
  // `band`: the vertical span of the row pressed on text, none for a press beside the text.
  void press(QPointF origin, std::optional<std::pair<double, double>> band);
  // The pointer moved to a local point; true once the marquee is drawn (the caller extends the
  // selection then, at most once per frame).
  bool move(QPointF local);
  void reset();

  bool isPressed() const { return origin_.has_value(); }
  bool isSelecting() const { return selecting_; }
  std::optional<QPointF> origin() const { return origin_; }
  std::optional<QPointF> current() const { return current_; }
  void setCurrent(QPointF point) { current_ = point; }
  // The rectangle spanned by the press point and the current corner.
  QRectF rect() const;

 private:
  std::optional<QPointF> origin_;
  std::optional<QPointF> current_;
  std::optional<std::pair<double, double>> band_;
  bool selecting_ = false;
};

// The compact ways to select a range of blocks: a hold on a row that is not text, or a text selection
// handle dragged up or down out of its block. Both anchor the range at a top-level block, and the range
// then runs from the anchor to the row under the finger until the finger lifts.
class TouchRangeGesture {
 public:
  // A hold on the row of top-level `index`: the range is that row alone.
  QSet<int> holdStart(int index);
  // The finger over the row `under` (none when no row is laid out): the range, none without an anchor.
  std::optional<QSet<int>> follow(std::optional<int> under) const;

  // A handle of `blockId`'s text selection was grabbed at `point`.
  void handleStart(const QString& blockId, QPointF point);
  struct HandleStep {
    // The handle just left the text: its text selection collapses and the block range begins.
    bool promoted = false;
    // The range to select; none while the handle still adjusts the text.
    std::optional<QSet<int>> range;
  };
  // The held handle moved to `point`. `topLevelIndex` is its block's top-level index, none for a block
  // inside a toggle or a column (those never start a range); `under` is the row under the finger.
  HandleStep handleMove(const QString& blockId, std::optional<int> topLevelIndex, QPointF point,
                        std::optional<int> under);

  // The finger lifted or the gesture was cancelled; the selection stays.
  void end();
  bool isRanging() const { return anchor_.has_value(); }
  std::optional<int> anchor() const { return anchor_; }

 private:
  std::optional<int> anchor_;
  std::optional<QString> handleBlockId_;
  std::optional<QPointF> grab_;
};

// Where a dragged block may land, and what a drop does to the page. A slot is a path whose last index
// counts positions before the dragged block leaves its list.
namespace EditorDrop {

// A top-level slot while `dragging` is dragged with `selection` selected.
bool isValidDropTarget(const std::optional<BlockPath>& dragging, const QSet<int>& selection,
                       qsizetype blockCount, int slot);
// The general rule for any slot: toggles never go into a toggle or a column, a block never into itself,
// and a slot on either side of the block in its own list is a no-op.
bool isValidDrop(const EditorDocument& document, const std::optional<BlockPath>& from, const BlockPath& to);
// The top-level slot shown while hovering row `index`: below it on its lower half, above it on its upper
// half, else the other side; none when neither side is valid.
std::optional<int> hoverSlotForRow(const std::optional<BlockPath>& dragging, const QSet<int>& selection,
                                   qsizetype blockCount, int index, bool lowerHalf);
// The slot shown while hovering a nested row, none when invalid.
std::optional<BlockPath> hoverSlotForNestedRow(const EditorDocument& document,
                                               const std::optional<BlockPath>& dragging,
                                               const BlockPath& rowPath, bool lowerHalf);
// Whether a row shows its column edge targets during a drag.
bool showsColumnEdges(const EditorDocument& document, const std::optional<BlockPath>& dragging,
                      const QSet<int>& selection, int rowIndex);

// What a drop did: the new page (none when nothing moves) and whether the selection ends.
struct DropOutcome {
  std::optional<EditorDocument> document;
  bool clearsSelection = false;
};

// The handle of `from` dropped at slot `to`; a selected top-level block carries the whole selection.
DropOutcome moveBlock(const EditorDocument& document, const BlockPath& from, const BlockPath& to,
                      const QSet<int>& selection);
DropOutcome moveSelectedBlocks(const EditorDocument& document, const QSet<int>& selection, int slot);
DropOutcome moveSelectedBlocksToZone(const EditorDocument& document, const QSet<int>& selection,
                                     const BlockPath& slot);
// A block dropped on the left or right edge of another block of the same list.
DropOutcome createColumnAt(const EditorDocument& document, const BlockPath& dragged, const BlockPath& target,
                           bool left);

}  // namespace EditorDrop

}  // namespace quelta

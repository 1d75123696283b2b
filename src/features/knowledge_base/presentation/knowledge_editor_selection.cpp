// The page screen's block selection, block drag and drop and find in page: the view reports row boxes
// and pointer positions, the rules of editor_selection and editor_find decide, the session applies.
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/presentation/knowledge_editor_model.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Width of the strip at either side of the editor column where a hover offers a new column instead
// of a slot between rows. With a column 700 wide, x below 40 is the left edge and x above 660 the
// right one.
constexpr double kColumnEdgeWidth = 40.0;
// The line is centred on its y, half above and half below: a slot at y 100 gives a rectangle from
// 96.5 to 103.5.
constexpr double kDropIndicatorHeight = 7.0;

// Presses here keep their own gestures (their views drag, resize or scroll).
bool keepsOwnPress(const BlockPtr& block) {
  if (!block) {
    return false;
  }
  const BlockKind kind = block->kind();
  return kind == BlockKind::image || kind == BlockKind::columnContainer || kind == BlockKind::database;
}

}  // namespace

// Counts what validIndices accepts for the present number of blocks, not the raw set in the
// session, so the count can be smaller than selectedIndices().
int KnowledgeEditorModel::selectedCount() const {
  return session_ ? int(EditorSelection::validIndices(session_->selectedIndices(),
                                                      session_->document().blocks().size())
                            .size())
                  : 0;
}

// -1 stands both for no session yet and for no valid selected block.
int KnowledgeEditorModel::firstSelectedIndex() const {
  if (!session_) {
    return -1;
  }
  const QList<int> selected =
      EditorSelection::validIndices(session_->selectedIndices(), session_->document().blocks().size());
  return selected.isEmpty() ? -1 : selected.first();
}

void KnowledgeEditorModel::reportRowBox(const QString& key, int rootIndex, bool nested, double y,
                                        double height, double left, double width, double lineLeft,
                                        QObject* owner) {
  // A row without a key or without height is ignored, and a box stored earlier under the same key
  // then stays as it was.
  if (!key.isEmpty() && height > 0) {
    // The last report for a key wins and brings its own owner with it; forgetRowBox relies on
    // that.
    rowBoxes_.insert(key, {rootIndex, nested, y, height, left, width, lineLeft, owner});
  }
}

void KnowledgeEditorModel::forgetRowBox(const QString& key, QObject* owner) {
  // A block moved between a column and the list gets its new row before the old one goes.
  const auto found = rowBoxes_.constFind(key);
  // Example: view B reports key k while view A still holds it, then A goes and asks to forget k.
  // The stored owner is B by then, so the box stays. When either side names no owner, the box is
  // erased.
  if (found != rowBoxes_.constEnd() &&
      (owner == nullptr || found->owner == nullptr || found->owner == owner)) {
    rowBoxes_.erase(found);
  }
}

// Gives one slot for each top-level block, found by its index. A block none of whose rows has
// reported a box has an empty slot, so callers must test a slot before reading it.
RowBoxes KnowledgeEditorModel::topLevelBoxes() const {
  const qsizetype count = session_ ? session_->document().blocks().size() : 0;
  RowBoxes boxes(count);
  // The rows model says which rows belong to which block; a box a row reported while it was being made
  // or torn down is not taken for one.
  for (const EditorRow& row : rows_.rows()) {
    const auto found = rowBoxes_.constFind(row.key);
    if (found == rowBoxes_.constEnd() || row.rootIndex < 0 || row.rootIndex >= count) {
      continue;
    }
    // Only the vertical extent counts here; x and width are the same for every row. A toggle whose
    // rows lie at y 100 with height 30 and at y 130 with height 50 ends up with one box from 100
    // to 180.
    const QRectF rect(0, found->y, 1, found->height);
    std::optional<QRectF>& slot = boxes[row.rootIndex];
    slot = slot ? slot->united(rect) : rect;
  }
  return boxes;
}

// Uses session_ without testing it, so each caller must have done so. The refresh brings the rows
// in line with the new selection.
void KnowledgeEditorModel::setSelection(QSet<int> indices) {
  session_->setSelectedIndices(std::move(indices));
  refresh();
}

bool KnowledgeEditorModel::marqueePress(QPointF point, bool onText, bool onHandle) {
  if (!session_ || onHandle) {
    return false;
  }
  const RowBoxes boxes = topLevelBoxes();
  const BlockList& blocks = session_->document().blocks();
  std::optional<int> under;
  for (int i = 0; i < boxes.size(); ++i) {
    // The bottom is exclusive: on a border shared by two blocks the press belongs to the lower
    // one.
    if (boxes[i] && point.y() >= boxes[i]->top() && point.y() < boxes[i]->bottom()) {
      under = i;
      break;
    }
  }
  if (under && keepsOwnPress(blocks[*under])) {
    return false;
  }
  // A press on a selected block leaves the selection alone and returns false. A press anywhere
  // else drops the selection first, so the marquee starts from nothing.
  if (selectedCount() > 0) {
    for (const int index : EditorSelection::validIndices(session_->selectedIndices(), blocks.size())) {
      if (boxes[index] && point.y() >= boxes[index]->top() && point.y() <= boxes[index]->bottom()) {
        return false;
      }
    }
    setSelection({});
  }
  // For a press on text the band is the vertical extent of the whole top-level block, including
  // its nested rows. Off text, or between blocks, no band is passed.
  std::optional<std::pair<double, double>> band;
  if (onText && under) {
    band = std::pair{boxes[*under]->top(), boxes[*under]->bottom()};
  }
  marquee_.press(point, band);
  return true;
}

// Signals only when the gesture turns into a drawn marquee or stops being one. Changes of the
// rectangle are announced by marqueeExtend.
bool KnowledgeEditorModel::marqueeMove(QPointF point) {
  const bool was = marquee_.isSelecting();
  const bool selecting = marquee_.move(point);
  if (selecting != was) {
    Q_EMIT marqueeChanged();
  }
  return selecting;
}

void KnowledgeEditorModel::marqueeExtend(QPointF point) {
  if (!session_ || !marquee_.isSelecting()) {
    return;
  }
  marquee_.setCurrent(point);
  Q_EMIT marqueeChanged();
  // The selection is worked out anew from the boxes and the whole rectangle each time, without the
  // previous selection, so rows the marquee has left again are not carried over.
  const QSet<int> selected = EditorSelection::applySelectionRect(topLevelBoxes(), marquee_.rect());
  if (selected != session_->selectedIndices()) {
    setSelection(selected);
  }
  // The editor takes the focus once something is selected, so that the selection keys reach it
  // instead of a text field. Testing focusTarget_ avoids asking for it again on every frame.
  if (!selected.isEmpty() && focusTarget_ != u"editor"_s) {
    session_->editorFocusNode().requestFocus();
  }
}

// Ends only the drawing; the blocks selected by marqueeExtend stay selected. The state is read
// before the reset because afterwards it can no longer tell whether a marquee was shown.
void KnowledgeEditorModel::marqueeRelease() {
  const bool was = marquee_.isSelecting();
  marquee_.reset();
  if (was) {
    Q_EMIT marqueeChanged();
  }
}

void KnowledgeEditorModel::copySelectedBlocks() {
  if (!session_) {
    return;
  }
  const QString text = EditorSelection::copyText(session_->document(), session_->selectedIndices());
  // When the selection yields no text, the clipboard keeps what it held.
  if (!text.isEmpty()) {
    QGuiApplication::clipboard()->setText(text);
  }
}

void KnowledgeEditorModel::deleteSelectedBlocks() {
  if (!session_) {
    return;
  }
  // The order matters: the new document is computed while the indices still describe the old one,
  // and the selection is emptied before that document is applied, since its old positions would
  // then point at other blocks.
  const auto next = EditorSelection::deleteSelected(session_->document(), session_->selectedIndices());
  session_->setSelectedIndices({});
  if (next) {
    session_->applyStructuralDocument(*next);
    scheduleFrame();
  }
  refresh();
}

bool KnowledgeEditorModel::handleSelectionKey(int key, int modifiers) {
  if (!session_) {
    return false;
  }
  // Escape is tested before the selection count, so it is taken as handled even when nothing is
  // selected.
  if (key == Qt::Key_Escape) {
    clearSelection();
    return true;
  }
  // Without a selection the remaining keys are reported as not handled.
  if (selectedCount() == 0) {
    return false;
  }
  // Either Ctrl or Meta is enough, and further modifiers are not looked at, so Ctrl+Shift+C copies
  // as well.
  const bool command = (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  if (command && key == Qt::Key_C) {
    copySelectedBlocks();
    return true;
  }
  if (command && key == Qt::Key_X) {
    // Copying has to come first, because deleting empties the selection that the copy reads.
    copySelectedBlocks();
    deleteSelectedBlocks();
    return true;
  }
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    deleteSelectedBlocks();
    return true;
  }
  return false;
}

void KnowledgeEditorModel::deleteFromMenu(const QString& blockId) {
  if (!session_) {
    return;
  }
  const std::optional<BlockPath> path = session_->findPath(blockId);
  // The selection holds top-level indices, so the menu of a nested block, inside a toggle or a
  // column, removes just that block even while top-level blocks are selected.
  if (path && path->isTopLevel() && selectedCount() > 0) {
    deleteSelectedBlocks();
    return;
  }
  removeBlock(blockId);
}

void KnowledgeEditorModel::insertEmptyBelow(const QString& blockId) {
  if (!session_) {
    return;
  }
  const std::optional<BlockPath> path = session_->findPath(blockId);
  // A top-level block is addressed by its index, a nested one by its id so that the new block
  // lands beside it in the same parent. An id that is not found inserts nothing.
  if (path && path->isTopLevel()) {
    session_->insertEmptyBlockBelow(path->rootIndex);
  } else if (path) {
    session_->insertSiblingBelow(blockId);
  }
  scheduleFrame();
  refresh();
}

void KnowledgeEditorModel::rangeStart(int rootIndex) {
  // The index comes from the view and may be stale, so it is checked against the present document.
  if (!session_ || rootIndex < 0 || rootIndex >= session_->document().blocks().size()) {
    return;
  }
  const QSet<int> selected = range_.holdStart(rootIndex);
  // A new range belongs to the row that began it until holdRangePointer claims it for the page.
  pageHoldsRange_ = false;
  session_->editorFocusNode().requestFocus();
  setSelection(selected);
  Q_EMIT rangeChanged();
}

void KnowledgeEditorModel::rangeMove(QPointF point) {
  if (!session_) {
    return;
  }
  // The gesture gets the block index for the finger's y and answers with the range to select. No
  // answer leaves the selection as it is, and an unchanged range costs no refresh.
  const std::optional<QSet<int>> range =
      range_.follow(EditorSelection::blockIndexAtLocalY(topLevelBoxes(), point.y()));
  if (range && *range != session_->selectedIndices()) {
    setSelection(*range);
  }
}

void KnowledgeEditorModel::rangeEnd() {
  // Once the page holds the pointer, the row's own end is ignored, for instance when the row
  // scrolls away under the finger; the range then lives on until the page calls pointerUp.
  if (!pageHoldsRange_) {
    pointerUp();
  }
}

// Only arms the gesture. No block is selected and no signal sent until handleDragUpdate reports
// the step as promoted.
void KnowledgeEditorModel::handleDragStart(const QString& blockId, QPointF point) {
  if (session_) {
    range_.handleStart(blockId, point);
    pageHoldsRange_ = false;
  }
}

bool KnowledgeEditorModel::handleDragUpdate(const QString& blockId, QPointF point) {
  if (!session_) {
    return false;
  }
  const std::optional<BlockPath> path = session_->findPath(blockId);
  // Block ranges run over top-level blocks, so a nested block, or one that is gone, is passed
  // without an index.
  const std::optional<int> topLevel =
      path && path->isTopLevel() ? std::optional<int>(path->rootIndex) : std::nullopt;
  const TouchRangeGesture::HandleStep step = range_.handleMove(
      blockId, topLevel, point, EditorSelection::blockIndexAtLocalY(topLevelBoxes(), point.y()));
  // The promoted step is the one where dragging text turns into selecting blocks, so focus and
  // signal are dealt with here and not on each movement.
  if (step.promoted) {
    // The text selection gives way to the block range.
    session_->collapseTextSelectionForBlock(blockId);
    session_->editorFocusNode().requestFocus();
    Q_EMIT rangeChanged();
  }
  if (step.range && *step.range != session_->selectedIndices()) {
    setSelection(*step.range);
  }
  return range_.isRanging();
}

void KnowledgeEditorModel::handleDragEnd() {
  if (!pageHoldsRange_) {
    pointerUp();
  }
}

// Ends the following but not the selection. It may be called with no range running: the flag is
// cleared and no signal is sent.
void KnowledgeEditorModel::pointerUp() {
  const bool was = range_.isRanging();
  range_.end();
  pageHoldsRange_ = false;
  if (was) {
    Q_EMIT rangeChanged();
  }
}

// Called with the block whose field changed. The rule compares its focus and selection ends with
// the block remembered in textSelectionBlock_, and decides which block to remember next and
// whether the text selection replaces the block selection. In that case the marquee and any live
// range end too.
void KnowledgeEditorModel::trackTextSelection(const QString& blockId) {
  const BlockTextEditingController* controller = session_ ? session_->blocks().controller(blockId) : nullptr;
  if (controller == nullptr) {
    return;
  }
  const TextEditingValue& value = controller->value();
  const EditorSelection::TextSelectionTrack track = EditorSelection::trackTextSelection(
      textSelectionBlock_, blockId, session_->blocks().isFocused(blockId), value.selectionBase,
      value.selectionExtent, !session_->selectedIndices().isEmpty());
  textSelectionBlock_ = track.tracked;
  if (track.endsBlockSelection) {
    session_->setSelectedIndices({});
    marquee_.reset();
    pointerUp();
    // The field is in the middle of reporting its change; the rows follow once it is done.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
  }
}

void KnowledgeEditorModel::runRibbonCommand(const QString& action, int value) {
  if (!session_) {
    return;
  }
  // The value is a plain int from the view and is checked before the cast. The upper bounds are
  // enumerators, so a value placed after quote or databaseBoard in its enum would be refused here
  // until the bound is moved.
  if (action == u"type"_s && value >= 0 && value <= int(TextBlockType::quote)) {
    session_->changeCurrentBlockType(TextBlockType(value));
  } else if (action == u"insert"_s && value >= 0 && value <= int(InsertBlockType::databaseBoard)) {
    session_->insertBlockAtEnd(InsertBlockType(value));
  } else if (action == u"pageTitle"_s) {
    session_->showPageTitleFromSlash();
  }
  scheduleFrame();
  refresh();
}

// ---------------------------------------------------------------------------------------------------

void KnowledgeEditorModel::startBlockDrag(const QString& blockId) {
  if (!session_) {
    return;
  }
  const std::optional<BlockPath> path = session_->findPath(blockId);
  if (!path) {
    return;
  }
  // Dragging an unselected top-level block drops the selection so that the block moves alone. With
  // blocks 1 and 2 selected, dragging 2 keeps both selected and dropBlock hands the pair on, while
  // dragging 5 clears them.
  if (path->isTopLevel() && !session_->selectedIndices().contains(path->rootIndex) && selectedCount() > 0) {
    setSelection({});
  }
  draggingKey_ = blockId;
  // The path is taken once, at the start; dragHover and dropBlock do nothing with a target unless
  // it is set.
  draggingPath_ = path;
  Q_EMIT dragChanged();
}

// Tries three targets in turn: the empty body of an open toggle, a row nested in a toggle or
// column, then a top-level block with its side edges. At most one of slot and edge is set, and
// neither when the rules refuse the place.
void KnowledgeEditorModel::dragHover(QPointF point, double x, double columnWidth) {
  if (!session_ || !draggingPath_) {
    return;
  }
  const EditorDocument& document = session_->document();
  const QSet<int>& selection = session_->selectedIndices();
  const qsizetype count = document.blocks().size();
  std::optional<BlockPath> slot;
  std::optional<BlockPath> edge;
  QRectF indicator;
  QRectF edgeRect;
  bool left = false;
  // A nested row under the pointer wins over its top-level block.
  const auto nested = nestedRowAt(point, x);
  const std::optional<BlockPath> nestedPath =
      nested ? session_->findPath(nested->first.block->id) : std::nullopt;
  const auto lineFor = [&](const RowBox& box, double y) {
    // A negative lineLeft starts the line at 0 and a negative width runs it to the column's right
    // side. A row with left 300, width 200 and lineLeft 324 gets a line from 324 to 500, so 176
    // wide.
    const double lineLeft = std::max(0.0, box.lineLeft);
    const double right = box.width < 0 ? columnWidth : box.left + box.width;
    return QRectF(lineLeft, y - kDropIndicatorHeight / 2, std::max(0.0, right - lineLeft),
                  kDropIndicatorHeight);
  };
  if (nested && nested->first.kind == EditorRowKind::toggleEmpty && nestedPath) {
    // The body of an open toggle without children takes a block as its first child.
    const BlockPath first(nestedPath->rootIndex, {BlockStep{0, 0}});
    if (EditorDrop::isValidDrop(document, draggingPath_, first)) {
      slot = first;
      indicator = lineFor(nested->second, nested->second.y);
    }
  } else if (nestedPath && !nestedPath->isTopLevel()) {
    const RowBox box = nested->second;
    const bool lower = point.y() >= box.y + box.height / 2;
    // The rules may return the row's own path, meaning before it, or another slot; the line is
    // drawn at the row's top in the first case and at its bottom in the second.
    slot = EditorDrop::hoverSlotForNestedRow(document, draggingPath_, *nestedPath, lower);
    if (slot) {
      indicator = lineFor(box, *slot == *nestedPath ? box.y : box.y + box.height);
    }
  } else {
    const RowBoxes boxes = topLevelBoxes();
    const std::optional<int> index = EditorSelection::blockIndexAtLocalY(boxes, point.y());
    if (index && boxes[*index]) {
      const QRectF box = *boxes[*index];
      const bool onEdge = x < kColumnEdgeWidth || x > columnWidth - kColumnEdgeWidth;
      // Near a side, a place where no column may be made falls through to the ordinary slot above
      // or below the block.
      if (onEdge && EditorDrop::showsColumnEdges(document, draggingPath_, selection, *index)) {
        edge = BlockPath(*index);
        left = x < kColumnEdgeWidth;
        edgeRect =
            QRectF(left ? 0 : columnWidth - kColumnEdgeWidth, box.top(), kColumnEdgeWidth, box.height());
      } else {
        const bool lower = point.y() >= box.center().y();
        if (const auto top = EditorDrop::hoverSlotForRow(draggingPath_, selection, count, *index, lower)) {
          slot = BlockPath(*top);
          // A slot equal to the hovered index inserts before that block. Hovering the lower half
          // of block 3, a slot of 4 puts the line at the bottom of block 3.
          const double y = *top == *index ? box.top() : box.bottom();
          // The joined top-level box has no real x, so the start of the line comes from the
          // block's own row, stored under the block's id. The width of this box stays negative, so
          // the line reaches the right side.
          const auto own = rowBoxes_.constFind(document.blocks()[*index]->id);
          RowBox line;
          line.lineLeft = own != rowBoxes_.constEnd() ? own->lineLeft : -1;
          indicator = lineFor(line, y);
        }
      }
    }
  }
  // Pointer movements come often, so the signal is sent only when something shown or targeted has
  // changed. The stored values are also what dropBlock acts on, which keeps the drop in step with
  // the line on screen.
  if (slot != dropSlot_ || edge != edgeTargetPath_ || indicator != dropIndicator_ ||
      edgeRect != edgeTarget_ || left != edgeLeft_) {
    dropSlot_ = slot;
    edgeTargetPath_ = edge;
    dropIndicator_ = indicator;
    edgeTarget_ = edgeRect;
    edgeLeft_ = left;
    Q_EMIT dragChanged();
  }
}

std::optional<std::pair<EditorRow, KnowledgeEditorModel::RowBox>> KnowledgeEditorModel::nestedRowAt(
    QPointF point, double x) const {
  // Rows inside columns lie side by side; the innermost row under the point wins.
  std::optional<std::pair<EditorRow, RowBox>> found;
  for (const EditorRow& row : rows_.rows()) {
    const auto box = rowBoxes_.constFind(row.key);
    if (!row.nested || box == rowBoxes_.constEnd() || point.y() < box->y ||
        point.y() >= box->y + box->height || !box->containsX(x)) {
      continue;
    }
    // A column container row is only a fallback: the first one hit is kept while the search goes
    // on, and the first other row under the point replaces it and ends the search.
    if (!found || row.kind != EditorRowKind::columns) {
      found = std::pair{row, *box};
    }
    if (row.kind != EditorRowKind::columns) {
      break;
    }
  }
  return found;
}

// Expects a session. An outcome without a document leaves the page unchanged, though it may still
// clear the selection.
void KnowledgeEditorModel::applyDrop(const EditorDrop::DropOutcome& outcome) {
  if (outcome.clearsSelection) {
    session_->setSelectedIndices({});
  }
  if (outcome.document) {
    session_->applyStructuralDocument(*outcome.document);
    scheduleFrame();
  }
  refresh();
}

void KnowledgeEditorModel::dropBlock() {
  if (!session_ || !draggingPath_) {
    clearDrag();
    return;
  }
  // The targets are copied before clearDrag resets them. Clearing first also means the drag is
  // already over for the view when the document changes.
  const BlockPath from = *draggingPath_;
  const std::optional<BlockPath> slot = dropSlot_;
  const std::optional<BlockPath> edge = edgeTargetPath_;
  const bool left = edgeLeft_;
  clearDrag();
  if (edge) {
    applyDrop(EditorDrop::createColumnAt(session_->document(), from, *edge, left));
  } else if (slot) {
    applyDrop(EditorDrop::moveBlock(session_->document(), from, *slot, session_->selectedIndices()));
  }
}

void KnowledgeEditorModel::cancelBlockDrag() {
  clearDrag();
}

void KnowledgeEditorModel::clearDrag() {
  // Without a drag under way nothing is announced. edgeLeft_ keeps its last value, which has a
  // meaning only while an edge target is set.
  const bool was = draggingPath_.has_value() || !draggingKey_.isEmpty();
  draggingKey_.clear();
  draggingPath_.reset();
  dropSlot_.reset();
  edgeTargetPath_.reset();
  dropIndicator_ = {};
  edgeTarget_ = {};
  if (was) {
    Q_EMIT dragChanged();
  }
}

// ---------------------------------------------------------------------------------------------------

QVariantList KnowledgeEditorModel::columnDragRatios() const {
  QVariantList out;
  for (const double ratio : columnDrag_.ratios()) {
    out.append(ratio);
  }
  return out;
}

void KnowledgeEditorModel::startColumnDrag(const QString& containerId, int gutter) {
  const std::optional<BlockPath> path = session_ ? session_->findPath(containerId) : std::nullopt;
  const auto* container =
      path ? blockAs<ColumnContainerBlock>(BlockTree::blockAt(session_->document(), *path)) : nullptr;
  if (container == nullptr) {
    return;
  }
  QList<double> ratios;
  for (const ColumnPtr& column : container->columns) {
    ratios.append(column->widthRatio);
  }
  columnDrag_.start(ratios, gutter);
  // The gesture can decline to start, for instance for a gutter it does not accept; no container
  // is then shown as being dragged.
  columnDragId_ = columnDrag_.active() ? containerId : QString();
  Q_EMIT columnDragChanged();
}

void KnowledgeEditorModel::moveColumnDrag(double dx, double width) {
  if (!columnDrag_.active()) {
    return;
  }
  // The ratios before the movement are copied for comparison, so a movement that changes nothing
  // sends no signal.
  const QList<double> before = columnDrag_.ratios();
  if (columnDrag_.move(dx, width) != before) {
    Q_EMIT columnDragChanged();
  }
}

void KnowledgeEditorModel::endColumnDrag() {
  const QString id = columnDragId_;
  const std::optional<QList<double>> ratios = columnDrag_.end();
  // If the drag yields no ratios, no path is looked up and container stays null, so the check
  // below also guards the reading of ratios.
  const std::optional<BlockPath> path = session_ && ratios ? session_->findPath(id) : std::nullopt;
  const auto* container =
      path ? blockAs<ColumnContainerBlock>(BlockTree::blockAt(session_->document(), *path)) : nullptr;
  // The page may have changed under the drag (an undo, another device): only the same columns take it.
  if (container != nullptr && container->columns.size() == ratios->size()) {
    ColumnList columns;
    // Only widthRatio changes; the columns' contents are taken from the present document, so edits
    // made during the drag are kept.
    for (qsizetype i = 0; i < container->columns.size(); ++i) {
      columns.append(edited(*container->columns[i], [&](LayoutColumn& c) { c.widthRatio = (*ratios)[i]; }));
    }
    replaceBlockFromView(edited(*container, [&](ColumnContainerBlock& b) { b.columns = columns; }), false);
  }
  // Runs even when the ratios were not taken, so the view always leaves its live ratios and shows
  // those of the document.
  columnDragId_.clear();
  Q_EMIT columnDragChanged();
}

// ---------------------------------------------------------------------------------------------------

QVariantList KnowledgeEditorModel::findHighlightFor(const QString& blockId, int /*revision*/) const {
  const std::optional<FindHighlight> highlight = find_.highlightFor(blockId);
  if (!highlight) {
    return {};
  }
  return {highlight->query, highlight->activeOrdinal};
}

EditorDocument KnowledgeEditorModel::displayedDocument() const {
  // Works on a copy: toggles opened by find are expanded only for display, and the session's
  // document keeps their real state. Ids that no longer exist or no longer name a toggle are
  // passed over.
  EditorDocument shown = session_->document();
  for (const QString& id : findRevealed_) {
    const std::optional<BlockPath> path = BlockTree::pathOf(shown, id);
    const BlockPtr block = path ? BlockTree::blockAt(shown, *path) : nullptr;
    if (const auto* toggle = blockAs<ToggleBlock>(block)) {
      shown = BlockTree::replaceAt(shown, *path, edited(*toggle, [](ToggleBlock& t) { t.expanded = true; }));
    }
  }
  return shown;
}

void KnowledgeEditorModel::syncFind() {
  if (!session_ || !find_.isOpen()) {
    return;
  }
  const EditorDocument& document = session_->document();
  // The title is searched only while the page shows it, and its text comes from the title field's
  // controller.
  const std::optional<QString> title =
      document.showTitle() ? std::optional<QString>(session_->titleController().logicalText()) : std::nullopt;
  find_.setSources(EditorFind::findSources(document, title));
}

void KnowledgeEditorModel::onFindChanged() {
  // Raised before any signal, so bindings that run again on findChanged already read the new
  // number.
  ++findRevision_;
  if (!session_) {
    Q_EMIT findChanged();
    return;
  }
  if (!find_.isOpen()) {
    // Forgetting the last reveal lets the next opening scroll to its match again. Toggles that
    // find had opened fold back, which needs a refresh only if there were some.
    lastRevealed_ = -1;
    const bool hadReveals = !findRevealed_.isEmpty();
    findRevealed_.clear();
    if (hadReveals) {
      refresh();
    }
  } else if (find_.sources().isEmpty()) {
    // Opened: the page's texts come in now; that recompute calls back here.
    syncFind();
  }
  // The fields that are editable paint their matches themselves.
  auto paint = [this](const QString& id, BlockTextEditingController* controller) {
    if (controller != nullptr) {
      // The highlight is passed on even when it is empty, so the same call that paints matches
      // also takes old ones away.
      controller->setFindHighlight(find_.highlightFor(id));
    }
  };
  paint(kPageTitleFindSourceId, &session_->titleController());
  if (const std::optional<QString>& live = session_->liveBlockId()) {
    paint(*live, session_->blocks().controller(*live));
  }
  for (const EditorFindSource& source : find_.sources()) {
    // The title and the live block were painted above. With no live block the comparison is true
    // for every id, so no source is left out.
    if (source.id != kPageTitleFindSourceId && source.id != session_->liveBlockId()) {
      paint(source.id, session_->blocks().controller(source.id));
    }
  }
  if (!find_.isOpen()) {
    // Closing leaves no source to walk; the fields still showing matches are the live one and the
    // toggle titles, whose controllers the rows hold.
    for (const BlockPtr& block : session_->document().blocks()) {
      if (block->kind() == BlockKind::toggle) {
        paint(block->id, session_->blocks().controller(block->id));
      }
    }
  }
  Q_EMIT findChanged();
  const std::optional<EditorFindMatch> current = find_.currentMatch();
  // A find change that keeps the same reveal revision, such as texts recomputed after an edit,
  // does not scroll the page again.
  if (!find_.isOpen() || !current || find_.revealRevision() == lastRevealed_) {
    return;
  }
  // Recorded before the refresh and the signal, so a nested call finds this reveal already dealt
  // with.
  lastRevealed_ = find_.revealRevision();
  if (const std::optional<QString> toggle =
          EditorFind::toggleHiding(session_->document(), current->sourceId)) {
    if (!findRevealed_.contains(*toggle)) {
      // A match inside a closed toggle has no row to scroll to. The toggle is marked as opened by
      // find and the rows refreshed before revealFindMatch is sent.
      findRevealed_.insert(*toggle);
      refresh();
    }
  }
  Q_EMIT revealFindMatch(current->sourceId);
}

}  // namespace quelta

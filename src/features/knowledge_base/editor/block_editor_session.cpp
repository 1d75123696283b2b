/*
 * Runs the block editor of one open page: it holds the current document, swaps in an edited copy
 * on each change and hands that out with a rising revision number. Typing goes through
 * emitTextEdit, which leaves the history step to a timer, while structural edits go through
 * emitAsOwnStep, which closes pending typing and forms an undo step at once. Text fields are
 * controllers keyed by block id. Work that needs those fields built is queued with afterFrame and
 * run by runFrame. Content and titles from outside enter through receiveContent and receiveTitle,
 * which drop repeats.
 */
#include "features/knowledge_base/editor/block_editor_session.h"

#include "core/attachments/image_ingest.h"
#include "core/logging/logger.h"
#include "features/knowledge_base/editor/editor_shortcuts.h"
#include "features/knowledge_base/models/block_factory.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "shared/widgets/view_utils.h"

#include <QBuffer>
#include <QImageReader>
#include <QSize>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

const Logger& logger() {
  static const Logger instance(u"BlockEditorSession"_s);
  return instance;
}

// An already parsed document is used as it is; otherwise the stored text is read, and a failure
// gives an empty page instead of an error.
EditorDocument parseContent(const PageContent& content) {
  if (content.document()) {
    return *content.document();
  }
  auto parsed = content.read();
  if (parsed) {
    return *std::move(parsed);
  }
  // The page shows it read-only and its stored text stays as it is (see PageContent::isUnreadable).
  logger().warning(u"Page content cannot be read; the editor opens an empty page: "_s +
                   parsed.error().message());
  return *BlockSerializer::deserialize(QString());
}

// The image as PNG, encoded on a worker thread; empty when it cannot be encoded.
QCoro::Task<QByteArray> encodePngInBackground(QImage image) {
  // The lambda owns the image, so the worker does not depend on the lifetime of the caller's
  // variables.
  co_return co_await QtConcurrent::run([image = std::move(image)] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may already have written part of the data, so its result decides and not
    // whether the buffer is empty.
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
  });
}

// Encoded image bytes of another kind than the store keeps, as PNG, decoded and encoded on a worker
// thread; empty when they cannot be decoded or encoded.
QCoro::Task<QByteArray> transcodePngInBackground(QByteArray encoded) {
  co_return co_await QtConcurrent::run([encoded = std::move(encoded)] {
    const QImage image = QImage::fromData(encoded);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return !image.isNull() && image.save(&buffer, "PNG") ? bytes : QByteArray();
  });
}

// The size an encoded image declares in its header, read without decoding it; invalid when unreadable.
QSize declaredImageSize(const QByteArray& encoded) {
  // QBuffer needs a mutable byte array; this copy shares its data with the argument until someone
  // writes.
  QByteArray data = encoded;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return reader.size();
}

std::shared_ptr<const TextBlock> emptyParagraph() {
  return std::make_shared<const TextBlock>(QString());
}

// Lower case and with the dot, because copiedImageFileBytes compares the lower-cased text from the
// last dot on.
const QStringList& acceptedImageExtensions() {
  static const QStringList extensions{u".png"_s, u".jpg"_s, u".jpeg"_s, u".gif"_s, u".webp"_s, u".bmp"_s};
  return extensions;
}

// Whether a block is drawn: nothing inside a collapsed toggle is.
bool isShown(const EditorDocument& document, const BlockPath& path) {
  if (path.rootIndex < 0 || path.rootIndex >= document.blocks().size()) {
    return false;
  }
  BlockPtr current = document.blocks()[path.rootIndex];
  for (const BlockStep& step : path.descents) {
    // The test comes before each descent, so a collapsed toggle still counts as shown itself and
    // only what lies inside it does not.
    if (const auto* toggle = blockAs<ToggleBlock>(current); toggle != nullptr && !toggle->expanded) {
      return false;
    }
    const QList<BlockList> lists = childListsOf(current);
    // A path that no longer fits the document counts as not shown.
    if (step.childListIndex >= lists.size() || step.index >= lists[step.childListIndex].size()) {
      return false;
    }
    current = lists[step.childListIndex][step.index];
  }
  return true;
}

}  // namespace

// The given sequence and title are remembered as already received, so getting the same ones again
// changes nothing. The document is completed with a trailing text block before any other step
// reads it.
BlockEditorSession::BlockEditorSession(const PageContent& content, const QString& title, QString pageId,
                                       const AppLocalizations& l10n,
                                       std::unique_ptr<EditorTimer> historyTimer,
                                       std::shared_ptr<const Clock> clock)
    : pageId_(std::move(pageId)),
      l10n_(l10n),
      clock_(std::move(clock)),
      document_(BlockMutations::ensureTrailingTextBlock(parseContent(content))),
      historyTimer_(historyTimer ? std::move(historyTimer) : std::make_unique<QtEditorTimer>()),
      lastReceivedSequence_(content.sequence()),
      lastReceivedTitle_(title) {
  liveFocusNode_ = std::make_unique<EditorFocusNode>(focus_, u"live-block-field"_s, true);
  titleFocusNode_ = std::make_unique<EditorFocusNode>(focus_, u"KnowledgeBlockEditorTitle"_s);
  editorFocusNode_ = std::make_unique<EditorFocusNode>(focus_, u"KnowledgeBlockEditor"_s);
  externalFocusNode_ = std::make_unique<EditorFocusNode>(focus_, u"page"_s);
  // Focus on the page around the blocks is passed on to the last text line.
  externalFocusNode_->onFocusGained = [this] { focusTrailingLine(); };
  ensureLiveBlock();
  titleController_ = std::make_unique<BlockTextEditingController>(title);
  titleController_->onBackspaceAtStart = [this] { onTitleBackspaceAtStart(); };
  // Connected only after the controller got its title, so opening a page does not report a title
  // change.
  QObject::connect(titleController_.get(), &TextEditingController::changed, titleController_.get(),
                   [this] { onTitleControllerChanged(); });
  // The second callback looks up onBlockControllerChanged when it runs, so the owner may set it
  // after construction.
  blocks_ = std::make_unique<EditorBlockControllers>(
      focus_, [this](const QString& id) { onBlockFocusGained(id); },
      [this](const QString& id) {
        if (onBlockControllerChanged) {
          onBlockControllerChanged(id);
        }
      });
  // The opening document is the base that the first undo returns to.
  history_.seed(document_);
}

BlockEditorSession::~BlockEditorSession() {
  // No history step is pushed after the editor went.
  historyTimer_->cancel();
  // The handler captures this session, so it is cut off before the members go.
  QObject::disconnect(titleController_.get(), nullptr, titleController_.get(), nullptr);
  blocks_->dispose();
  // Queued work captures this session too and must not run any more.
  afterFrame_.clear();
}

// ---------------------------------------------------------------------------------------------------
// Frame, content in and out

void BlockEditorSession::afterFrame(std::function<void()> work) {
  // Queued before the request, so an owner that runs the frame at once already finds the work.
  afterFrame_.append(std::move(work));
  if (onFrameRequested) {
    onFrameRequested();
  }
}

void BlockEditorSession::runFrame() {
  // The build: the live block's field and every top-level toggle title are editable.
  const std::optional<BlockPath> livePath = liveBlockId_ ? findPath(*liveBlockId_) : std::nullopt;
  if (livePath && isShown(document_, *livePath) &&
      blockAs<TextBlock>(BlockTree::blockAt(document_, *livePath)) != nullptr) {
    // Called for its effect: it creates or refreshes the controller, which work queued by
    // activateAt then looks up by id.
    textControllerFor(*liveBlockId_);
  } else if (liveFocusNode_->hasFocus()) {
    // The field that held the focus is no longer drawn.
    focus_.focus(nullptr);
  }
  // A title whose controller already runs the toggle's handlers is left alone: building them again for
  // every toggle on every frame costs a large page more than the edit that asked for the frame.
  for (const BlockPtr& block : document_.blocks()) {
    const auto* toggle = blockAs<ToggleBlock>(block);
    if (toggle != nullptr && !blocks_->holds(toggle->id, EditorBlockControllers::Handlers::toggleTitle)) {
      obtainToggleTitle(*toggle);
    }
  }
  // The queue is emptied before it runs. Work queued by a running item waits for the next frame,
  // and the list being walked does not change.
  const QList<std::function<void()>> work = std::exchange(afterFrame_, {});
  for (const auto& run : work) {
    run();
  }
}

void BlockEditorSession::handOut() {
  // Raised before the callback, so each handed-out document has a number of its own.
  ++revision_;
  if (onContentChanged) {
    onContentChanged(document_, revision_);
  }
}

void BlockEditorSession::emitText() {
  // The lambda reads document_ when the timer fires, so the step holds everything typed until
  // then, not just the keystroke that started it.
  historyTimer_->start(kHistoryDelay, [this] { history_.push(document_); });
  handOut();
}

void BlockEditorSession::emitTextEdit(const BlockPath& path, const BlockPtr& block) {
  // The page before the last keystroke is by now usually held by nobody (its readers have moved on to the
  // next one): its top-level list's memory takes this keystroke's list.
  BlockList storage;
  if (pageBeforeKeystroke_) {
    storage = EditorDocument::releaseStorage(std::move(*pageBeforeKeystroke_));
    pageBeforeKeystroke_.reset();
  }
  // Set only around emitText, so code called from the hand-out can tell that a single top-level
  // block changed and which one it was.
  localEdit_.emplace(document_, path.rootIndex);
  document_ = BlockTree::replaceAt(document_, path, block, std::move(storage));
  emitText();
  // The replaced page is kept for the next keystroke, which may reuse its list memory.
  pageBeforeKeystroke_ = std::move(localEdit_->before);
  localEdit_.reset();
}

void BlockEditorSession::emitAsOwnStep(const EditorDocument& before) {
  // Typing not yet pushed is part of `before` and becomes a step of its own.
  historyTimer_->cancel();
  history_.push(before);
  // Both ends of the edit are pushed, so one undo leads from the new document back to `before`.
  history_.push(document_);
  history_.clearRedo();
  handOut();
}

void BlockEditorSession::setDocument(const EditorDocument& next) {
  document_ = next;
  // The new document may lack the block that held the live field.
  ensureLiveBlock();
}

void BlockEditorSession::structural(const EditorDocument& next) {
  // Copied first, because setDocument overwrites the only other reference to the old state.
  const EditorDocument before = document_;
  setDocument(next);
  emitAsOwnStep(before);
}

void BlockEditorSession::applyStructuralDocument(const EditorDocument& next) {
  // The new document may hold texts that its fields have not seen, so the controllers are marked
  // now and matched to it after the frame.
  blocks_->markUnmirrored();
  structural(next);
  afterFrame([this] { reconcileControllers(); });
}

// A live block that still exists is kept, also a nested one, as findPath searches the whole tree.
// Otherwise the last top-level text block takes over; if there is none, the old id stays.
void BlockEditorSession::ensureLiveBlock() {
  if (liveBlockId_ && findPath(*liveBlockId_)) {
    return;
  }
  const BlockList& blocks = document_.blocks();
  for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
    if (blocks[i]->kind() == BlockKind::text) {
      liveBlockId_ = blocks[i]->id;
      return;
    }
  }
}

std::optional<BlockPath> BlockEditorSession::findPath(const QString& blockId) const {
  // Typing asks for the same block again and again; its last path is checked before the tree is searched.
  if (lastPath_ && lastPathId_ == blockId) {
    const BlockPtr there = BlockTree::blockAt(document_, *lastPath_);
    // The document may have changed since the path was stored, so it counts only if the block
    // found there still has the id.
    if (there && there->id == blockId) {
      return lastPath_;
    }
  }
  std::optional<BlockPath> path = BlockTree::pathOf(document_, blockId);
  if (path) {
    lastPathId_ = blockId;
    lastPath_ = path;
  }
  return path;
}

// Searches the top level only, so a nested block gives -1. Callers rely on this to tell that there
// is no row index for it.
int BlockEditorSession::indexOfBlock(const QString& blockId) const {
  const BlockList& blocks = document_.blocks();
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    if (blocks[i]->id == blockId) {
      return int(i);
    }
  }
  return -1;
}

bool BlockEditorSession::ownsBlockFocus(const EditorFocusNode* node) const {
  // The title, page and editor nodes do not count as block focus.
  return node != nullptr && (node == liveFocusNode_.get() || blocks_->ownsFocusNode(node));
}

void BlockEditorSession::receiveContent(const PageContent& content) {
  // Any of the editor's own hand-outs, also a late one, is an echo: adopting it would undo typing.
  if (content.editorRevision() || content.sequence() == lastReceivedSequence_) {
    return;
  }
  // The session's own hand-outs return above and so leave this number alone.
  lastReceivedSequence_ = content.sequence();
  adopt(parseContent(content));
}

// Replaces the document without handing anything out or pushing a history step, so outside content
// does not go back to its sender as an edit.
void BlockEditorSession::adopt(const EditorDocument& document) {
  blocks_->markUnmirrored();
  document_ = BlockMutations::ensureTrailingTextBlock(document);
  ensureLiveBlock();
  afterFrame([this] {
    blocks_->reconcile(document_.blocks(), true);
    blocks_->disposeStale(document_.blocks());
  });
}

void BlockEditorSession::receiveTitle(const QString& title) {
  if (title == lastReceivedTitle_) {
    return;
  }
  // Remembered even when the field keeps its own text below, so the same title is not considered
  // again once the focus leaves.
  lastReceivedTitle_ = title;
  if (titleFocusNode_->hasFocus() || titleController_->logicalText() == title) {
    return;
  }
  // The page's own title is not reported back to it.
  titleFromDocument_ = true;
  // The flag makes onTitleControllerChanged return at once if this call triggers it.
  titleController_->setLogical(title);
  titleFromDocument_ = false;
}

// ---------------------------------------------------------------------------------------------------
// Controllers and focus

BlockTextEditingController* BlockEditorSession::textControllerFor(const QString& blockId) {
  const std::optional<BlockPath> path = findPath(blockId);
  const auto* block = path ? blockAs<TextBlock>(BlockTree::blockAt(document_, *path)) : nullptr;
  if (block == nullptr) {
    return nullptr;
  }
  // The handlers capture the id and not the block or its path, because both can be replaced before
  // a handler runs; each one looks the block up again.
  return blocks_->obtain(
      blockId, block->text, [this, blockId] { mergeWithPrevious(blockId); },
      [this, blockId](const QString& text) { handleNewline(blockId, text); },
      [this, blockId](const QString& text, const TextMarks& marks) { setTextOf(blockId, text, marks); },
      block->marks);
}

BlockTextEditingController* BlockEditorSession::toggleTitleControllerFor(const QString& toggleId) {
  const std::optional<BlockPath> path = findPath(toggleId);
  const auto* toggle = path ? blockAs<ToggleBlock>(BlockTree::blockAt(document_, *path)) : nullptr;
  return toggle == nullptr ? nullptr : obtainToggleTitle(*toggle);
}

BlockTextEditingController* BlockEditorSession::obtainToggleTitle(const ToggleBlock& toggle) {
  // Copied because the handlers outlive the reference, which points into a document that the next
  // edit replaces.
  const QString toggleId = toggle.id;
  // In a title, Backspace at the start dissolves the toggle and a line break moves on to a new
  // first child. Titles carry no marks, so the ones passed in are ignored.
  return blocks_->obtain(
      toggleId, toggle.title, [this, toggleId] { untoggle(toggleId); },
      [this, toggleId](const QString&) { enterFromToggleTitle(toggleId); },
      [this, toggleId](const QString& text, const TextMarks&) { setToggleTitle(toggleId, text); }, {},
      EditorBlockControllers::Handlers::toggleTitle);
}

void BlockEditorSession::onBlockFocusGained(const QString& blockId) {
  const int index = indexOfBlock(blockId);
  // A nested block has no row index, so focusing it leaves the current row and the selection
  // unchanged.
  if (index == -1 || index == currentIndex_) {
    return;
  }
  afterFrame([this, blockId] {
    // The index is read again, since blocks may have moved or gone before the queued work runs.
    const int now = indexOfBlock(blockId);
    if (now == -1) {
      return;
    }
    selectedIndices_.clear();
    currentIndex_ = now;
  });
}

void BlockEditorSession::activateBlock(const QString& blockId, int caret) {
  activateAt(blockId, caret, indexOfBlock(blockId));
}

void BlockEditorSession::activateAt(const QString& blockId, int caret, int index) {
  selectedIndices_.clear();
  liveBlockId_ = blockId;
  // An index of -1 stands for a nested block: the current row stays where it was.
  if (index != -1) {
    currentIndex_ = index;
  }
  liveFocusNode_->requestFocus();
  // The caret waits for the frame because a block that has just become live may have no controller
  // yet; runFrame creates it before it runs queued work.
  afterFrame([this, blockId, caret] {
    if (BlockTextEditingController* controller = blocks_->controller(blockId)) {
      controller->setCaret(caret);
    }
  });
}

// Picks the text row whose vertical centre is nearest: a click at y = 70 between centres 50 and
// 100 is 20 and 30 away and takes the upper row. Rows without a measured rectangle are left out.
void BlockEditorSession::selectNearestBlock(QPointF globalPoint) {
  const BlockList& blocks = document_.blocks();
  int winner = -1;
  double best = 0;
  std::optional<QRectF> winnerRect;
  std::optional<QRectF> lastMeasured;
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    if (blocks[i]->kind() != BlockKind::text) {
      continue;
    }
    const std::optional<QRectF> rect = geometry_ ? geometry_->rowRect(int(i)) : std::nullopt;
    if (!rect) {
      continue;
    }
    lastMeasured = rect;
    const double distance = std::abs(globalPoint.y() - rect->center().y());
    // Strictly nearer only: on equal distance the upper row keeps it.
    if (winner == -1 || distance < best) {
      winner = int(i);
      best = distance;
      winnerRect = rect;
    }
  }
  // lastMeasured is set whenever there is a winner, so the first test protects the second. A click
  // below the last measured text row goes to the trailing line.
  if (winner == -1 || globalPoint.y() > lastMeasured->bottom()) {
    focusTrailingLine();
    return;
  }
  const auto* block = blockAs<TextBlock>(blocks[winner]);
  activateBlock(block->id, caretForPoint(winner, *block, globalPoint, *winnerRect));
}

int BlockEditorSession::caretForPoint(int index, const TextBlock& block, QPointF point,
                                      const QRectF& row) const {
  const int length = int(block.text.size());
  if (const std::optional<int> caret = geometry_ ? geometry_->caretForPoint(index, point) : std::nullopt) {
    // Kept within the block's text, whatever the geometry answers.
    return std::clamp(*caret, 0, length);
  }
  // Without a measured caret, the right half of the row means the end of the text and the left
  // half its start.
  return point.x() >= row.center().x() ? length : 0;
}

// Goes to the last top-level text block. An empty one is reused; one with text gets an empty block
// below it, so repeated clicks do not pile up empty lines.
void BlockEditorSession::focusTrailingLine() {
  const BlockList& blocks = document_.blocks();
  for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
    const auto* text = blockAs<TextBlock>(blocks[i]);
    if (text == nullptr) {
      continue;
    }
    if (text->text.isEmpty()) {
      activateBlock(text->id, 0);
    } else {
      selectedIndices_.clear();
      insertEmptyBlockBelow(int(i));
    }
    return;
  }
}

void BlockEditorSession::navigateToNextBlock(int index) {
  const BlockList& blocks = document_.blocks();
  // An index of -1, as passed from the title, starts at the first block.
  for (qsizetype i = std::max(index + 1, 0); i < blocks.size(); ++i) {
    if (blocks[i]->kind() == BlockKind::text) {
      activateBlock(blocks[i]->id, 0);
      return;
    }
  }
}

void BlockEditorSession::navigateToPreviousBlock(int index) {
  const BlockList& blocks = document_.blocks();
  // An index beyond the end is pulled back to the last block. The caret goes to the end of the
  // text, as if the user had moved up into it.
  for (qsizetype i = std::min<qsizetype>(index, blocks.size()) - 1; i >= 0; --i) {
    if (const auto* text = blockAs<TextBlock>(blocks[i])) {
      activateBlock(text->id, int(text->text.size()));
      return;
    }
  }
}

void BlockEditorSession::collapseTextSelectionForBlock(const QString& blockId) {
  if (BlockTextEditingController* controller = blocks_->controller(blockId)) {
    TextEditingValue value = controller->value();
    // The base moves onto the extent, so the caret stays at the end of the selection that the user
    // last moved.
    value.selectionBase = value.selectionExtent;
    controller->setValue(value);
  }
}

// ---------------------------------------------------------------------------------------------------
// Edits of blocks

void BlockEditorSession::setTextOf(const QString& blockId, const QString& text, const TextMarks& marks) {
  const std::optional<BlockPath> path = findPath(blockId);
  const auto* block = path ? blockAs<TextBlock>(BlockTree::blockAt(document_, *path)) : nullptr;
  // Unchanged text and marks leave here, so they cause no history step and no hand-out.
  if (block == nullptr || (block->text == text && block->marks == marks)) {
    return;
  }
  // Only a paragraph turns into a divider; in other text types the three hyphens stay as text.
  if (text == u"---"_s && block->type == TextBlockType::paragraph) {
    convertToDivider(blockId);
    return;
  }
  emitTextEdit(*path, edited(*block, [&](TextBlock& b) {
    b.text = text;
    b.marks = marks;
  }));
}

void BlockEditorSession::handleNewline(const QString& blockId, const QString& text) {
  QString normalized = text;
  // The pair goes first; otherwise "\r\n" would become two line breaks and add an empty line.
  normalized.replace(u"\r\n"_s, u"\n"_s);
  normalized.replace(u'\r', u'\n');
  const qsizetype cut = normalized.indexOf(u'\n');
  if (cut < 0) {
    return;
  }
  // Only the first break splits. "a\r\nb\nc" gives "a" and "b\nc", so later breaks stay in the
  // second part.
  splitTextBlock(blockId, normalized.left(cut), normalized.mid(cut + 1));
}

void BlockEditorSession::splitTextBlock(const QString& blockId, const QString& before, const QString& after) {
  const std::optional<BlockPath> path = findPath(blockId);
  const auto* block = path ? blockAs<TextBlock>(BlockTree::blockAt(document_, *path)) : nullptr;
  if (block == nullptr) {
    return;
  }
  const BlockTextEditingController* controller = blocks_->controller(blockId);
  // The field's marks win over the stored ones, since they belong to the text as it was just
  // typed.
  const TextMarks marks = controller ? controller->marks() : block->marks;
  // The field's text still contains the typed break, so the caret is counted one back to fit the
  // text without it, and never below 0.
  const std::optional<qint64> caret =
      controller ? std::optional<qint64>(std::max(controller->value().selectionBase - 1, 0)) : std::nullopt;
  applyStructuralEdit(BlockMutations::splitText(document_, *path, before, after, marks, caret), blockId);
}

void BlockEditorSession::mergeWithPrevious(const QString& blockId) {
  const std::optional<BlockPath> path = findPath(blockId);
  const auto* block = path ? blockAs<TextBlock>(BlockTree::blockAt(document_, *path)) : nullptr;
  if (block == nullptr) {
    return;
  }
  const BlockTextEditingController* controller = blocks_->controller(blockId);
  const TextMarks marks = controller ? controller->marks() : block->marks;
  if (const std::optional<BlockEdit> edit = BlockMutations::mergeWithPrevious(document_, *path, marks)) {
    applyStructuralEdit(*edit, edit->focusBlockId);
    return;
  }
  // With nothing before it to merge into, the first top-level block joins the page title, provided
  // the title is shown. In other cases Backspace does nothing here.
  if (path->isTopLevel() && path->rootIndex == 0 && document_.showTitle()) {
    // A copy: the block leaves the document.
    const TextBlock first = *block;
    mergeFirstBlockIntoTitle(first);
  }
}

// The edit's document and focus index, emitted as a step of its own.
void BlockEditorSession::applyEditAsOwnStep(const BlockEdit& edit) {
  const EditorDocument before = document_;
  setDocument(edit.document);
  // An edit without a focus index leaves the current row as it was.
  if (edit.focusIndex) {
    currentIndex_ = *edit.focusIndex;
  }
  emitAsOwnStep(before);
}

void BlockEditorSession::applyStructuralEdit(const BlockEdit& edit,
                                             const std::optional<QString>& focusBlockId) {
  applyEditAsOwnStep(edit);
  if (focusBlockId && edit.caret && edit.focusPath) {
    if (const auto* block = blockAs<TextBlock>(BlockTree::blockAt(document_, *edit.focusPath))) {
      if (BlockTextEditingController* controller = blocks_->controller(*focusBlockId)) {
        // A field that already exists still shows the text from before the edit. The document was
        // replaced first, so if the field reports this text back, setTextOf finds nothing changed.
        controller->setLogical(block->text, int(*edit.caret), edit.marks.value_or(block->marks));
      }
    }
  }
  // The removed block's controller can be the very one whose Backspace handler is running, so its
  // disposal waits for the frame.
  if (edit.removedBlockId) {
    afterFrame([this, removed = *edit.removedBlockId] { blocks_->disposeBlock(removed); });
  }
}

void BlockEditorSession::convertToDivider(const QString& blockId) {
  const std::optional<BlockPath> path = findPath(blockId);
  if (!path || blockAs<TextBlock>(BlockTree::blockAt(document_, *path)) == nullptr) {
    return;
  }
  const BlockEdit edit = BlockMutations::convertToDivider(document_, *path);
  applyEditAsOwnStep(edit);
  if (edit.focusBlockId) {
    activateBlock(*edit.focusBlockId, 0);
  }
  // The conversion starts from this block's own text handler, so its controller must live until
  // that handler has returned.
  afterFrame([this, removed = blockId] { blocks_->disposeBlock(removed); });
}

void BlockEditorSession::setToggleTitle(const QString& toggleId, const QString& title) {
  // Finds top-level toggles only; for a nested one nothing is changed.
  const int index = indexOfBlock(toggleId);
  const auto* toggle = index == -1 ? nullptr : blockAs<ToggleBlock>(document_.blocks()[index]);
  if (toggle == nullptr || toggle->title == title) {
    return;
  }
  // Counts as typing, so a run of keystrokes in a title can share one history step.
  emitTextEdit(BlockPath(index), edited(*toggle, [&](ToggleBlock& t) { t.title = title; }));
}

void BlockEditorSession::replaceBlock(const QString& blockId, const BlockPtr& block, bool isTextEdit) {
  const std::optional<BlockPath> path = findPath(blockId);
  if (!path || !block) {
    return;
  }
  // A block view's new block may hold texts that no field has seen.
  blocks_->markUnmirrored();
  if (isTextEdit) {
    emitTextEdit(*path, block);
    return;
  }
  // The block as it already stands closes the typing-like steps before it (a column-edge drag) as one
  // step: the document is kept, so undo goes back to before the first step, not to an equal copy.
  if (BlockTree::blockAt(document_, *path) == block) {
    emitAsOwnStep(document_);
    return;
  }
  structural(BlockTree::replaceAt(document_, *path, block));
}

void BlockEditorSession::removeBlock(const QString& blockId) {
  const std::optional<BlockPath> path = findPath(blockId);
  if (!path) {
    return;
  }
  // The trailing text block is ensured last, because the block taken out may have been that one.
  structural(
      BlockMutations::ensureTrailingTextBlock(BlockTree::normalize(BlockTree::removeAt(document_, *path))));
  afterFrame([this] { reconcileControllers(); });
}

void BlockEditorSession::transformText(const QString& blockId,
                                       const std::function<BlockPtr(const TextBlock&)>& transform) {
  const std::optional<BlockPath> path = findPath(blockId);
  const auto* block = path ? blockAs<TextBlock>(BlockTree::blockAt(document_, *path)) : nullptr;
  if (block == nullptr) {
    return;
  }
  // Always a step of its own, so one undo takes back just this change and not the typing before
  // it.
  structural(BlockTree::replaceAt(document_, *path, transform(*block)));
}

void BlockEditorSession::setTextBlockType(const QString& blockId, TextBlockType type) {
  transformText(blockId,
                [type](const TextBlock& b) { return edited(b, [type](TextBlock& c) { c.type = type; }); });
}

void BlockEditorSession::setChecked(const QString& blockId, bool checked) {
  transformText(blockId, [checked](const TextBlock& b) {
    return edited(b, [checked](TextBlock& c) { c.checked = checked; });
  });
}

void BlockEditorSession::setToggleExpanded(const QString& toggleId, bool expanded) {
  if (const std::optional<BlockPath> path = findPath(toggleId)) {
    setToggleExpandedAt(*path, expanded);
  }
}

void BlockEditorSession::setToggleExpandedAt(const BlockPath& path, bool expanded) {
  const auto* toggle = blockAs<ToggleBlock>(BlockTree::blockAt(document_, path));
  if (toggle == nullptr) {
    return;
  }
  const EditorFocusNode* focused = focus_.primary();
  // Read before the edit, because the frame that follows may clear the focus.
  const bool focusWasInside = focused != nullptr && focused->insideBlockList();
  structural(
      BlockTree::replaceAt(document_, path, edited(*toggle, [&](ToggleBlock& t) { t.expanded = expanded; })));
  if (!focusWasInside) {
    return;
  }
  // The focused field may have been inside what was collapsed; the editor keeps the keys (undo, selection).
  afterFrame([this] {
    // When the live field is hidden by the collapse, runFrame clears the focus before it runs this
    // check, and the editor node then takes it over.
    const EditorFocusNode* now = focus_.primary();
    if (now == nullptr || !now->insideBlockList()) {
      editorFocusNode_->requestFocus();
    }
  });
}

void BlockEditorSession::insertEmptyBlockBelow(int index) {
  if (index < 0 || index >= document_.blocks().size()) {
    return;
  }
  const BlockEdit edit = BlockMutations::insertEmptyBelow(document_, index);
  // The edit comes first, as activateBlock needs the new block in the document to find its row.
  applyEditAsOwnStep(edit);
  if (edit.focusBlockId) {
    activateBlock(*edit.focusBlockId, 0);
  }
}

// ---------------------------------------------------------------------------------------------------
// Insertion

BlockPtr BlockEditorSession::createInsertable(InsertBlockType kind) {
  if (kind == InsertBlockType::subPage) {
    // Unlike the other kinds, this one has an effect outside the document: the child page is
    // announced to the owner before its block is inserted anywhere.
    return realizeSubPage();
  }
  return createBlock(kind, l10n_);
}

std::shared_ptr<const PageRefBlock> BlockEditorSession::realizeSubPage() {
  if (pageId_.isEmpty()) {
    // A page without an id cannot be a parent. Both insert methods take the null as a sign to
    // insert nothing.
    return nullptr;
  }
  const QString title = localized(l10n_, u"Untitled"_s, u"Без названия"_s);
  const DateTime now = clock_->now();
  KnowledgeItem child;
  // The id is made here so that the new page and the block that refers to it share it.
  child.id = freshId();
  child.title = title;
  child.createdAt = now;
  child.updatedAt = now;
  child.parentId = pageId_;
  if (onAddChildPage) {
    onAddChildPage(child);
  }
  return std::make_shared<const PageRefBlock>(child.id, title);
}

// Inserts at the current row, not at the end of the page. In a text block it uses the last known
// caret, or 0 when none is known; a negative row is turned away by insertBlockAtIndex.
void BlockEditorSession::insertBlockAtEnd(InsertBlockType kind) {
  std::optional<int> caret;
  if (currentIndex_ >= 0 && currentIndex_ < document_.blocks().size()) {
    if (const auto* text = blockAs<TextBlock>(document_.blocks()[currentIndex_])) {
      caret = blocks_->lastCaret(text->id).value_or(0);
    }
  }
  insertBlockAtIndex(kind, currentIndex_, caret);
}

void BlockEditorSession::insertBlockAtIndex(InsertBlockType kind, int index, std::optional<int> caret) {
  if (index < 0) {
    return;
  }
  // Other kinds of block have no caret, and the edit is then made without one.
  if (!caret && index < document_.blocks().size()) {
    if (const auto* text = blockAs<TextBlock>(document_.blocks()[index])) {
      caret = blocks_->lastCaret(text->id).value_or(0);
    }
  }
  // Created before the document is read for the edit, as announcing a sub-page can run owner code
  // that changes it.
  const BlockPtr block = createInsertable(kind);
  if (!block) {
    return;
  }
  const BlockEdit edit = BlockMutations::insertBlock(document_, index, block,
                                                     caret ? std::optional<qint64>(*caret) : std::nullopt);
  const EditorDocument before = document_;
  setDocument(edit.document);
  // Set before the hand-out and the queued work, which looks for the next text block from this
  // row.
  currentIndex_ = edit.focusIndex.value_or(index);
  emitAsOwnStep(before);
  afterFrame([this, id = block->id, isToggle = kind == InsertBlockType::toggle] {
    if (onRevealBlock && indexOfBlock(id) != -1) {
      onRevealBlock(id);
    }
    // A new toggle puts the user into its title, whose controller runFrame has prepared by now.
    // Any other kind moves on to the text block right after the current row.
    if (isToggle) {
      if (indexOfBlock(id) != -1) {
        blocks_->focusNode(id).requestFocus();
      }
      return;
    }
    const int next = currentIndex_ + 1;
    if (next >= 0 && next < document_.blocks().size() &&
        document_.blocks()[next]->kind() == BlockKind::text) {
      activateBlock(document_.blocks()[next]->id, 0);
    }
  });
}

void BlockEditorSession::changeCurrentBlockType(TextBlockType type) {
  std::optional<BlockPath> path;
  // The live block goes first because it may be nested, which a row index cannot express.
  if (liveBlockId_) {
    path = findPath(*liveBlockId_);
  } else if (currentIndex_ >= 0 && currentIndex_ < document_.blocks().size()) {
    path = BlockPath(currentIndex_);
  }
  const BlockPtr block = path ? BlockTree::blockAt(document_, *path) : nullptr;
  if (blockAs<TextBlock>(block) == nullptr) {
    return;
  }
  setTextBlockType(block->id, type);
  afterFrame([this] { liveFocusNode_->requestFocus(); });
}

void BlockEditorSession::insertContainerChild(const QString& blockId, InsertBlockType kind) {
  if (kind == InsertBlockType::toggle) {
    if (onShowError) {
      onShowError(localized(l10n_, u"Toggles can't be nested yet"_s,
                            u"Переключатели пока нельзя вкладывать друг в друга"_s));
    }
    return;
  }
  // Checked before anything is created, so a missing block does not leave a sub-page behind.
  if (!findPath(blockId)) {
    return;
  }
  const BlockPtr block = createInsertable(kind);
  // Making a sub-page may have run code that changed the document; the path is read now.
  const std::optional<BlockPath> path = findPath(blockId);
  if (!block || !path) {
    return;
  }
  const auto* text = blockAs<TextBlock>(BlockTree::blockAt(document_, *path));
  // An empty text block gives way to the new block; any other block keeps its place and the new
  // one follows at the same level.
  const bool replace = text != nullptr && text->text.isEmpty();
  const EditorDocument next =
      replace ? BlockTree::replaceAt(document_, *path, block)
              : BlockTree::insertAt(document_, path->withLeafIndex(path->leafIndex() + 1), block);
  structural(BlockMutations::ensureTrailingTextBlock(next));
  afterFrame([this] { reconcileControllers(); });
}

void BlockEditorSession::insertSiblingBelow(const QString& blockId) {
  const std::optional<BlockPath> path = findPath(blockId);
  if (!path) {
    return;
  }
  // Kept in a variable because its id is needed to activate it after the insertion.
  const auto paragraph = emptyParagraph();
  structural(BlockTree::insertAt(document_, path->withLeafIndex(path->leafIndex() + 1), paragraph));
  activateBlock(paragraph->id, 0);
}

void BlockEditorSession::insertToggleFirstChild(int index) {
  if (index < 0 || index >= document_.blocks().size()) {
    return;
  }
  const auto* toggle = blockAs<ToggleBlock>(document_.blocks()[index]);
  if (toggle == nullptr) {
    return;
  }
  const auto paragraph = emptyParagraph();
  // The paragraph goes after any existing children, so it is the first child only in an empty
  // toggle.
  structural(BlockMutations::replaceAt(
      document_, index, edited(*toggle, [&](ToggleBlock& t) { t.children.append(paragraph); })));
  activateBlock(paragraph->id, 0);
}

void BlockEditorSession::enterFromToggleTitle(const QString& toggleId) {
  const int index = indexOfBlock(toggleId);
  const auto* toggle = index == -1 ? nullptr : blockAs<ToggleBlock>(document_.blocks()[index]);
  if (toggle == nullptr) {
    return;
  }
  // Copied because `toggle` points into the document that is about to be replaced.
  const QString title = toggle->title;
  const auto paragraph = emptyParagraph();
  structural(BlockMutations::replaceAt(document_, index, edited(*toggle, [&](ToggleBlock& t) {
                                         // Opened as well, because a field inside a collapsed
                                         // toggle is not drawn and could not take the caret.
                                         t.expanded = true;
                                         t.children.prepend(paragraph);
                                       })));
  // The title never takes the line break that ended it.
  if (BlockTextEditingController* controller = blocks_->controller(toggleId)) {
    controller->setLogical(title, int(title.size()));
  }
  activateBlock(paragraph->id, 0);
}

// Replaces the toggle by a paragraph holding its title, followed by its children in order: a
// toggle in row 2 with children A and B becomes the paragraph in row 2, A in row 3 and B in row 4.
void BlockEditorSession::untoggle(const QString& toggleId) {
  const int index = indexOfBlock(toggleId);
  const auto* toggle = index == -1 ? nullptr : blockAs<ToggleBlock>(document_.blocks()[index]);
  if (toggle == nullptr) {
    return;
  }
  const auto paragraph = std::make_shared<const TextBlock>(toggle->title);
  BlockList blocks = document_.blocks();
  const BlockList children = toggle->children;
  blocks.removeAt(index);
  blocks.insert(index, paragraph);
  for (qsizetype i = 0; i < children.size(); ++i) {
    blocks.insert(index + 1 + i, children[i]);
  }
  structural(BlockMutations::ensureTrailingTextBlock(document_.withBlocks(std::move(blocks))));
  activateBlock(paragraph->id, 0);
  // The toggle's title controller has no block any more and is dropped here, after its Backspace
  // handler has returned.
  afterFrame([this] { reconcileControllers(); });
}

void BlockEditorSession::insertEmptyBlockAbove(const QString& blockId) {
  const int index = indexOfBlock(blockId);
  if (index == -1) {
    return;
  }
  structural(BlockTree::insertAt(document_, BlockPath(index), emptyParagraph()));
}

void BlockEditorSession::removeEmptyBlockAbove(const QString& blockId) {
  const int index = indexOfBlock(blockId);
  // Covers both a missing or nested block (-1) and the first row, which has nothing above it.
  if (index <= 0) {
    return;
  }
  const auto* above = blockAs<TextBlock>(document_.blocks()[index - 1]);
  // Only an empty text block is removed; text or another kind of block above is left alone.
  if (above == nullptr || !above->text.isEmpty()) {
    return;
  }
  structural(BlockMutations::ensureTrailingTextBlock(BlockTree::removeAt(document_, BlockPath(index - 1))));
  afterFrame([this] { reconcileControllers(); });
}

void BlockEditorSession::insertImageBlocks(const QStringList& attachmentIds, int at) {
  if (attachmentIds.isEmpty()) {
    return;
  }
  BlockList blocks = document_.blocks();
  // An index outside the page is pulled to its start or end.
  const int start = std::clamp<int>(at, 0, int(blocks.size()));
  for (qsizetype k = 0; k < attachmentIds.size(); ++k) {
    blocks.insert(start + k, std::make_shared<const ImageBlock>(attachmentIds[k], QString()));
  }
  const EditorDocument before = document_;
  // Keeps a text line at the end when the images were added as the last blocks.
  setDocument(BlockMutations::ensureTrailingTextBlock(document_.withBlocks(std::move(blocks))));
  // The last new image becomes the current row: two images at 3 take rows 3 and 4, so this is 4.
  currentIndex_ = start + int(attachmentIds.size()) - 1;
  emitAsOwnStep(before);
}

// Takes the first listed file that has an accepted extension and can be read, so copying several
// images yields one. A path without a dot is passed over.
std::optional<QByteArray> BlockEditorSession::copiedImageFileBytes(const EditorClipboard& clipboard) {
  const std::optional<QStringList> paths = clipboard.copiedFilePaths();
  if (!paths) {
    return std::nullopt;
  }
  for (const QString& path : *paths) {
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || !acceptedImageExtensions().contains(path.mid(dot).toLower())) {
      continue;
    }
    if (std::optional<QByteArray> bytes = readFileBytes(path)) {
      return bytes;
    }
  }
  return std::nullopt;
}

void BlockEditorSession::showImageRefusal(ImageIngestFailure failure) {
  if (!onShowError) {
    return;
  }
  // Too many bytes and too many pixels share one message; any other failure is reported as not
  // being an image.
  const bool tooLarge =
      failure == ImageIngestFailure::tooManyBytes || failure == ImageIngestFailure::tooManyPixels;
  onShowError(tooLarge ? localized(l10n_, u"Image is too large (max 25 MB)"_s,
                                   u"Изображение слишком большое (макс. 25 МБ)"_s)
                       : localized(l10n_, u"That file isn't an image we can display"_s,
                                   u"Этот файл не является поддерживаемым изображением"_s));
}

QCoro::Task<void> BlockEditorSession::pasteImageFromClipboard(const EditorClipboard& clipboard,
                                                              AttachmentWriter& store) {
  // Both guards are taken before the first suspension, as the session or the store may go during
  // any wait. The clipboard is read only before the first wait in each branch, so it need not
  // outlive that. Encoded bytes are preferred, then a decoded image, then a copied file.
  const LifetimeGuard alive = lifetime_.guard();
  const LifetimeGuard storeAlive = store.writerGuard();
  std::optional<QByteArray> bytes;
  if (QByteArray encoded = clipboard.encodedImage(); !encoded.isEmpty()) {
    // Its size is read from its header: an image beyond the pixel cap is refused before anything of it
    // is decoded, and so is one whose header tells no size, as nothing else bounds its decoding.
    if (const QSize size = declaredImageSize(encoded);
        size.isEmpty() || qint64(size.width()) * qint64(size.height()) > ImageIngest::kMaxPixels) {
      // The product is formed in 64 bits, because 65536 by 65536 pixels would overflow a 32-bit
      // int.
      showImageRefusal(ImageIngestFailure::tooManyPixels);
      co_return;
    }
    // Bytes of a recognised kind are stored without encoding them again; others become PNG first.
    if (ImageIngest::sniffMediaType(encoded)) {
      // The store takes these bytes as they are, and checks them itself.
      bytes = std::move(encoded);
    } else {
      QByteArray png = co_await transcodePngInBackground(std::move(encoded));
      if (!alive || !storeAlive || png.isEmpty()) {
        co_return;
      }
      bytes = std::move(png);
    }
  } else if (const QImage image = clipboard.image(); !image.isNull()) {
    // Refused before the encoding, which would only make bytes for the store to refuse.
    if (qint64(image.width()) * qint64(image.height()) > ImageIngest::kMaxPixels) {
      showImageRefusal(ImageIngestFailure::tooManyPixels);
      co_return;
    }
    QByteArray png = co_await encodePngInBackground(image);
    // The editor or the store may have gone while the image was encoded.
    if (!alive || !storeAlive || png.isEmpty()) {
      co_return;
    }
    bytes = std::move(png);
  } else {
    bytes = copiedImageFileBytes(clipboard);
  }
  if (!bytes) {
    co_return;
  }
  std::optional<ImageIngestFailure> refused;
  QString attachmentId;
  try {
    attachmentId = co_await store.put(*std::move(bytes));
  } catch (const ImageIngestException& error) {
    // Only noted here: showing it uses the session, which has to pass the check below first.
    refused = error.failure();
  } catch (const std::exception& error) {
    // Nothing to tell the user that would help; the paste ends.
    if (alive) {
      logger().warning(u"Pasted image was not stored: "_s + QString::fromUtf8(error.what()));
    }
    co_return;
  }
  // The editor may have gone while the store worked; the image stays stored.
  if (!alive) {
    co_return;
  }
  if (refused) {
    showImageRefusal(*refused);
    co_return;
  }
  // Read only now: the user may have moved on while the store worked.
  insertImageBlocks({attachmentId}, currentIndex_ + 1);
}

// ---------------------------------------------------------------------------------------------------
// Page title

void BlockEditorSession::onTitleControllerChanged() {
  // Text that the session itself puts into the field is not a user's edit.
  if (titleFromDocument_) {
    return;
  }
  const QString text = titleController_->logicalText();
  if (!text.contains(u'\n') && !text.contains(u'\r')) {
    if (onTitleChanged) {
      onTitleChanged(text);
    }
    return;
  }
  // Breaks are dropped and not replaced by spaces, so "a\nb" becomes "ab".
  QString stripped = text;
  stripped.remove(u'\n');
  stripped.remove(u'\r');
  // The flag keeps this correction from being reported by the handler, so the owner hears of the
  // new title once, from the call below.
  titleFromDocument_ = true;
  titleController_->setLogical(stripped, int(stripped.size()));
  titleFromDocument_ = false;
  if (onTitleChanged) {
    onTitleChanged(stripped);
  }
  // A line break in the title acts as Enter and moves to the first text block.
  navigateToNextBlock(-1);
}

void BlockEditorSession::onTitleBackspaceAtStart() {
  // Only an empty title is hidden; with text in it, Backspace at the start does nothing.
  if (!titleController_->logicalText().isEmpty()) {
    return;
  }
  const EditorDocument before = document_;
  // The title's visibility is part of the document, so undo can bring the field back.
  setDocument(document_.copyWith(std::nullopt, std::nullopt, std::nullopt, false));
  if (onTitleChanged) {
    onTitleChanged(QString());
  }
  emitAsOwnStep(before);
  afterFrame([this] { navigateToNextBlock(-1); });
}

void BlockEditorSession::mergeFirstBlockIntoTitle(const TextBlock& block) {
  const QString title = titleController_->logicalText();
  // The length of the old title is where the two texts meet: "Plan" and "ning" give "Planning"
  // with the caret at 4.
  const int joinAt = int(title.size());
  const QString merged = title + block.text;
  structural(BlockMutations::deleteById(document_, block.id));
  titleController_->setLogical(merged, joinAt);
  afterFrame([this, joinAt] {
    titleFocusNode_->requestFocus();
    // Set again after the focus request, so the caret stands at the join once the field is
    // focused.
    titleController_->setCaret(joinAt);
    reconcileControllers();
  });
}

void BlockEditorSession::showPageTitleFromSlash() {
  structural(document_.copyWith(std::nullopt, std::nullopt, std::nullopt, true));
  // The title field is focused only after the frame, when the document already shows it.
  afterFrame([this] {
    titleFocusNode_->requestFocus();
    titleController_->setCaret(int(titleController_->logicalText().size()));
  });
}

// ---------------------------------------------------------------------------------------------------
// History

void BlockEditorSession::reconcileControllers() {
  blocks_->reconcile(document_.blocks(), true);
  // Runs second: controllers of blocks still present are matched first, then those without a block
  // are dropped.
  blocks_->disposeStale(document_.blocks());
}

void BlockEditorSession::undo() {
  // Kept so that reconcileAfterHistoryStep can compare both states and move to the change.
  const EditorDocument before = document_;
  historyTimer_->cancel();
  // The current document is passed along, as typing that the timer has not pushed yet exists only
  // there.
  if (const std::optional<EditorDocument> previous = history_.undo(document_)) {
    document_ = *previous;
    handOut();
  }
  reconcileAfterHistoryStep(before);
}

void BlockEditorSession::redo() {
  const EditorDocument before = document_;
  if (historyTimer_->isActive()) {
    // Typing after an undo is a new branch: it is kept as a step (which, like every push, ends the redo
    // branch) instead of being replaced by the redo snapshot and lost.
    historyTimer_->cancel();
    history_.push(document_);
  }
  if (const std::optional<EditorDocument> next = history_.redo()) {
    document_ = *next;
    handOut();
  }
  reconcileAfterHistoryStep(before);
}

void BlockEditorSession::reconcileAfterHistoryStep(const EditorDocument& before) {
  ensureLiveBlock();
  // The controllers are brought up to date before the search, because followFirstChange reads the
  // caret from them.
  blocks_->reconcileChanges(before.blocks(), document_.blocks());
  followFirstChange(before.blocks(), document_.blocks(), true);
  afterFrame([this] { blocks_->disposeStale(document_.blocks()); });
}

// Compares both lists position by position and moves to the first changed block, returning true
// once one is found. Positions whose ids differ are skipped, so blocks shifted by an insertion or
// removal do not count as changed. Nested calls pass topLevel as false, which leaves the current
// row alone.
bool BlockEditorSession::followFirstChange(const BlockList& before, const BlockList& after, bool topLevel) {
  const qsizetype count = std::min(before.size(), after.size());
  for (qsizetype i = 0; i < count; ++i) {
    const BlockPtr& old = before[i];
    const BlockPtr& now = after[i];
    // The same block object is the same block: nothing in it changed.
    if (old == now || old->id != now->id) {
      continue;
    }
    if (const auto* oldText = blockAs<TextBlock>(old)) {
      const auto* newText = blockAs<TextBlock>(now);
      if (newText != nullptr && (oldText->text != newText->text || oldText->type != newText->type ||
                                 oldText->checked != newText->checked || oldText->marks != newText->marks)) {
        const BlockTextEditingController* controller = blocks_->controller(newText->id);
        activateAt(newText->id, controller ? controller->logicalCaret() : 0, topLevel ? int(i) : -1);
        return true;
      }
    } else if (const auto* oldTable = blockAs<TableBlock>(old)) {
      if (const auto* newTable = blockAs<TableBlock>(now)) {
        // Focusing a cell is left to the owner. The search ends here even without a callback, so a
        // later change does not take the focus instead.
        if (const std::optional<TableCell> cell = newTable->firstChangedCell(*oldTable)) {
          if (onFocusTableCell) {
            onFocusTableCell(newTable->id, cell->row, cell->column);
          }
          return true;
        }
      }
    } else if (const auto* oldToggle = blockAs<ToggleBlock>(old)) {
      if (const auto* newToggle = blockAs<ToggleBlock>(now)) {
        // The title is compared before the children, so it wins when both changed.
        if (oldToggle->title != newToggle->title) {
          blocks_->focusNode(newToggle->id).requestFocus();
          return true;
        }
        if (followFirstChange(oldToggle->children, newToggle->children, false)) {
          return true;
        }
      }
    } else if (const auto* oldColumns = blockAs<ColumnContainerBlock>(old)) {
      if (const auto* newColumns = blockAs<ColumnContainerBlock>(now)) {
        // Only columns present in both states can be compared.
        const qsizetype columns = std::min(oldColumns->columns.size(), newColumns->columns.size());
        for (qsizetype c = 0; c < columns; ++c) {
          if (followFirstChange(oldColumns->columns[c]->blocks, newColumns->columns[c]->blocks, false)) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

bool BlockEditorSession::handleShortcut(int key, Qt::KeyboardModifiers modifiers, bool pressOrRepeat,
                                        const EditorClipboard* clipboard, AttachmentWriter* store) {
  const EditorFocusNode* primary = focus_.primary();
  EditorShortcutFocus where;
  where.history = primary != nullptr && (primary == editorFocusNode_.get() ||
                                         primary == externalFocusNode_.get() || primary->insideBlockList());
  where.find = where.history || (primary != nullptr && primary == titleFocusNode_.get());
  // With the focus in the title field only `find` is set and `history` is not.
  const EditorShortcutDecision decision = decideEditorShortcut(key, modifiers, pressOrRepeat, where);
  switch (decision.action) {
    case EditorShortcut::undo:
      undo();
      break;
    case EditorShortcut::redo:
      redo();
      break;
    case EditorShortcut::openFind:
      if (onOpenFind) {
        onOpenFind();
      }
      break;
    case EditorShortcut::pasteImage:
      if (clipboard != nullptr && store != nullptr) {
        // Runs on by itself; it holds the editor's guard.
        QCoro::Task<void> paste = pasteImageFromClipboard(*clipboard, *store);
      }
      break;
    case EditorShortcut::none:
      break;
  }
  // The decision's own flag is returned, even when a missing callback, clipboard or store meant
  // that nothing was done.
  return decision.handled;
}

}  // namespace quelta

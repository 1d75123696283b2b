#pragma once

#include "core/async/lifetime.h"
#include "core/attachments/attachment_writer.h"
#include "core/attachments/image_ingest.h"
#include "core/domain/knowledge_item.h"
#include "core/time/clock.h"
#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "features/knowledge_base/editor/editor_block_controllers.h"
#include "features/knowledge_base/editor/editor_focus.h"
#include "features/knowledge_base/editor/editor_history.h"
#include "features/knowledge_base/editor/editor_seams.h"
#include "features/knowledge_base/models/block_mutations.h"
#include "features/knowledge_base/models/editor_document.h"
#include "features/knowledge_base/models/page_content.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "shared/l10n/app_localizations.h"

#include <QCoroTask>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quelta {

// The block editor of one page without its view: the working snapshot, the live text block, the focus,
// every edit the keys, menus and block views ask for, the page title and the history. The view draws
// `document()`, binds the controllers it is given, mirrors the focus manager and calls runFrame() after
// each frame it draws; everything here runs on the UI thread.
//
// Every change builds a new immutable snapshot and hands it out with a revision through onContentChanged.
// Callbacks from block views name their block by id and look it up when they run, so a callback that
// arrives after the document changed under it (an undo, a remote change) does nothing.
class BlockEditorSession {
 public:
  static constexpr std::chrono::milliseconds kHistoryDelay{800};

  BlockEditorSession(const PageContent& content, const QString& title, QString pageId,
                     const AppLocalizations& l10n, std::unique_ptr<EditorTimer> historyTimer = nullptr,
                     std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  ~BlockEditorSession();
  BlockEditorSession(const BlockEditorSession&) = delete;
  BlockEditorSession& operator=(const BlockEditorSession&) = delete;

  // --- What leaves the editor.
  // Every change, with a revision that grows with each hand-out.
  std::function<void(const EditorDocument&, quint64 revision)> onContentChanged;
  std::function<void(const QString&)> onTitleChanged;
  // A child page made for a new sub-page block, to be added to the knowledge base.
  std::function<void(const KnowledgeItem&)> onAddChildPage;
  std::function<void(const QString&)> onShowError;
  // A newly inserted block should be scrolled into view.
  std::function<void(const QString& blockId)> onRevealBlock;
  // Focus a table cell; false when no table view is shown for the block.
  std::function<bool(const QString& blockId, qsizetype row, qsizetype column)> onFocusTableCell;
  std::function<void()> onOpenFind;
  // Work waits for the next frame; the view should draw one.
  std::function<void()> onFrameRequested;
  // A block's text controller changed its text or selection.
  std::function<void(const QString& blockId)> onBlockControllerChanged;

  // --- What the view reads.
  const EditorDocument& document() const { return document_; }
  int currentIndex() const { return currentIndex_; }
  const std::optional<QString>& liveBlockId() const { return liveBlockId_; }
  const QString& pageId() const { return pageId_; }
  quint64 lastEmittedRevision() const { return revision_; }
  const EditorHistory& history() const { return history_; }
  bool isHistoryPushPending() const { return historyTimer_->isActive(); }
  const QSet<int>& selectedIndices() const { return selectedIndices_; }
  // While a hand-out runs: the change replaced blocks under one top-level block only (typing, a toggle
  // title, a block view's text), so a reader that drew `before` needs to redraw that block alone.
  struct LocalEdit {
    EditorDocument before;
    int rootIndex = 0;
  };
  const LocalEdit* localEdit() const { return localEdit_ ? &*localEdit_ : nullptr; }
  void setSelectedIndices(QSet<int> indices) { selectedIndices_ = std::move(indices); }
  int indexOfBlock(const QString& blockId) const;
  // The path of the block with that id at any depth, in the current document.
  std::optional<BlockPath> findPath(const QString& blockId) const;

  BlockTextEditingController& titleController() { return *titleController_; }
  EditorBlockControllers& blocks() { return *blocks_; }
  EditorFocusManager& focusManager() { return focus_; }
  EditorFocusNode& liveFocusNode() { return *liveFocusNode_; }
  EditorFocusNode& titleFocusNode() { return *titleFocusNode_; }
  EditorFocusNode& editorFocusNode() { return *editorFocusNode_; }
  // The page's node; the caret goes to the trailing line when it gains focus.
  EditorFocusNode& externalFocusNode() { return *externalFocusNode_; }
  // Whether the focused node is one of the editor's block fields.
  bool ownsBlockFocus(const EditorFocusNode* node) const;
  void setRowGeometry(const EditorRowGeometry* geometry) { geometry_ = geometry; }

  // --- The frame seam. The view's build made the live block's and the toggle titles' controllers, then
  // the work queued for after the frame runs. A view that went drops the session and the queue with it.
  void runFrame();
  bool hasFrameWork() const { return !afterFrame_.isEmpty(); }

  // --- What comes in from the page.
  // The editor's own hand-outs come back as echoes and change nothing, also late or out of order, and so
  // does a repeat of content already taken; anything else replaces the snapshot and keeps the history, the
  // selection and the live block.
  void receiveContent(const PageContent& content);
  // Reaches the title field only while it lacks focus.
  void receiveTitle(const QString& title);

  // --- Controllers of the fields the view shows editable.
  BlockTextEditingController* textControllerFor(const QString& blockId);
  BlockTextEditingController* toggleTitleControllerFor(const QString& toggleId);

  // --- Focus.
  void activateBlock(const QString& blockId, int caret);
  void selectNearestBlock(QPointF globalPoint);
  void focusTrailingLine();
  void navigateToNextBlock(int index);
  void navigateToPreviousBlock(int index);
  // The block's text selection shrinks to its extent (the caret stays where the selection ended).
  void collapseTextSelectionForBlock(const QString& blockId);

  // --- Edits of blocks, by id.
  void setTextOf(const QString& blockId, const QString& text, const TextMarks& marks);
  void handleNewline(const QString& blockId, const QString& text);
  void splitTextBlock(const QString& blockId, const QString& before, const QString& after);
  void mergeWithPrevious(const QString& blockId);
  void convertToDivider(const QString& blockId);
  void setToggleTitle(const QString& toggleId, const QString& title);
  void replaceBlock(const QString& blockId, const BlockPtr& block, bool isTextEdit = false);
  void removeBlock(const QString& blockId);
  void transformText(const QString& blockId, const std::function<BlockPtr(const TextBlock&)>& transform);
  void setTextBlockType(const QString& blockId, TextBlockType type);
  void setChecked(const QString& blockId, bool checked);
  void setToggleExpanded(const QString& toggleId, bool expanded);
  void insertEmptyBlockBelow(int index);
  // A document built elsewhere from this one (a move or a drop through BlockTree), as one step.
  void applyStructuralDocument(const EditorDocument& next);

  // --- Insertion.
  void insertBlockAtEnd(InsertBlockType kind);
  void insertBlockAtIndex(InsertBlockType kind, int index, std::optional<int> caret = std::nullopt);
  void changeCurrentBlockType(TextBlockType type);
  void insertContainerChild(const QString& blockId, InsertBlockType kind);
  std::shared_ptr<const PageRefBlock> realizeSubPage();
  void insertSiblingBelow(const QString& blockId);
  void insertToggleFirstChild(int index);
  void enterFromToggleTitle(const QString& toggleId);
  void untoggle(const QString& toggleId);
  void insertEmptyBlockAbove(const QString& blockId);
  void removeEmptyBlockAbove(const QString& blockId);
  void insertImageBlocks(const QStringList& attachmentIds, int at);
  // The clipboard's image, or the first copied image file, stored and inserted after the current block
  // once the store answers. An image the clipboard hands over encoded goes to the store as it is (as PNG,
  // made on a worker thread, when the store keeps no images of its kind), and one beyond the pixel cap is
  // refused from its header, before anything of it is decoded; an image handed over only decoded is
  // refused beyond the cap before it is encoded as PNG on a worker thread.
  QCoro::Task<void> pasteImageFromClipboard(const EditorClipboard& clipboard, AttachmentWriter& store);

  // --- Page title.
  void showPageTitleFromSlash();

  // --- History.
  void undo();
  void redo();
  // The application-wide key handler; true when the key is consumed. Ctrl+V starts the image paste
  // through the given clipboard and store when both are there.
  bool handleShortcut(int key, Qt::KeyboardModifiers modifiers, bool pressOrRepeat,
                      const EditorClipboard* clipboard = nullptr, AttachmentWriter* store = nullptr);

 private:
  void afterFrame(std::function<void()> work);
  void emitText();
  // A text edit of the block at `path`: the new snapshot, emitted as typing.
  void emitTextEdit(const BlockPath& path, const BlockPtr& block);
  void emitAsOwnStep(const EditorDocument& before);
  void applyEditAsOwnStep(const BlockEdit& edit);
  void handOut();
  void setDocument(const EditorDocument& next);
  void structural(const EditorDocument& next);
  void ensureLiveBlock();
  void adopt(const EditorDocument& document);
  void applyStructuralEdit(const BlockEdit& edit, const std::optional<QString>& focusBlockId);
  void reconcileControllers();
  void reconcileAfterHistoryStep(const EditorDocument& before);
  // `topLevel`: the lists are the page's own, so an index found is the block's top-level index.
  bool followFirstChange(const BlockList& before, const BlockList& after, bool topLevel);
  // Activation with the block's top-level index already known (-1 for a nested block).
  void activateAt(const QString& blockId, int caret, int index);
  void mergeFirstBlockIntoTitle(const TextBlock& block);
  BlockTextEditingController* obtainToggleTitle(const ToggleBlock& toggle);
  void onTitleControllerChanged();
  void onTitleBackspaceAtStart();
  void onBlockFocusGained(const QString& blockId);
  void setToggleExpandedAt(const BlockPath& path, bool expanded);
  BlockPtr createInsertable(InsertBlockType kind);
  int caretForPoint(int index, const TextBlock& block, QPointF point, const QRectF& row) const;
  static std::optional<QByteArray> copiedImageFileBytes(const EditorClipboard& clipboard);
  void showImageRefusal(ImageIngestFailure failure);

  QString pageId_;
  const AppLocalizations& l10n_;
  std::shared_ptr<const Clock> clock_;
  EditorDocument document_;
  int currentIndex_ = 0;
  std::optional<QString> liveBlockId_;
  QSet<int> selectedIndices_;
  std::optional<LocalEdit> localEdit_;
  // Kept for the memory of its top-level list, which the next keystroke reuses.
  std::optional<EditorDocument> pageBeforeKeystroke_;
  EditorHistory history_;
  std::unique_ptr<EditorTimer> historyTimer_;
  quint64 revision_ = 0;
  // The last content taken from the page, so that its repeats are not adopted again.
  quint64 lastReceivedSequence_ = 0;
  QString lastReceivedTitle_;

  EditorFocusManager focus_;
  std::unique_ptr<EditorFocusNode> liveFocusNode_;
  std::unique_ptr<EditorFocusNode> titleFocusNode_;
  std::unique_ptr<EditorFocusNode> editorFocusNode_;
  std::unique_ptr<EditorFocusNode> externalFocusNode_;
  std::unique_ptr<BlockTextEditingController> titleController_;
  bool titleFromDocument_ = false;
  std::unique_ptr<EditorBlockControllers> blocks_;
  const EditorRowGeometry* geometry_ = nullptr;
  QList<std::function<void()>> afterFrame_;
  mutable QString lastPathId_;
  mutable std::optional<BlockPath> lastPath_;
  Lifetime lifetime_;
};

}  // namespace quelta

/*
 * Joins the view of a page editor to the objects that hold the page: a cubit with the page's
 * state, a block editing session and a model for each database block shown. Once the component is
 * complete and pages_ is set, start looks for the item and openWith builds the cubit and session
 * and wires them up. Edits go from the view to the session, whose callbacks pass the document to
 * the cubit; the cubit's states return through onState. refresh then brings rows, find, databases
 * and signals into line. Until openWith has run, session_ and cubit_ are null, so methods test
 * them first.
 */
#include "features/knowledge_base/presentation/knowledge_editor_model.h"

#include "features/knowledge_base/presentation/editable_caret.h"

#include "features/knowledge_base/editor/editor_shortcuts.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/presentation/editor_view_rules.h"
#include "features/knowledge_base/presentation/image_block_rules.h"
#include "features/knowledge_base/state/child_page_actions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <qcorosignal.h>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// Walks up the parentItem chain starting at the item itself, so an item counts as its own
// ancestor. A null item gives false.
bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item) {
  for (const QQuickItem* node = item; node != nullptr; node = node->parentItem()) {
    if (node == ancestor) {
      return true;
    }
  }
  return false;
}

// The session owns the controllers passed through here. Without this mark the QML engine could
// take ownership of a parentless object returned from an invokable method and collect it while the
// session still uses it.
template <typename T>
T* cppOwned(T* object) {
  if (object != nullptr) {
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
  }
  return object;
}

}  // namespace

KnowledgeEditorModel::KnowledgeEditorModel(QObject* parent) : QObject(parent) {
  // Installed on the application, so the filter sees the events of every object in this thread,
  // and eventFilter has to narrow them down to this editor.
  qApp->installEventFilter(this);
}

// One shown page awaited until its screen closes. It is finished from the event loop, never inside the
// screen's own close handler, and with none when the page that asked has gone.
struct KnowledgeEditorModel::ChildPageWait {
  // Empty until the coroutine suspends and emptied again before it is resumed, so one suspension
  // is never resumed twice.
  std::coroutine_handle<> waiting;
  std::optional<KnowledgeItem> saved;
  // The first finish wins; a later one finds this set and changes nothing.
  bool done = false;

  // Awaited through a handle: the coroutine machinery may copy what it awaits.
  struct Awaiter {
    std::shared_ptr<ChildPageWait> wait;
    // If the answer is already there, the coroutine carries on without suspending and no handle is
    // stored.
    bool await_ready() const noexcept { return wait->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiting = handle; }
    std::optional<KnowledgeItem> await_resume() { return std::move(wait->saved); }
  };

  static void finishLater(std::shared_ptr<ChildPageWait> wait, std::optional<KnowledgeItem> saved) {
    // The lambda shares ownership of the wait and is given no context object, so it still runs
    // after the model that scheduled it has been destroyed. The destructor relies on this.
    QTimer::singleShot(0, [wait = std::move(wait), saved = std::move(saved)]() mutable {
      if (wait->done) {
        return;
      }
      wait->done = true;
      wait->saved = std::move(saved);
      // The handle is taken out before the resume, because the resumed coroutine may run to its
      // end and free its own frame.
      if (auto handle = std::exchange(wait->waiting, {})) {
        handle.resume();
      }
    });
  }
};

KnowledgeEditorModel::~KnowledgeEditorModel() {
  qApp->removeEventFilter(this);
  // Record pages still open answer none: their openings end without writing into this page.
  for (std::shared_ptr<ChildPageWait>& wait : childWaits_) {
    ChildPageWait::finishLater(std::move(wait), std::nullopt);
  }
  // A destructor cannot await, so the cancellations are only started here.
  QCoro::Task<void> cancellingList = listSubscription_.cancel();
  QCoro::Task<void> cancellingDatabases = databaseListSubscription_.cancel();
  QCoro::Task<void> cancellingState = stateSubscription_.cancel();
  // The view goes first: nothing of it may reach a session that is gone.
  session_.reset();
  if (cubit_) {
    // A page that goes without being left (its tab closed, the app quit, the account switched) would
    // lose what its autosave still waited for.
    const KnowledgeEditorState& state = cubit_->state();
    // leave has already saved when leftByPop_ is set, and a deleted page must not be written
    // again.
    if (!leftByPop_ && state.isDirty && !state.isDeleted) {
      cubit_->trySave();
    }
    cubit_->close();
  }
}

void KnowledgeEditorModel::setPages(KnowledgePages* pages) {
  if (pages_ == pages) {
    return;
  }
  pages_ = pages;
  Q_EMIT pagesChanged();
  start();
}

void KnowledgeEditorModel::setItemId(const QString& id) {
  if (itemId_ == id) {
    return;
  }
  itemId_ = id;
  Q_EMIT pagesChanged();
  start();
}

void KnowledgeEditorModel::componentComplete() {
  completed_ = true;
  start();
}

// Called from setPages, setItemId and componentComplete, because QML promises no order between
// property writes. It waits until all it needs is there, and does nothing once a cubit exists, so
// changing the id later does not switch an open page.
void KnowledgeEditorModel::start() {
  if (!completed_ || !pages_ || cubit_) {
    return;
  }
  // An empty id asks for a new page, which needs no list.
  if (itemId_.isEmpty()) {
    openWith(std::nullopt);
    return;
  }
  // The outer optional says whether the page was found; the inner one is the argument for
  // openWith, where an empty value would mean a new page. A list not yet loaded and a list without
  // the id both leave the outer one empty, so neither opens a blank page in place of the one asked
  // for.
  const auto findItem = [this](const KnowledgeState& state) -> std::optional<std::optional<KnowledgeItem>> {
    const auto* loaded = std::get_if<KnowledgeLoaded>(&state);
    if (loaded == nullptr) {
      return std::nullopt;
    }
    for (const KnowledgeItem& item : loaded->items) {
      if (item.id == itemId_) {
        return std::optional<KnowledgeItem>(item);
      }
    }
    // Not listed: the page opens as a new one under that id's record only once it is listed.
    return std::nullopt;
  };
  if (auto found = findItem(pages_->bloc().state())) {
    openWith(*found);
    return;
  }
  // The list is not there yet: the page opens with the first list that holds it.
  QPointer<KnowledgeEditorModel> self(this);
  listSubscription_ = pages_->bloc().stream().listen([self, findItem](const KnowledgeState& state) {
    // Another list may arrive before the cancellation below has taken effect; the cubit test keeps
    // the page from being opened twice.
    if (!self || self->cubit_) {
      return;
    }
    if (auto found = findItem(state)) {
      self->openWith(*found);
      QCoro::Task<void> cancelling = self->listSubscription_.cancel();
    }
  });
}

void KnowledgeEditorModel::openWith(std::optional<KnowledgeItem> item) {
  if (russian_) {
    l10n_ = std::make_unique<AppLocalizationsRu>();
  } else {
    l10n_ = std::make_unique<AppLocalizationsEn>();
  }
  cubit_ = std::make_unique<KnowledgeEditorCubit>(initialTagIds_, std::move(item), pages_->bloc());
  // migration_ keeps the returned task beyond this block. Without a store no migration is started.
  if (AttachmentWriter* store = pages_->store()) {
    migration_.emplace(cubit_->migrateLegacyAttachments(*store));
  }
  const KnowledgeEditorState& state = cubit_->state();
  // Set before the subscription below, so a state that repeats the opening content is not taken
  // for a change in onState.
  lastContent_ = state.content;
  session_ = std::make_unique<BlockEditorSession>(state.content, state.title, state.id, *l10n_);
  // The session has read the page; it is not read a second time for its mode.
  canvas_ = session_->document().mode() == EditorMode::canvas;
  session_->setRowGeometry(this);
  QPointer<KnowledgeEditorModel> self(this);
  // These callbacks capture this directly because the model owns the session and resets it in its
  // destructor, before the cubit. The stream listener below checks a QPointer instead, since its
  // delivery is not tied to the session's life.
  session_->onContentChanged = [this](const EditorDocument& document, quint64 revision) {
    cubit_->setDocument(document, revision);
    refresh();
  };
  session_->onTitleChanged = [this](const QString& title) { cubit_->setTitle(title); };
  session_->onAddChildPage = [this](const KnowledgeItem& child) {
    pages_->bloc().add(AddKnowledgeItemEvent{child});
  };
  session_->onShowError = [this](const QString& message) { Q_EMIT errorShown(message); };
  session_->onRevealBlock = [this](const QString& id) { Q_EMIT revealBlock(id); };
  session_->onOpenFind = [this] { Q_EMIT openFindRequested(); };
  find_.onChanged = [this] { onFindChanged(); };
  session_->onFrameRequested = [this] { scheduleFrame(); };
  session_->onBlockControllerChanged = [this](const QString& id) { trackTextSelection(id); };
  session_->focusManager().onPrimaryChanged = [this](EditorFocusNode* node) { mirrorFocus(node); };
  stateSubscription_ = cubit_->stream().listen([self](const KnowledgeEditorState& next) {
    if (self) {
      self->onState(next);
    }
  });
  // The first frame and the first refresh come before readyChanged, so whoever answers that signal
  // finds the rows and the live block in place.
  session_->runFrame();
  refresh();
  Q_EMIT readyChanged();
  announceHeader(cubit_->state());
}

void KnowledgeEditorModel::onState(const KnowledgeEditorState& state) {
  if (!session_) {
    return;
  }
  // A change of title or favourite arrives with the same content and so skips both the session's
  // reading of it and the refresh.
  if (!(state.content == lastContent_)) {
    lastContent_ = state.content;
    // The editor's own hand-outs come back as echoes; anything else replaces the snapshot.
    session_->receiveContent(state.content);
    // The mode of what the session now holds: the content it just read, or its own snapshot, whose mode
    // only ever changes through the content.
    canvas_ = session_->document().mode() == EditorMode::canvas;
    refresh();
    if (canvas_) {
      Q_EMIT canvasContentArrived(state.content.text());
    }
  }
  session_->receiveTitle(state.title);
  // States after a deletion still carry the flag; wasDeleted_ lets the signal out once.
  if (state.isDeleted && !wasDeleted_) {
    wasDeleted_ = true;
    Q_EMIT deleted();
  }
  announceHeader(state);
}

void KnowledgeEditorModel::announceHeader(const KnowledgeEditorState& state) {
  // Every keystroke brings a new state with new content alone; the header and tab bindings are left alone
  // unless something they read changed.
  const Header header{state.id,
                      state.title,
                      state.isFavorite,
                      state.isFullWidth,
                      state.isDeleted,
                      canvas_,
                      state.content.isUnreadable()};
  if (announcedHeader_ != header) {
    announcedHeader_ = header;
    Q_EMIT stateChanged();
  }
}

// Carries the session's state over to the view. The selection and document signals are sent only
// when something differs from what was last recorded, so an extra call after an action that
// changed nothing does not emit them.
void KnowledgeEditorModel::refresh() {
  if (!session_) {
    return;
  }
  const BlockEditorSession& s = *session_;
  // Copied before updateRows, which overwrites rowsSelected_.
  const QSet<int> selectedBefore = rowsSelected_;
  updateRows();
  if (rowsSelected_ != selectedBefore) {
    Q_EMIT selectionChanged();
  }
  syncFind();
  syncDatabases();
  const QString live = s.liveBlockId().value_or(QString());
  const bool showTitleNow = s.document().showTitle();
  const int count = int(s.document().blocks().size());
  // A change of text alone does not count here: documentChanged follows the live block, the
  // title's visibility and the number of top-level blocks.
  if (live != lastLiveId_ || showTitleNow != lastShowTitle_ || count != lastBlockCount_) {
    const bool liveMoved = live != lastLiveId_;
    lastLiveId_ = live;
    lastShowTitle_ = showTitleNow;
    lastBlockCount_ = count;
    Q_EMIT documentChanged();
    // The live field moved to another block while it held the focus: the new one takes it.
    if (liveMoved && focusTarget_ == u"live"_s) {
      Q_EMIT focusTargetChanged();
    }
  }
}

void KnowledgeEditorModel::updateRows() {
  const BlockEditorSession& s = *session_;
  // The marks are what the rows show besides the document: the live block, the selection and the
  // toggles opened by find. On the first call rowsDocument_ is unset, so everything is built.
  const bool sameMarks = rowsDocument_ && s.liveBlockId() == rowsLive_ &&
                         s.selectedIndices() == rowsSelected_ && findRevealed_ == rowsRevealed_;
  if (sameMarks && rowsDocument_->isSameAs(s.document())) {
    return;
  }
  // rowsRevealed_ is tested too, so that the pass after find lets go of its last toggle still
  // rebuilds in full and takes the children away.
  if (!findRevealed_.isEmpty() || !rowsRevealed_.isEmpty()) {
    // Toggles opened by find show their children without the page changing.
    rows_.apply(buildEditorRows(displayedDocument(), s.liveBlockId(), s.selectedIndices()));
    // Remembers the document the rows were really built from, which is not the session's while
    // find holds toggles open; the early return above compares against it.
    rowsDocument_ = findRevealed_.isEmpty() ? s.document() : displayedDocument();
    rowsLive_ = s.liveBlockId();
    rowsSelected_ = s.selectedIndices();
    rowsRevealed_ = findRevealed_;
    return;
  }
  // Typing changes one block: its rows alone are built and changed in place, whatever the page's size.
  const BlockEditorSession::LocalEdit* edit = s.localEdit();
  // The short way is open only while the rows still show the document from which the edit started;
  // the chain of conditions keeps replaceRoot from touching them otherwise. Typing in block 3 of
  // 500 then builds the rows of block 3 alone. If replaceRoot refuses, the full build below takes
  // over.
  const bool local = sameMarks && edit != nullptr && rowsDocument_->isSameAs(edit->before) &&
                     rows_.replaceRoot(edit->rootIndex, buildRootRows(s.document(), edit->rootIndex,
                                                                      s.liveBlockId(), s.selectedIndices()));
  if (!local) {
    rows_.apply(buildEditorRows(s.document(), s.liveBlockId(), s.selectedIndices()));
  }
  rowsDocument_ = s.document();
  rowsLive_ = s.liveBlockId();
  rowsSelected_ = s.selectedIndices();
}

void KnowledgeEditorModel::scheduleFrame() {
  // Requests made before the event loop returns fall together: ten of them give one frame.
  if (frameScheduled_) {
    return;
  }
  frameScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the frame runs, so that a request made during it schedules another instead of
    // being lost.
    frameScheduled_ = false;
    if (session_) {
      session_->runFrame();
      refresh();
    }
  });
}

void KnowledgeEditorModel::mirrorFocus(EditorFocusNode* node) {
  QString target;
  // A null node and a node of no kind listed here both end as an empty target.
  if (node == nullptr) {
    target.clear();
  } else if (node == &session_->liveFocusNode()) {
    target = u"live"_s;
  } else if (node == &session_->titleFocusNode()) {
    target = u"title"_s;
  } else if (node == &session_->editorFocusNode()) {
    target = u"editor"_s;
  } else if (node == &session_->externalFocusNode()) {
    target = u"page"_s;
  } else if (node->label().startsWith(u"block-"_s)) {
    // The prefix is six characters long, so the label block-ab12 becomes toggle:ab12.
    target = u"toggle:"_s + node->label().mid(6);
  }
  // The view reads the live block from the rows; they follow before the focus is asked for.
  refresh();
  focusTarget_ = target;
  // Sent even when the name is unchanged, because the live target may now mean another block.
  Q_EMIT focusTargetChanged();
}

// ---------------------------------------------------------------------------------------------------

QString KnowledgeEditorModel::pageId() const {
  return cubit_ ? cubit_->state().id : QString();
}
QString KnowledgeEditorModel::title() const {
  return cubit_ ? cubit_->state().title : QString();
}
QString KnowledgeEditorModel::headerTitle() const {
  return editorHeaderTitle(title(), russian_);
}
QString KnowledgeEditorModel::tabTitle() const {
  return editorTabTitle(title(), russian_);
}
bool KnowledgeEditorModel::isFavorite() const {
  return cubit_ && cubit_->state().isFavorite;
}
bool KnowledgeEditorModel::isFullWidth() const {
  return cubit_ && cubit_->state().isFullWidth;
}
bool KnowledgeEditorModel::readOnly() const {
  return cubit_ && cubit_->state().content.isUnreadable();
}
bool KnowledgeEditorModel::isDeleted() const {
  return cubit_ && cubit_->state().isDeleted;
}
bool KnowledgeEditorModel::showTitle() const {
  // Until there is a session the title counts as shown.
  return !session_ || session_->document().showTitle();
}
QString KnowledgeEditorModel::liveBlockId() const {
  return session_ ? session_->liveBlockId().value_or(QString()) : QString();
}
int KnowledgeEditorModel::blockCount() const {
  return session_ ? int(session_->document().blocks().size()) : 0;
}
BlockTextEditingController* KnowledgeEditorModel::titleController() const {
  return session_ ? cppOwned(&session_->titleController()) : nullptr;
}

BlockTextEditingController* KnowledgeEditorModel::liveController() {
  if (!session_ || !session_->liveBlockId()) {
    return nullptr;
  }
  return cppOwned(session_->textControllerFor(*session_->liveBlockId()));
}

BlockTextEditingController* KnowledgeEditorModel::toggleController(const QString& toggleId) {
  return session_ ? cppOwned(session_->toggleTitleControllerFor(toggleId)) : nullptr;
}

// The way back from mirrorFocus: the view reports which of its fields took the focus, and the
// matching node is made primary. An unknown kind is ignored.
void KnowledgeEditorModel::fieldFocused(const QString& kind, const QString& id) {
  if (!session_) {
    return;
  }
  EditorFocusNode* node = nullptr;
  if (kind == u"live"_s) {
    node = &session_->liveFocusNode();
  } else if (kind == u"title"_s) {
    node = &session_->titleFocusNode();
  } else if (kind == u"editor"_s) {
    node = &session_->editorFocusNode();
  } else if (kind == u"page"_s) {
    node = &session_->externalFocusNode();
  } else if (kind == u"toggle"_s) {
    node = &session_->blocks().focusNode(id);
  }
  // The view also reports focus that mirrorFocus has just given it. Without the comparison, the
  // two sides could go on answering each other.
  if (node != nullptr && session_->focusManager().primary() != node) {
    session_->focusManager().focus(node);
  }
}

void KnowledgeEditorModel::activateBlock(const QString& blockId, int caret) {
  if (session_) {
    session_->activateBlock(blockId, caret);
    refresh();
  }
}
void KnowledgeEditorModel::navigatePrevious(int rootIndex) {
  if (session_) {
    session_->navigateToPreviousBlock(rootIndex);
    refresh();
  }
}
void KnowledgeEditorModel::navigateNext(int rootIndex) {
  if (session_) {
    session_->navigateToNextBlock(rootIndex);
    refresh();
  }
}
void KnowledgeEditorModel::setChecked(const QString& blockId, bool checked) {
  if (session_) {
    session_->setChecked(blockId, checked);
    refresh();
  }
}
void KnowledgeEditorModel::setTextBlockType(const QString& blockId, int type) {
  // The type comes from QML as a plain int and is bounded before the cast. quote serves as the
  // last enumerator, so a type added after it would be refused until this test is changed.
  if (session_ && type >= 0 && type <= int(TextBlockType::quote)) {
    session_->setTextBlockType(blockId, TextBlockType(type));
    refresh();
  }
}
void KnowledgeEditorModel::insertBlock(const QString& blockId, int insertType) {
  // Bounded like the type in setTextBlockType, here with databaseBoard as the last value.
  if (!session_ || insertType < 0 || insertType > int(InsertBlockType::databaseBoard)) {
    return;
  }
  const auto kind = InsertBlockType(insertType);
  if (session_->indexOfBlock(blockId) >= 0) {
    session_->insertBlockAtEnd(kind);
  } else {
    session_->insertContainerChild(blockId, kind);
  }
  refresh();
}
void KnowledgeEditorModel::showPageTitle() {
  if (session_) {
    session_->showPageTitleFromSlash();
    refresh();
  }
}
void KnowledgeEditorModel::selectAllBlocks() {
  if (!session_) {
    return;
  }
  QSet<int> all;
  for (int i = 0; i < session_->document().blocks().size(); ++i) {
    all.insert(i);
  }
  session_->setSelectedIndices(all);
  // The focus moves from the text field to the editor with the selection; otherwise further keys
  // would still go to that field.
  session_->editorFocusNode().requestFocus();
  refresh();
}
void KnowledgeEditorModel::selectSingleBlock(int rootIndex) {
  if (session_) {
    session_->setSelectedIndices({rootIndex});
    session_->editorFocusNode().requestFocus();
    refresh();
  }
}
void KnowledgeEditorModel::clearSelection() {
  if (session_ && !session_->selectedIndices().isEmpty()) {
    session_->setSelectedIndices({});
    refresh();
  }
}
void KnowledgeEditorModel::setToggleOpen(const QString& toggleId, bool open) {
  if (session_ && !open && findRevealed_.contains(toggleId)) {
    // Shown open only by find: closing it hides it again and leaves the page alone.
    const std::optional<BlockPath> path = session_->findPath(toggleId);
    const auto* toggle =
        path ? blockAs<ToggleBlock>(BlockTree::blockAt(session_->document(), *path)) : nullptr;
    // A toggle that the page itself holds expanded goes on to the ordinary path below, which does
    // change the page.
    if (toggle != nullptr && !toggle->expanded) {
      findRevealed_.remove(toggleId);
      refresh();
      return;
    }
  }
  if (session_) {
    session_->setToggleExpanded(toggleId, open);
    refresh();
  }
}
void KnowledgeEditorModel::insertToggleFirstChild(int rootIndex) {
  if (session_) {
    session_->insertToggleFirstChild(rootIndex);
    refresh();
  }
}
void KnowledgeEditorModel::setCalloutText(const QString& blockId, const QString& text) {
  if (!session_) {
    return;
  }
  const std::optional<BlockPath> path = session_->findPath(blockId);
  const auto callout =
      path ? blockPtrAs<CalloutBlock>(BlockTree::blockAt(session_->document(), *path)) : nullptr;
  // Equal text is dropped, so a field that reports back what it was just given makes no edit. The
  // change is made on a copy that replaces the block; the final true marks it as a text edit.
  if (callout && callout->text != text) {
    session_->replaceBlock(blockId, edited(*callout, [&](CalloutBlock& b) { b.text = text; }), true);
  }
}
void KnowledgeEditorModel::setCodeText(const QString& blockId, const QString& code) {
  if (!session_) {
    return;
  }
  const std::optional<BlockPath> path = session_->findPath(blockId);
  const auto block = path ? blockPtrAs<CodeBlock>(BlockTree::blockAt(session_->document(), *path)) : nullptr;
  if (block && block->code != code) {
    session_->replaceBlock(blockId, edited(*block, [&](CodeBlock& b) { b.code = code; }), true);
  }
}
QList<std::pair<double, double>> KnowledgeEditorModel::topLevelRowGeometry() const {
  QList<std::pair<double, double>> rows;
  if (!session_) {
    return rows;
  }
  // Every kind of block counts, with the rows of its toggle children and columns, so that a drop lands
  // where its line shows.
  for (const std::optional<QRectF>& box : topLevelBoxes()) {
    // A height of -1 marks a block without a known box. It keeps its place in the list, so a
    // position here is still the index of the top-level block.
    rows.append(box ? std::pair{box->y(), box->height()} : std::pair{0.0, -1.0});
  }
  return rows;
}

int KnowledgeEditorModel::fileDropIndexAt(double y) const {
  return imageDropIndexAt(topLevelRowGeometry(), y);
}

// Gives the top of the first measured row at or after the index, or the bottom of the last
// measured one when none follows. With rows at 0 (height 40), unmeasured, and 60 (height 30),
// index 1 gives 60 and index 3 gives 90. With nothing measured the result is 0.
double KnowledgeEditorModel::fileDropLineY(int index) const {
  const QList<std::pair<double, double>> rows = topLevelRowGeometry();
  double bottom = 0;
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i].second < 0) {
      continue;
    }
    if (i >= index) {
      return rows[i].first;
    }
    bottom = rows[i].first + rows[i].second;
  }
  return bottom;
}

void KnowledgeEditorModel::dropImageFiles(const QList<QUrl>& urls, int index) {
  AttachmentWriter* store = pages_ ? pages_->store() : nullptr;
  QStringList paths;
  for (const QUrl& url : urls) {
    // A drag from a browser brings web addresses: only files on this computer are read.
    if (url.isLocalFile()) {
      paths.append(url.toLocalFile());
    }
  }
  if (!store || paths.isEmpty()) {
    return;
  }
  // Started and not awaited; storeDrop finds out through its guard whether the model is still
  // there when the images are stored.
  QCoro::Task<void> running = storeDrop(std::move(paths), *store, index);
}

// The paths are taken by value because the coroutine can still be running after dropImageFiles has
// returned.
QCoro::Task<void> KnowledgeEditorModel::storeDrop(QStringList paths, AttachmentWriter& store, int index) {
  const LifetimeGuard guard = dropLifetime_.guard();
  ImageDropResult result;
  try {
    result = co_await storeDroppedImages(std::move(paths), store, guard);
  } catch (...) {
    // Another failure of the store than a refused image ends the drop with nothing inserted.
    co_return;
  }
  // The model may have gone during the wait, so the guard is tested before any member is read.
  if (!guard || result.ownerGone || !session_) {
    co_return;
  }
  // A message is considered only when no image was stored: if two of three files succeed, those
  // two are inserted and nothing is said about the third.
  if (!result.attachmentIds.isEmpty()) {
    session_->insertImageBlocks(result.attachmentIds, index);
    refresh();
  } else if (const std::optional<QString> message = imageDropMessage(result, russian_)) {
    Q_EMIT errorShown(*message);
  }
}

void KnowledgeEditorModel::replaceBlockFromView(const BlockPtr& block, bool isTextEdit) {
  // The view may still report a block that has been removed in the meantime; the path lookup drops
  // such a late edit.
  if (!session_ || !block || !session_->findPath(block->id)) {
    return;
  }
  session_->replaceBlock(block->id, block, isTextEdit);
  refresh();
}
void KnowledgeEditorModel::removeBlock(const QString& blockId) {
  if (session_) {
    session_->removeBlock(blockId);
    refresh();
  }
}
void KnowledgeEditorModel::titleArrowDown() {
  // The title stands at -1, one place before the first block at index 0.
  navigateNext(-1);
}
void KnowledgeEditorModel::tapBody(QPointF point) {
  if (session_) {
    session_->selectNearestBlock(point);
    refresh();
  }
}
void KnowledgeEditorModel::reportRowGeometry(const QString& blockId, double y, double height) {
  // Only y and height are measured; x and width are fillers, which rowRect replaces. The key is
  // the id and not the index, so a box stays with its block when others are inserted or moved.
  rowGeometry_.insert(blockId, QRectF(0, y, 1, height));
}
void KnowledgeEditorModel::forgetRowGeometry(const QString& blockId) {
  rowGeometry_.remove(blockId);
}
void KnowledgeEditorModel::undo() {
  if (session_) {
    session_->undo();
    refresh();
  }
}
void KnowledgeEditorModel::redo() {
  if (session_) {
    session_->redo();
    refresh();
  }
}

std::optional<QRectF> KnowledgeEditorModel::rowRect(int topLevelIndex) const {
  if (!session_ || topLevelIndex < 0 || topLevelIndex >= session_->document().blocks().size()) {
    return std::nullopt;
  }
  const auto found = rowGeometry_.constFind(session_->document().blocks()[topLevelIndex]->id);
  // A block whose row has reported no box gives no answer, which callers can tell apart from a box
  // of height 0.
  if (found == rowGeometry_.constEnd()) {
    return std::nullopt;
  }
  // The tap's x is not compared; the row spans every x.
  return QRectF(-1e9, found->y(), 2e9, found->height());
}

std::optional<int> KnowledgeEditorModel::caretForPoint(int topLevelIndex, QPointF point) const {
  if (!session_ || !blockListItem_ || topLevelIndex < 0 ||
      topLevelIndex >= session_->document().blocks().size()) {
    return std::nullopt;
  }
  // One top-level block can take several rows, so its row is looked up by id: if block 0 takes
  // four rows, block 1 is found at row 4 and not at row 1.
  const int index = rows_.indexOfKey(session_->document().blocks()[topLevelIndex]->id);
  QQuickItem* row = nullptr;
  // The list is a QML item, so its method is called by name. row stays null when the list has no
  // delegate for that index, and then there is no caret to give.
  QMetaObject::invokeMethod(blockListItem_, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
  const auto* content = blockListItem_->property("contentItem").value<QQuickItem*>();
  if (row == nullptr || content == nullptr) {
    return std::nullopt;
  }
  // The point is in the list's content coordinates, like the rows' boxes.
  return logicalCaretForPoint(row, content->mapToScene(point));
}

void KnowledgeEditorModel::toggleFavorite() {
  if (cubit_) {
    cubit_->toggleFavorite();
  }
}
void KnowledgeEditorModel::toggleEditorMode() {
  if (cubit_) {
    cubit_->toggleEditorMode();
  }
}
QString KnowledgeEditorModel::canvasContent() const {
  return cubit_ ? cubit_->state().content.text() : QString();
}

void KnowledgeEditorModel::setCanvasContent(const QString& content) {
  if (cubit_) {
    // Goes to the cubit and past the session; the session gets the new content when the resulting
    // state comes back through onState.
    cubit_->setContent(content);
  }
}

void KnowledgeEditorModel::leave() {
  if (!cubit_ || leftByPop_) {
    return;
  }
  // Set before saving, so that neither a second call, even one made from a handler of saved, nor
  // the destructor saves the page again.
  leftByPop_ = true;
  // When there is nothing to hand back, lastSaved_ stays as it was and no signal is sent.
  // childPageClosed later passes lastSaved_ to the page that opened this one.
  if (std::optional<KnowledgeItem> item = cubit_->trySave()) {
    lastSaved_ = item;
    Q_EMIT saved(item->id);
  }
}

bool KnowledgeEditorModel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !session_ || !editorItem_) {
    return false;
  }
  // A key press also passes through the window on its way to the focused item. The cast lets only
  // the item's own event through, so one press is not acted on twice.
  auto* item = qobject_cast<QQuickItem*>(watched);
  // Only the editor whose item holds the focus acts, so two open pages never both answer one key.
  if (item == nullptr || !isAncestor(editorItem_, item)) {
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  EditorShortcutFocus where;
  // Every field in the block list (text, toggle titles, callouts, code) leaves undo to the history; the
  // page title, which sits at the list's head, keeps its own.
  const auto* titleRow =
      blockListItem_ ? blockListItem_->property("headerItem").value<QQuickItem*>() : nullptr;
  // Needed apart from the list test, because the title is the list's header and so lies inside the
  // list as well.
  const bool inTitle = titleRow != nullptr && isAncestor(titleRow, item);
  where.history = !inTitle && ((blockListItem_ && isAncestor(blockListItem_, item)) || item == editorItem_);
  where.find = true;
  const EditorShortcutDecision decision = decideEditorShortcut(key->key(), key->modifiers(), true, where);
  switch (decision.action) {
    case EditorShortcut::undo:
      session_->undo();
      break;
    case EditorShortcut::redo:
      session_->redo();
      break;
    case EditorShortcut::openFind:
      Q_EMIT openFindRequested();
      break;
    case EditorShortcut::pasteImage:
      if (AttachmentWriter* store = pages_ ? pages_->store() : nullptr) {
        // The platform clipboard as the image paste reads it.
        static const MimeDataClipboard clipboard([] { return QGuiApplication::clipboard()->mimeData(); });
        // Runs on by itself; it holds the session's guard.
        QCoro::Task<void> paste = session_->pasteImageFromClipboard(clipboard, *store);
      }
      break;
    case EditorShortcut::none:
      break;
  }
  // Returning true stops the event here; any other key goes on to the focused field.
  if (decision.handled) {
    refresh();
  }
  return decision.handled;
}

DatabaseBlockModel* KnowledgeEditorModel::databaseModel(const QString& blockId) {
  if (!session_) {
    return nullptr;
  }
  // The same model is returned for as long as it lives, so a row that is built again keeps its
  // state. The pointer test passes over one that has been destroyed.
  if (const auto it = databases_.constFind(blockId); it != databases_.constEnd() && *it) {
    return *it;
  }
  const EditorDocument& document = session_->document();
  const std::optional<BlockPath> path = BlockTree::pathOf(document, blockId);
  auto block =
      path ? std::dynamic_pointer_cast<const DatabaseBlock>(BlockTree::blockAt(document, *path)) : nullptr;
  if (!block) {
    return nullptr;
  }
  QPointer<KnowledgeEditorModel> self(this);
  auto onChanged = [self, blockId](const DatabaseBlockPtr& next, bool isStructural) {
    if (self && self->session_) {
      // The database model reports whether a change is structural, while replaceBlock asks whether
      // it is a text edit, hence the negation.
      self->session_->replaceBlock(blockId, next, !isStructural);
    }
  };
  DatabaseBlockModel::HostActions host;
  // Only a block at the top level of the page may add or drop the block above it.
  if (path->descents.isEmpty()) {
    host.insertBlockAbove = [self, blockId] {
      if (self && self->session_) {
        self->session_->insertEmptyBlockAbove(blockId);
      }
    };
    host.removeEmptyBlockAbove = [self, blockId] {
      if (self && self->session_) {
        self->session_->removeEmptyBlockAbove(blockId);
      }
    };
  }
  DbChildPages childPages = pages_ ? dbChildPagesOver(pages_->bloc()) : DbChildPages{};
  if (pages_) {
    // A record's or template's page opens over this page; the answer is none once this page has gone.
    KnowledgeBloc* bloc = &pages_->bloc();
    childPages.open = [self, bloc, guard = databasePagesLifetime_.guard()](
                          QString pageId, std::optional<KnowledgeItem> page, bool popup,
                          QPointer<DbPageContext> context) {
      // Passed on to openChildPage, which gets the page to show and waits for the answer.
      // showDatabasePage takes the model as a QPointer, so a call made after this page has gone
      // ends with no item.
      ChildPageShower show = [self, context](const KnowledgeItem& shown, bool asPopup) {
        return showDatabasePage(self, shown, asPopup, QPointer<QObject>(context.data()));
      };
      return openChildPage(*bloc, guard, std::move(pageId), std::move(page), std::move(show),
                           OpenChildPageOptions{.popup = popup});
    };
  }
  // Parented to this object, which gives the model an owner on the C++ side and keeps the QML
  // engine from collecting it.
  auto* model = new DatabaseBlockModel(std::move(block), pageId(), std::move(onChanged),
                                       std::move(childPages), std::move(host), this);
  model->setRussian(russian_);
  databases_.insert(blockId, model);
  if (pages_) {
    // Records whose pages were deleted elsewhere go at each loaded list; the first pass runs now.
    if (const auto* loaded = std::get_if<KnowledgeLoaded>(&pages_->bloc().state())) {
      model->controller().reconcileDeletedRows(loaded->items);
    }
    // The new model is already in databases_, so a size of 1 means it is the first. One
    // subscription is enough for them all, since the listener walks the whole map at each list.
    if (databases_.size() == 1) {
      databaseListSubscription_ = pages_->bloc().stream().listen([self](const KnowledgeState& state) {
        const auto* loaded = std::get_if<KnowledgeLoaded>(&state);
        if (!self || !loaded) {
          return;
        }
        for (const QPointer<DatabaseBlockModel>& m : std::as_const(self->databases_)) {
          if (m) {
            m->controller().reconcileDeletedRows(loaded->items);
            m->notePagesChanged();
          }
        }
      });
    }
  }
  return model;
}

// The blocks the database models hold follow the document (typing elsewhere, undo, a remote change).
void KnowledgeEditorModel::syncDatabases() {
  if (databases_.isEmpty() || !session_) {
    return;
  }
  const EditorDocument& document = session_->document();
  for (auto it = databases_.begin(); it != databases_.end(); ++it) {
    if (!*it) {
      continue;
    }
    // A block that has left the document is skipped and its model keeps the last block it had. If
    // an undo brings the id back, the same model is supplied again.
    const std::optional<BlockPath> path = BlockTree::pathOf(document, it.key());
    if (auto block = path
                         ? std::dynamic_pointer_cast<const DatabaseBlock>(BlockTree::blockAt(document, *path))
                         : nullptr) {
      (*it)->setBlock(std::move(block));
    }
  }
}

QCoro::Task<std::optional<KnowledgeItem>> KnowledgeEditorModel::showDatabasePage(
    QPointer<KnowledgeEditorModel> self, KnowledgeItem page, bool popup, QPointer<QObject> context) {
  if (!self) {
    co_return std::nullopt;
  }
  // The number pairs the signal below with the later call of childPageClosed, so several pages can
  // be open at the same time.
  const int request = ++self->childRequests_;
  auto wait = std::make_shared<ChildPageWait>();
  // Entered before the signal is sent, because a handler may close the page at once and
  // childPageClosed must then find the wait.
  self->childWaits_.insert(request, wait);
  Q_EMIT self->childPageRequested(request, page.id, popup, context.data());
  // A named awaiter: no temporary with a destructor inside the co_await expression.
  ChildPageWait::Awaiter awaiter{std::move(wait)};
  // self is not used after this point, as the model may have been destroyed during the wait.
  std::optional<KnowledgeItem> saved = co_await awaiter;
  co_return saved;
}

void KnowledgeEditorModel::childPageClosed(int request, KnowledgeEditorModel* child) {
  // take removes the entry, so a second close with the same number finds nothing. The answer is
  // the child's last saved item, which leave sets, so the child has to be left before this call; a
  // null child answers none.
  if (std::shared_ptr<ChildPageWait> wait = childWaits_.take(request)) {
    ChildPageWait::finishLater(std::move(wait), child ? child->lastSaved() : std::nullopt);
  }
}

}  // namespace quelta

#include "moc_knowledge_editor_model.cpp"

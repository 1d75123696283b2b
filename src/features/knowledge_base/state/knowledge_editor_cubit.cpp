#include "features/knowledge_base/state/knowledge_editor_cubit.h"

#include "core/error/validators.h"
#include "core/logging/logger.h"
#include "features/knowledge_base/data/legacy_attachment_migration.h"
#include "features/knowledge_base/models/block_factory.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/canvas_mode.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const Logger& logger() {
  static const Logger instance(u"KnowledgeEditorCubit"_s);
  return instance;
}

const QString kUntitled = u"Untitled"_s;

QString titleWithinLimit(const QString& text) {
  return text.size() > Validators::kMaxTitleLength ? text.left(Validators::kMaxTitleLength) : text;
}

}  // namespace

KnowledgeEditorCubit::KnowledgeEditorCubit(QStringList initialTagIds, std::optional<KnowledgeItem> item,
                                           KnowledgeBloc& bloc, std::shared_ptr<const Clock> clock,
                                           Timings timings)
    : Cubit(KnowledgeEditorState{}),
      bloc_(bloc),
      blocAlive_(bloc.alive()),
      clock_(std::move(clock)),
      timings_(timings),
      autosave_(std::make_unique<QTimer>()),
      lastSaved_(item) {
  const DateTime now = clock_->now();
  const QString newId = item ? QString() : bloc_.reserveNewPageId(now.millisecondsSinceEpoch());
  // The first state is set, not emitted: nobody listens yet.
  emit(KnowledgeEditorState::initial(initialTagIds, item, newId, now));
  autosave_->setSingleShot(true);
  autosave_->setInterval(timings_.autosaveDelay);
  QObject::connect(autosave_.get(), &QTimer::timeout, autosave_.get(), [this] { save(); });
  if (PendingSaves* saves = bloc_.pendingSaves()) {
    quitFlush_ = saves->onFlush([this] {
      if (autosave_->isActive())
        trySave();
    });
  }
  subscription_ = bloc_.stream().listen([this](const KnowledgeState& state) {
    if (const auto* loaded = std::get_if<KnowledgeLoaded>(&state))
      reconcile(*loaded);
  });
}

KnowledgeEditorCubit::~KnowledgeEditorCubit() {
  close();
}

void KnowledgeEditorCubit::close() {
  if (isClosed())
    return;
  autosave_->stop();
  quitFlush_ = {};
  QCoro::Task<void> cancelled = subscription_.cancel();
  Cubit::close();
}

void KnowledgeEditorCubit::change(KnowledgeEditorState next) {
  ++edits_;
  next.isDirty = true;
  emit(std::move(next));
}

void KnowledgeEditorCubit::setTitle(QString title) {
  KnowledgeEditorState next = state();
  next.title = std::move(title);
  change(std::move(next));
  autosave_->start();
}

bool KnowledgeEditorCubit::keepsUnreadableContent() const {
  if (!state().content.isUnreadable())
    return false;
  // Saving over it would lose what another device or version wrote; only deleting the page or a
  // readable replacement from elsewhere changes it.
  logger().warning(u"Page content cannot be read; the edit is not applied"_s);
  return true;
}

void KnowledgeEditorCubit::setContent(QString content) {
  if (keepsUnreadableContent())
    return;
  KnowledgeEditorState next = state();
  next.content = std::move(content);
  change(std::move(next));
  autosave_->start();
}

void KnowledgeEditorCubit::setDocument(EditorDocument document, quint64 editorRevision) {
  if (keepsUnreadableContent())
    return;
  KnowledgeEditorState next = state();
  next.content = PageContent::ofDocument(std::move(document), editorRevision);
  change(std::move(next));
  autosave_->start();
}

void KnowledgeEditorCubit::toggleFavorite() {
  KnowledgeEditorState next = state();
  next.isFavorite = !next.isFavorite;
  change(std::move(next));
  autosave_->start();
}

void KnowledgeEditorCubit::setTags(QStringList tagIds) {
  KnowledgeEditorState next = state();
  next.selectedTagIds = std::move(tagIds);
  change(std::move(next));
  autosave_->start();
}

void KnowledgeEditorCubit::setIcon(std::optional<QString> iconName) {
  KnowledgeEditorState next = state();
  next.selectedIconName = std::move(iconName);
  change(std::move(next));
  autosave_->start();
}

void KnowledgeEditorCubit::setColor(std::optional<qint64> colorValue) {
  KnowledgeEditorState next = state();
  next.selectedColorValue = colorValue;
  change(std::move(next));
  autosave_->start();
}

void KnowledgeEditorCubit::setFullWidth(bool value) {
  KnowledgeEditorState next = state();
  next.isFullWidth = value;
  change(std::move(next));
  save();
}

void KnowledgeEditorCubit::setHideFromGraph(bool value) {
  KnowledgeEditorState next = state();
  next.hideFromGraph = value;
  change(std::move(next));
  save();
}

void KnowledgeEditorCubit::toggleEditorMode() {
  const auto document = state().content.read();
  if (!document) {
    logger().warning(u"Page content cannot be read; the editor mode stays: "_s + document.error().message());
    return;
  }
  const EditorDocument switched = document->mode() == EditorMode::canvas ? CanvasMode::exitCanvas(*document)
                                                                         : CanvasMode::enterCanvas(*document);
  setContent(BlockSerializer::serialize(switched));
}

QString KnowledgeEditorCubit::resolveTitle(const QString& title, const QString& content) {
  const auto document = BlockSerializer::deserialize(content);
  // Content of the wrong shape is still saved; its typed title stands in for the one it would show.
  if (!document || document->showTitle()) {
    if (trimmedText(title).isEmpty())
      return kUntitled;
    return titleWithinLimit(title);
  }
  const std::optional<QString> line = firstLineOfText(document->blocks());
  if (!line || line->isEmpty())
    return kUntitled;
  return titleWithinLimit(*line);
}

std::optional<KnowledgeItem> KnowledgeEditorCubit::trySave() {
  autosave_->stop();
  const KnowledgeEditorState& s = state();
  // A stored page with nothing unsaved is not written again: the new update time would make this copy
  // outrank an edit made meanwhile on another device, which would then be lost everywhere.
  if (!s.isDeleted && !s.isDirty && (s.item || added_))
    return lastSaved_;
  return save();
}

std::optional<KnowledgeItem> KnowledgeEditorCubit::save() {
  const KnowledgeEditorState& s = state();
  if (s.isDeleted || !blocAlive_)
    return std::nullopt;
  const DateTime now = clock_->now();
  KnowledgeItem item;
  item.id = s.id;
  item.title = resolveTitle(s.title, s.content.text());
  item.content = s.content.text();
  item.tagIds = s.selectedTagIds;
  item.iconName = s.selectedIconName;
  item.colorValue = s.selectedColorValue;
  item.createdAt = s.createdAt;
  item.updatedAt = now;
  item.sortOrder = s.item ? s.item->sortOrder : std::nullopt;
  item.isFavorite = s.isFavorite;
  item.isFullWidth = s.isFullWidth;
  item.hideFromGraph = s.hideFromGraph;
  item.parentId = s.parentId;
  ownSaveAt_ = now;

  // Until an add is confirmed the page may not exist yet; after that an add would revive a deletion
  // made meanwhile elsewhere, so the page is only ever updated.
  const bool asAdd = !s.item && !added_;
  const quint64 generation = edits_;
  KnowledgeCommandDone onDone = [this, alive = guard(), generation, item, asAdd](const Result<void>& result) {
    if (alive)
      confirmSave(generation, item, asAdd, result);
  };
  if (asAdd)
    bloc_.add(AddKnowledgeItemEvent{item, std::move(onDone)});
  else
    bloc_.add(UpdateKnowledgeItemEvent{item, std::move(onDone)});
  return item;
}

void KnowledgeEditorCubit::confirmSave(quint64 generation, const KnowledgeItem& saved, bool asAdd,
                                       const Result<void>& result) {
  // A refused or failed write leaves the page dirty, so the next save or leaving the page tries again.
  if (!result)
    return;
  if (asAdd)
    added_ = true;
  lastSaved_ = saved;
  KnowledgeEditorState next = state();
  next.lastSavedAt = saved.updatedAt;
  if (edits_ == generation)
    next.isDirty = false;
  emit(std::move(next));
}

void KnowledgeEditorCubit::tryDelete() {
  autosave_->stop();
  if (blocAlive_)
    bloc_.add(DeleteKnowledgeItemEvent{state().id});
  KnowledgeEditorState next = state();
  next.isDeleted = true;
  emit(std::move(next));
}

void KnowledgeEditorCubit::reconcile(const KnowledgeLoaded& loaded) {
  // Unsaved typing wins, and so do changes whose save is not yet confirmed.
  if (autosave_->isActive() || state().isDirty)
    return;
  const KnowledgeEditorState& s = state();
  const auto page = std::ranges::find(loaded.items, s.id, &KnowledgeItem::id);
  if (page == loaded.items.end() || !page->updatedAt)
    return;
  if (ownSaveAt_ && clock_->now().difference(*ownSaveAt_) < timings_.quietPeriod)
    return;
  // The list is compared with what was last saved, not by time: the store stamps a row with its own
  // clock, later than the page's, so this page's own echo would always look newer. The stored title is
  // the resolved name, not the typed title, so a blank or hidden title is not replaced by its echo.
  KnowledgeItem known;
  if (lastSaved_) {
    known = *lastSaved_;
  } else {
    known.title = s.title;
    known.content = s.content.text();
    known.isFullWidth = s.isFullWidth;
    known.isFavorite = s.isFavorite;
    known.hideFromGraph = s.hideFromGraph;
    known.tagIds = s.selectedTagIds;
    known.iconName = s.selectedIconName;
    known.colorValue = s.selectedColorValue;
  }
  const bool differs = page->title != known.title || page->content != known.content ||
                       page->isFullWidth != known.isFullWidth || page->isFavorite != known.isFavorite ||
                       page->hideFromGraph != known.hideFromGraph;
  // Tags, icon or colour changed elsewhere count only with a later write; an own echo never differs here.
  const bool lookDiffers = page->tagIds != known.tagIds || page->iconName != known.iconName ||
                           page->colorValue != known.colorValue;
  const bool newer = s.lastSavedAt && page->updatedAt->isAfter(*s.lastSavedAt);
  if (!differs && !(lookDiffers && newer))
    return;
  KnowledgeEditorState next = s;
  next.title = page->title;
  next.content = page->content;
  next.isFavorite = page->isFavorite;
  next.isFullWidth = page->isFullWidth;
  next.hideFromGraph = page->hideFromGraph;
  next.selectedTagIds = page->tagIds;
  next.selectedIconName = page->iconName;
  next.selectedColorValue = page->colorValue;
  next.lastSavedAt = page->updatedAt;
  next.isDirty = false;
  lastSaved_ = *page;
  emit(std::move(next));
}

QCoro::Task<void> KnowledgeEditorCubit::migrateLegacyAttachments(AttachmentWriter& store) {
  const LifetimeGuard alive = guard();
  const QString original = state().content.text();
  // The run gets the page's guard too: a closed page stops it at its next await, not after every image.
  QCoro::Task<std::optional<QString>> running = LegacyAttachmentMigration::run(original, store, alive);
  const std::optional<QString> migrated = co_await running;
  if (!alive)
    co_return;
  if (migrated && state().content.text() == original)
    setContent(*migrated);
}

}  // namespace quelta

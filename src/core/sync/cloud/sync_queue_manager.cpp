#include "core/sync/cloud/sync_queue_manager.h"

#include "core/attachments/attachment_refs.h"
#include "core/attachments/attachment_uploader.h"
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/attachments_dao.h"
#include "core/database/dao_support.h"
#include "core/database/knowledge_dao.h"
#include "core/database/sync_queue_dao.h"
#include "core/database/tags_dao.h"

#include <QUuid>

#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const QString kTag = u"tag"_s;
const QString kActivity = u"activity"_s;
const QString kKnowledge = u"knowledge"_s;
const QString kException = u"activity_exception"_s;

QString keyOf(const QString& type, const QString& id) {
  return type + u':' + id;
}

template <typename T>
T valueOr(Result<T> result, const char* what) {
  if (!result)
    throw SyncQueueError(std::string(what) + ": " + result.error().message.toStdString());
  return std::move(*result);
}

void check(const Result<void>& result, const char* what) {
  if (!result)
    throw SyncQueueError(std::string(what) + ": " + result.error().message.toStdString());
}

// What the queue holds and the rows it stands for, read in one job so that no write slips in between.
struct QueueSnapshot {
  QHash<QString, QString> processed;
  QSet<QString> skippedOtherWorkspace;
  QList<TagModel> tags;
  QList<ActivityModel> activities;
  QList<KnowledgeItemModel> knowledge;
  QList<ActivityExceptionModel> exceptions;
};

// The rows of one table with these ids, each with its workspace, read with one statement.
template <typename Decl, typename ToModel>
auto withWorkspaceByIds(DbContext& context, const QStringList& ids, ToModel toModel) {
  using Row = typename Decl::Row;
  using Model = std::invoke_result_t<ToModel, const Row&>;
  QHash<QString, WorkspacePair<Model>> found;
  if (ids.isEmpty())
    return found;
  found.reserve(ids.size());
  Table<Decl>::forEachRowWhere(context.connection(), whereColumnInArray<Decl>(&Row::id), {jsonTextArray(ids)},
                               [&](const Row& row) {
                                 found.insert(row.id, WorkspacePair<Model>{toModel(row), row.workspaceId});
                               });
  return found;
}

QueueSnapshot readSnapshot(DbContext& context, const QString& workspaceId) {
  QueueSnapshot snapshot;
  const auto queue = SyncQueueTable::select(context.connection());
  // The queued entities of each table are read together, not with a statement per entry.
  QStringList tagIds;
  QStringList activityIds;
  QStringList knowledgeIds;
  QStringList exceptionIds;
  for (const SyncQueueRow& row : queue) {
    if (row.entityType == kTag)
      tagIds.append(row.entityId);
    else if (row.entityType == kActivity)
      activityIds.append(row.entityId);
    else if (row.entityType == kKnowledge)
      knowledgeIds.append(row.entityId);
    else if (row.entityType == kException)
      exceptionIds.append(row.entityId);
  }
  const auto tags = withWorkspaceByIds<Tags>(context, tagIds, &TagsDao::toModel);
  const auto activities =
      withWorkspaceByIds<Activities>(context, activityIds, &ActivitiesDao::toActivityModel);
  const auto knowledge = withWorkspaceByIds<KnowledgeItems>(context, knowledgeIds, &KnowledgeDao::toModel);
  const auto exceptions =
      withWorkspaceByIds<ActivityExceptions>(context, exceptionIds, &ActivitiesDao::toExceptionModel);
  for (const SyncQueueRow& row : queue) {
    // The row's own workspace decides; an entity that is gone, or of an unknown type, belongs nowhere and
    // is delivered as nothing.
    std::optional<QString> owner;
    const auto take = [&](const auto& found, auto& into) {
      if (const auto it = found.constFind(row.entityId); it != found.cend()) {
        owner = it->workspaceId;
        if (owner == workspaceId)
          into.append(it->model);
      }
    };
    if (row.entityType == kTag)
      take(tags, snapshot.tags);
    else if (row.entityType == kActivity)
      take(activities, snapshot.activities);
    else if (row.entityType == kKnowledge)
      take(knowledge, snapshot.knowledge);
    else if (row.entityType == kException)
      take(exceptions, snapshot.exceptions);
    if (!owner || *owner == workspaceId)
      snapshot.processed.insert(row.key, row.entryId);
    else
      snapshot.skippedOtherWorkspace.insert(row.key);
  }
  return snapshot;
}

}  // namespace

struct SyncQueueManager::Unstored {
  // Keys written since the last read of a push's rows, kept to this many; past it the read is forgotten
  // and its check counts every queued key as changed, as if nothing were known.
  static constexpr qsizetype kMaxWrittenSinceRead = 4096;

  std::shared_ptr<ServerWriteRegistry> registry;
  std::mutex mutex;
  QSet<QString> keys;
  // Local writes committed so far, the count at the last read of a push's rows (none once forgotten),
  // and the keys written after that read.
  std::uint64_t written = 0;
  std::optional<std::uint64_t> lastRead;
  QSet<QString> writtenSinceRead;

  void committed(const QString& key) {
    keys.insert(key);
    ++written;
    if (!lastRead)
      return;
    writtenSinceRead.insert(key);
    if (writtenSinceRead.size() > kMaxWrittenSinceRead) {
      lastRead.reset();
      writtenSinceRead.clear();
    }
  }
  // On the worker, in the job that reads a push's rows: every write committed so far is in them.
  std::uint64_t markRead() {
    lastRead = written;
    writtenSinceRead.clear();
    return written;
  }
};

SyncQueueManager::SyncQueueManager(AppDatabase& database, std::shared_ptr<AttachmentUploader> uploader,
                                   std::shared_ptr<ServerWriteRegistry> registry,
                                   std::shared_ptr<const Clock> clock, std::chrono::milliseconds bufferDelay)
    : database_(database),
      uploader_(std::move(uploader)),
      registry_(std::move(registry)),
      clock_(std::move(clock)),
      unstored_(std::make_shared<Unstored>(registry_)) {
  // A local write is known here from its commit on, not only once its announcement arrives: until then
  // neither the buffer nor the queue holds it. Writes the applier registered are none of ours.
  database_.writeNotifier().setCommitTap(
      [unstored = std::weak_ptr<Unstored>(unstored_)](const std::vector<DbWriteEvent>& events) {
        const std::shared_ptr<Unstored> into = unstored.lock();
        if (!into)
          return;
        for (const DbWriteEvent& event : events) {
          if (into->registry && into->registry->holds(ServerWriteRegistry::signature(
                                    event.entityType, event.entityId, event.updatedAt)))
            continue;
          std::lock_guard lock(into->mutex);
          into->committed(keyOf(event.entityType, event.entityId));
        }
      });
  buffer_.setSingleShot(true);
  buffer_.setInterval(bufferDelay);
  QObject::connect(&buffer_, &QTimer::timeout, &context_, [this] {
    auto draining = drainThenAnnounce();
    Q_UNUSED(draining);
  });
  writes_ = database_.writeNotifier().events().listen([this](const DbWriteEvent& event) { onWrite(event); });
}

SyncQueueManager::~SyncQueueManager() {
  dispose();
}

void SyncQueueManager::dispose() {
  if (disposed_)
    return;
  disposed_ = true;
  buffer_.stop();
  auto cancelling = writes_.cancel();
  Q_UNUSED(cancelling);
  pendingTypes_.clear();
  pendingIds_.clear();
  pendingSeen_.clear();
  std::lock_guard lock(unstored_->mutex);
  unstored_->keys.clear();
  unstored_->lastRead.reset();
  unstored_->writtenSinceRead.clear();
}

void SyncQueueManager::onWrite(const DbWriteEvent& event) {
  if (disposed_)
    return;
  if (registry_ &&
      registry_->consume(ServerWriteRegistry::signature(event.entityType, event.entityId, event.updatedAt)))
    return;
  addPending(event.entityType, event.entityId);
  buffer_.start();
}

void SyncQueueManager::addPending(const QString& type, const QString& id) {
  if (!pendingIds_.contains(type))
    pendingTypes_.append(type);
  QSet<QString>& seen = pendingSeen_[type];
  if (!seen.contains(id)) {
    seen.insert(id);
    pendingIds_[type].append(id);
  }
}

QSet<QString> SyncQueueManager::bufferedKeys() const {
  QSet<QString> keys;
  for (auto it = pendingIds_.cbegin(); it != pendingIds_.cend(); ++it) {
    for (const QString& id : it.value())
      keys.insert(keyOf(it.key(), id));
  }
  return keys;
}

QCoro::Task<void> SyncQueueManager::drain() {
  if (pendingTypes_.isEmpty())
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  QList<std::pair<QString, SyncQueueEntry>> entries;
  const DateTime now = clock_->now().toLocal();
  for (const QString& type : std::as_const(pendingTypes_)) {
    for (const QString& id : pendingIds_.value(type)) {
      entries.append({keyOf(type, id),
                      SyncQueueEntry{QUuid::createUuid().toString(QUuid::WithoutBraces), type, id, now}});
    }
  }
  pendingTypes_.clear();
  pendingIds_.clear();
  pendingSeen_.clear();
  // One job for the whole burst, each entry upserted in the order it was met; once stored, the queue holds
  // these keys, so they leave the unstored ones in the same job.
  auto storing = database_.run([entries, unstored = unstored_](DbContext& context) {
    context.transaction([&entries](DbContext& c) {
      for (const auto& [key, entry] : entries) {
        const SyncQueueCompanion values = SyncQueueDao::toCompanion(key, entry);
        SyncQueueTable::insert(c.connection(), values.columnValues(), values.presentMask());
      }
    });
    std::lock_guard lock(unstored->mutex);
    for (const auto& [key, entry] : entries)
      unstored->keys.remove(key);
  });
  const Result<void> stored = co_await storing;
  if (!stored && alive && !disposed_) {
    // The transaction stored none of the burst: it goes back into the buffer, ahead of the changes met
    // meanwhile, so the next drain stores it instead of losing those edits for good.
    const QList<QString> laterTypes = std::exchange(pendingTypes_, {});
    const QHash<QString, QList<QString>> laterIds = std::exchange(pendingIds_, {});
    pendingSeen_.clear();
    for (const auto& [key, entry] : std::as_const(entries))
      addPending(entry.type, entry.entityId);
    for (const QString& type : laterTypes) {
      for (const QString& id : laterIds.value(type))
        addPending(type, id);
    }
  }
  check(stored, "storing sync queue entries");
}

QCoro::Task<void> SyncQueueManager::drainThenAnnounce() {
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto draining = drain();
    co_await draining;
  } catch (const std::exception& error) {
    if (alive)
      qWarning("Sync queue could not store local changes: %s", error.what());
    co_return;
  }
  if (alive && !disposed_ && itemAdded_)
    itemAdded_();
}

QCoro::Task<void> SyncQueueManager::flushPendingNow() {
  buffer_.stop();
  auto draining = drain();
  co_await draining;
}

QCoro::Task<QSet<QString>> SyncQueueManager::pendingKeys() {
  const LifetimeGuard alive = lifetime_.guard();
  auto reading = database_.syncQueueDao().getAll();
  const SyncQueueDao::Entries entries = valueOr(co_await reading, "reading the sync queue");
  if (!alive)
    throw OwnerGone();
  QSet<QString> keys = bufferedKeys();
  for (const auto& [key, entry] : entries)
    keys.insert(key);
  co_return keys;
}

QCoro::Task<QSet<QString>> SyncQueueManager::keysChangedSince(QHash<QString, QString> processed) {
  const LifetimeGuard alive = lifetime_.guard();
  auto reading = database_.run(keysChangedCheck(std::move(processed)));
  QSet<QString> changed = valueOr(co_await reading, "reading the sync queue");
  if (!alive)
    throw OwnerGone();
  co_return changed;
}

std::function<QSet<QString>(DbContext&)> SyncQueueManager::keysChangedCheck(
    QHash<QString, QString> processed, std::optional<std::uint64_t> writesRead) const {
  return [processed = std::move(processed), writesRead, buffered = bufferedKeys(),
          unstored = unstored_](DbContext& context) {
    QSet<QString> changed = buffered;
    // Known only while no later push's rows were read and the record was not forgotten.
    std::optional<QSet<QString>> writtenSinceRead;
    {
      std::lock_guard lock(unstored->mutex);
      changed.unite(unstored->keys);
      if (writesRead && unstored->lastRead == writesRead)
        writtenSinceRead = unstored->writtenSinceRead;
    }
    for (const SyncQueueRow& row : SyncQueueTable::select(context.connection())) {
      const auto it = processed.constFind(row.key);
      if (it == processed.cend() || *it != row.entryId)
        changed.insert(row.key);
    }
    // A delivered key that is still buffered, unstored or under a newer entry changed only if it was
    // written after the rows were read; otherwise the push held that write already.
    if (writtenSinceRead) {
      for (auto it = processed.cbegin(); it != processed.cend(); ++it) {
        if (!writtenSinceRead->contains(it.key()))
          changed.remove(it.key());
      }
    }
    return changed;
  };
}

QCoro::Task<void> SyncQueueManager::clearProcessedEntries(QHash<QString, QString> processed) {
  if (processed.isEmpty())
    co_return;
  // Every delivered entry goes with one statement, not one per entry: the pairs of key and entry id are
  // bound as one JSON object and matched through the key.
  nlohmann::json pairs = nlohmann::json::object();
  for (auto it = processed.cbegin(); it != processed.cend(); ++it)
    pairs[it.key().toStdString()] = it.value().toStdString();
  auto clearing = database_.transaction([pairs = QString::fromStdString(pairs.dump())](DbContext& context) {
    const QString key = SyncQueueTable::quoted(&SyncQueueRow::key);
    const QString condition = key + u" IN (SELECT e.key FROM json_each(?) AS e JOIN "_s +
                              quoteIdentifier(SyncQueueTable::info().sqlName) + u" AS q ON q."_s + key +
                              u" = e.key AND q."_s + SyncQueueTable::quoted(&SyncQueueRow::entryId) +
                              u" = e.value)"_s;
    SyncQueueTable::deleteWhere(context.connection(), condition, {pairs});
  });
  check(co_await clearing, "clearing delivered sync queue entries");
}

QCoro::Task<PushPayload> SyncQueueManager::prepareLocalChanges(
    QString workspaceId, std::shared_ptr<const DataTransformer> transformer) {
  const LifetimeGuard alive = lifetime_.guard();
  auto flushing = flushPendingNow();
  co_await flushing;
  if (!alive)
    throw OwnerGone();
  // The rows are read and the writes they hold counted in one job: no write commits in between.
  auto reading = database_.run([workspaceId, unstored = unstored_](DbContext& context) {
    std::pair<QueueSnapshot, std::uint64_t> read{readSnapshot(context, workspaceId), 0};
    std::lock_guard lock(unstored->mutex);
    read.second = unstored->markRead();
    return read;
  });
  std::pair<QueueSnapshot, std::uint64_t> read = valueOr(co_await reading, "reading the sync queue");
  if (!alive)
    throw OwnerGone();
  QueueSnapshot snapshot = std::move(read.first);

  PushPayload payload;
  payload.processed = std::move(snapshot.processed);
  payload.skippedOtherWorkspace = std::move(snapshot.skippedOtherWorkspace);
  payload.writesRead = read.second;

  // Pages that show an image the service does not hold yet wait; deleted pages never do.
  QHash<QString, QSet<QString>> refsById;
  QSet<QString> allRefs;
  for (const KnowledgeItemModel& item : std::as_const(snapshot.knowledge)) {
    if (item.isDeleted)
      continue;
    const QSet<QString> refs = AttachmentRefs::inContent(item.content);
    if (!refs.isEmpty()) {
      refsById.insert(item.id, refs);
      allRefs.unite(refs);
    }
  }
  if (!allRefs.isEmpty()) {
    QSet<QString> unconfirmed;
    if (uploader_) {
      auto uploading = uploader_->ensureUploaded(workspaceId, allRefs);
      co_await uploading;
      if (!alive)
        throw OwnerGone();
      auto asking = uploader_->unconfirmed(workspaceId, allRefs);
      unconfirmed = co_await asking;
    } else {
      auto asking = database_.attachmentsDao().unconfirmedAmong(workspaceId, allRefs);
      unconfirmed = valueOr(co_await asking, "reading attachment states");
    }
    if (!alive)
      throw OwnerGone();
    for (auto it = refsById.cbegin(); it != refsById.cend(); ++it) {
      if (it.value().intersects(unconfirmed)) {
        const QString key = keyOf(kKnowledge, it.key());
        payload.heldForAttachments.insert(key);
        payload.processed.remove(key);
      }
    }
  }

  WireObject tags = WireObject::array();
  for (const TagModel& tag : std::as_const(snapshot.tags))
    tags.push_back(transformer->tagToJson(tag));
  WireObject activities = WireObject::array();
  for (const ActivityModel& activity : std::as_const(snapshot.activities))
    activities.push_back(transformer->activityToJson(activity));
  WireObject knowledge = WireObject::array();
  for (const KnowledgeItemModel& item : std::as_const(snapshot.knowledge)) {
    if (!payload.heldForAttachments.contains(keyOf(kKnowledge, item.id)))
      knowledge.push_back(transformer->knowledgeToJson(item));
  }
  WireObject exceptions = WireObject::array();
  for (const ActivityExceptionModel& exception : std::as_const(snapshot.exceptions))
    exceptions.push_back(transformer->activityExceptionToJson(exception));
  if (!tags.empty())
    payload.changes["tags"] = std::move(tags);
  if (!activities.empty())
    payload.changes["activities"] = std::move(activities);
  if (!knowledge.empty())
    payload.changes["knowledge"] = std::move(knowledge);
  if (!exceptions.empty())
    payload.changes["activity_exceptions"] = std::move(exceptions);
  co_return payload;
}

}  // namespace quelta

#pragma once

#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "core/sync/shared/data_transformer.h"
#include "core/sync/shared/server_write_registry.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace quelta {

class AppDatabase;
class AttachmentUploader;
class DbContext;
struct DbWriteEvent;

// A database failure of the queue; the cycle that asked fails with it and the queue keeps its rows.
class SyncQueueError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one cycle pushes, and which queue entries it stands for.
struct PushPayload {
  WireObject changes = WireObject::object();
  // Pages held back because an image they show is not confirmed on the service yet.
  QSet<QString> heldForAttachments;
  // key -> entry id of the entries this cycle delivers; cleared after a successful answer.
  QHash<QString, QString> processed;
  // Entries of another workspace, kept for that workspace's cycle.
  QSet<QString> skippedOtherWorkspace;
  // How many local writes had committed when the rows were read: every one of them is in the rows sent,
  // whenever its entry comes to be stored. None for a payload not read by the queue.
  std::optional<std::uint64_t> writesRead;
};

// Turns local writes into durable entries of the cloud sync queue (one per entity, keyed type + ":" +
// id) and builds a cycle's push payload. Writes the cloud applier made are filtered out through the
// shared registry; bursts are gathered for a quiet period and stored together, after which the item-added
// hook runs once.
class SyncQueueManager {
 public:
  static constexpr std::chrono::milliseconds kBufferDelay{300};

  // The uploader may be null: pages with images are then held until another component confirms them.
  SyncQueueManager(AppDatabase& database, std::shared_ptr<AttachmentUploader> uploader,
                   std::shared_ptr<ServerWriteRegistry> registry,
                   std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(),
                   std::chrono::milliseconds bufferDelay = kBufferDelay);
  ~SyncQueueManager();
  SyncQueueManager(const SyncQueueManager&) = delete;
  SyncQueueManager& operator=(const SyncQueueManager&) = delete;

  void setItemAddedHook(std::function<void()> hook) { itemAdded_ = std::move(hook); }

  // Every stored key and every key still in the buffer.
  QCoro::Task<QSet<QString>> pendingKeys();
  QCoro::Task<PushPayload> prepareLocalChanges(QString workspaceId,
                                               std::shared_ptr<const DataTransformer> transformer);
  // Stored keys whose entry differs from the snapshot's (missing from it included), buffered keys and
  // local writes committed whose entry is not stored yet: `keysChangedCheck` in a job of its own.
  QCoro::Task<QSet<QString>> keysChangedSince(QHash<QString, QString> processed);
  // The same, read on the worker inside the job that calls it: a pulled row is decided and written in
  // that job, so no edit lands between the check and the write. Any thread; it holds only what it needs.
  // Given the payload's `writesRead`, a key the payload delivered counts as changed only for a write
  // committed after its rows were read: a write read into the push whose entry is stored later is no
  // change, and the answer's row (its new version) is taken for it.
  std::function<QSet<QString>(DbContext&)> keysChangedCheck(
      QHash<QString, QString> processed, std::optional<std::uint64_t> writesRead = std::nullopt) const;
  // Deletes each entry only while its entry id is still the snapshot's.
  QCoro::Task<void> clearProcessedEntries(QHash<QString, QString> processed);
  // Stores the buffer now, without the hook. A store that fails raises and leaves the changes buffered.
  QCoro::Task<void> flushPendingNow();
  // Buffered changes not yet stored are dropped.
  void dispose();

 private:
  // Keys of local writes committed on the worker and not yet stored as entries, and which keys were
  // written since the last push's rows were read; shared with the worker.
  struct Unstored;

  void onWrite(const DbWriteEvent& event);
  void addPending(const QString& type, const QString& id);
  QCoro::Task<void> drain();
  QCoro::Task<void> drainThenAnnounce();
  QSet<QString> bufferedKeys() const;

  AppDatabase& database_;
  std::shared_ptr<AttachmentUploader> uploader_;
  std::shared_ptr<ServerWriteRegistry> registry_;
  std::shared_ptr<const Clock> clock_;
  // Type -> ids, both in the order first met.
  QList<QString> pendingTypes_;
  QHash<QString, QList<QString>> pendingIds_;
  QHash<QString, QSet<QString>> pendingSeen_;
  QObject context_;
  QTimer buffer_;
  StreamSubscription writes_;
  std::function<void()> itemAdded_;
  std::shared_ptr<Unstored> unstored_;
  bool disposed_ = false;
  Lifetime lifetime_;
};

}  // namespace quelta

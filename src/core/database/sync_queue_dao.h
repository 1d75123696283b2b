#pragma once

#include "core/database/sync_queue_table.h"
#include "core/domain/sync_queue_entry.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <utility>

namespace quelta {

class AppDatabase;

// The entries of the cloud sync queue, keyed by entity ("tag:<id>"): one row per entity, a later edit
// replacing the earlier entry, and a delete that must also match the entry id, so an edit made while a
// push was under way survives it.
class SyncQueueDao {
 public:
  // Queue keys and their entries, in the order the rows came.
  using Entries = QList<std::pair<QString, SyncQueueEntry>>;

  explicit SyncQueueDao(AppDatabase& database) : database_(database) {}

  QCoro::Task<Result<Entries>> getAll();
  QCoro::Task<Result<void>> put(QString key, SyncQueueEntry entry);
  QCoro::Task<Result<void>> deleteByKeyWithEntryId(QString key, QString entryId);

  static SyncQueueCompanion toCompanion(const QString& key, const SyncQueueEntry& entry);

 private:
  AppDatabase& database_;
};

}  // namespace quelta

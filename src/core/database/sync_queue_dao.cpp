/*
 * Stores and reads sync queue entries through jobs handed to the database, each building its SQL
 * from the table declaration. The key is passed in by the caller and stored beside the entry, not
 * derived from it here.
 */
#include "core/database/sync_queue_dao.h"

#include "core/database/app_database.h"
#include "core/database/dao_support.h"

using namespace Qt::StringLiterals;

namespace quelta {

SyncQueueCompanion SyncQueueDao::toCompanion(const QString& key, const SyncQueueEntry& entry) {
  return SyncQueueCompanion::allOf(SyncQueueRow{key, entry.id, entry.type, entry.entityId, entry.addedAt});
}

QCoro::Task<Result<SyncQueueDao::Entries>> SyncQueueDao::getAll() {
  return database_.run([](DbContext& context) {
    Entries entries;
    for (const SyncQueueRow& row : SyncQueueTable::select(context.connection()))
      entries.append({row.key, SyncQueueEntry{row.entryId, row.entityType, row.entityId, row.addedAt}});
    return entries;
  });
}

QCoro::Task<Result<void>> SyncQueueDao::put(QString key, SyncQueueEntry entry) {
  return database_.run([key, entry](DbContext& context) {
    const SyncQueueCompanion values = toCompanion(key, entry);
    // The full mask is also the update mask, so a clash on the key overwrites the other columns
    // too: a second put under "tag:7" leaves one row, with the newer entry id.
    SyncQueueTable::insert(context.connection(), values.columnValues(), values.presentMask());
  });
}

QCoro::Task<Result<void>> SyncQueueDao::deleteByKeyWithEntryId(QString key, QString entryId) {
  return database_.run([key, entryId](DbContext& context) {
    // When a newer put has changed the entry id, no row matches and the job still succeeds.
    SyncQueueTable::deleteWhere(context.connection(),
                                whereColumnIs<SyncQueue>(&SyncQueueRow::key) + u" AND "_s +
                                    whereColumnIs<SyncQueue>(&SyncQueueRow::entryId),
                                {key, entryId});
  });
}

}  // namespace quelta

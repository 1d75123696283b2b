/*
 * Answers from memory in front of the database's meta table. load() fetches the sync time, while
 * cursors are fetched by cursorFor() the first time a workspace asks and cached from then on.
 * Recording and forgetting change memory before the table, so a failed write still leaves the new
 * value in use for this run. Coroutines that touch members after an await take a LifetimeGuard
 * first and check it once they resume.
 */
#include "core/sync/cloud/sync_watermarks.h"

#include "core/database/app_database.h"

using namespace Qt::StringLiterals;

namespace quelta {

QCoro::Task<Result<void>> SyncWatermarks::load() {
  const LifetimeGuard guard = lifetime_.guard();
  auto call = database_.getMeta(kLastSyncAtKey);
  const Result<std::optional<QString>> stored = co_await call;
  if (!guard || !stored)
    co_return stored ? Result<void>() : fail(stored.error());
  if (!*stored)
    co_return Result<void>();
  // Text that does not parse costs only a warning: load() still succeeds and lastSyncAt_ stays as
  // it was.
  if (const std::optional<DateTime> parsed = DateTime::tryParse(**stored))
    lastSyncAt_ = parsed;
  else
    logger_.warning(u"Failed to parse lastSyncAt: "_s + u"Invalid date format: "_s + **stored);
  co_return Result<void>();
}

QCoro::Task<Result<std::optional<QString>>> SyncWatermarks::cursorFor(QString workspaceId) {
  const LifetimeGuard guard = lifetime_.guard();
  // Once user data has been seen the count is not asked for again, until forgetAll() clears the
  // flag.
  if (!hasUserDataSeen_) {
    auto count = database_.hasNoUserData();
    const Result<bool> empty = co_await count;
    if (!empty)
      co_return fail(empty.error());
    if (!guard || *empty)
      co_return std::optional<QString>();
    hasUserDataSeen_ = true;
  }
  if (!cursors_.contains(workspaceId)) {
    auto call = database_.getMeta(kCursorPrefix + workspaceId);
    const Result<std::optional<QString>> stored = co_await call;
    if (!stored)
      co_return fail(stored.error());
    // With the object gone, the value read is still a valid answer, but cursors_ may no longer be
    // touched.
    if (!guard)
      co_return *stored;
    // A full pull asked for while the meta table was read wins over the stored cursor.
    if (!cursors_.contains(workspaceId))
      cursors_.insert(workspaceId, *stored);
  }
  co_return cursors_.value(workspaceId);
}

QCoro::Task<Result<void>> SyncWatermarks::recordSyncedAt(DateTime instant) {
  lastSyncAt_ = instant;
  auto call = database_.setMeta(kLastSyncAtKey, instant.toIso8601String());
  co_return co_await call;
}

QCoro::Task<Result<void>> SyncWatermarks::recordCursor(QString workspaceId, std::optional<QString> cursor) {
  if (!cursor || cursor->isEmpty())
    co_return Result<void>();
  cursors_.insert(workspaceId, cursor);
  auto call = database_.setMeta(kCursorPrefix + workspaceId, *cursor);
  co_return co_await call;
}

void SyncWatermarks::requestFullPull(const QString& workspaceId) {
  lastSyncAt_.reset();
  // None is inserted rather than the entry removed, because a missing entry would send cursorFor()
  // back to the stored cursor.
  cursors_.insert(workspaceId, std::nullopt);
}

QCoro::Task<Result<void>> SyncWatermarks::forget(QString workspaceId) {
  cursors_.remove(workspaceId);
  auto call = database_.deleteMeta(kCursorPrefix + workspaceId);
  co_return co_await call;
}

QCoro::Task<Result<void>> SyncWatermarks::forgetAll() {
  const LifetimeGuard guard = lifetime_.guard();
  cursors_.clear();
  lastSyncAt_.reset();
  hasUserDataSeen_ = false;
  auto cursors = database_.deleteMetaWithPrefix();
  const Result<void> deleted = co_await cursors;
  if (!guard || !deleted)
    co_return deleted;
  auto last = database_.deleteMeta(kLastSyncAtKey);
  co_return co_await last;
}

}  // namespace quelta

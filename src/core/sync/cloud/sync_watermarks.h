#pragma once

#include "core/async/lifetime.h"
#include "core/error/failure.h"
#include "core/logging/logger.h"
#include "core/time/date_time.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

namespace quelta {

class AppDatabase;

// What the cloud cycle needs to pull only what changed: the time of the last completed cycle and, per
// workspace, the opaque cursor the cloud service returned. Both live in the database's meta table and in
// memory.
class SyncWatermarks {
 public:
  static inline const QString kLastSyncAtKey = QStringLiteral("last_sync_at");
  static inline const QString kCursorPrefix = QStringLiteral("sync_cursor:");

  explicit SyncWatermarks(AppDatabase& database) : database_(database) {}

  std::optional<DateTime> lastSyncAt() const { return lastSyncAt_; }

  QCoro::Task<Result<void>> load();
  // None means a full pull: always while the local store holds no user data at all, so a store that was
  // wiped pulls everything even though a cursor is still stored.
  QCoro::Task<Result<std::optional<QString>>> cursorFor(QString workspaceId);
  QCoro::Task<Result<void>> recordSyncedAt(DateTime instant);
  // None or "" (an answer without a cursor) keeps the previous cursor.
  QCoro::Task<Result<void>> recordCursor(QString workspaceId, std::optional<QString> cursor);
  // In memory only: the stored values stay until they are overwritten.
  void requestFullPull(const QString& workspaceId);
  QCoro::Task<Result<void>> forget(QString workspaceId);
  QCoro::Task<Result<void>> forgetAll();

 private:
  AppDatabase& database_;
  Logger logger_{QStringLiteral("SyncWatermarks")};
  std::optional<DateTime> lastSyncAt_;
  // A cached none means a full pull.
  QHash<QString, std::optional<QString>> cursors_;
  bool hasUserDataSeen_ = false;
  Lifetime lifetime_;
};

}  // namespace quelta

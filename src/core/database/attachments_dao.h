#pragma once

#include "core/database/attachments_table.h"
#include "core/error/failure.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>

#include <optional>

namespace quelta {

class AppDatabase;

// The renditions of an attachment, each one blob column.
enum class AttachmentTier { original, display, thumb };

// The bytes of one rendition. A struct rather than bare bytes: a task giving Result<optional<QByteArray>>
// cannot be awaited in a debug build with GCC 12 (its assertion's comparison recurses without end).
struct AttachmentTierBytes {
  QByteArray bytes;
  bool operator==(const AttachmentTierBytes&) const = default;
};

// Rows of attachments. The workspace comes with every call; nothing is stamped or announced, and the
// blob columns are read only where bytes are needed.
class AttachmentsDao {
 public:
  explicit AttachmentsDao(AppDatabase& database) : database_(database) {}

  // Inserts the present columns; an existing key takes every present column and keeps the others (its
  // upload state included, unless given).
  QCoro::Task<Result<void>> put(AttachmentsCompanion companion);
  QCoro::Task<Result<bool>> exists(QString workspaceId, QString hash);
  QCoro::Task<Result<std::optional<AttachmentRow>>> getRow(QString workspaceId, QString hash);
  QCoro::Task<Result<void>> setUploadState(QString workspaceId, QString hash, AttachmentUploadState state);
  // The bytes of that one column; none without a row or when the column is NULL.
  QCoro::Task<Result<std::optional<AttachmentTierBytes>>> readTier(QString workspaceId, QString hash,
                                                                   AttachmentTier tier);
  QCoro::Task<Result<QSet<QString>>> hashesIn(QString workspaceId);
  // The given hashes less those confirmed in this workspace; a hash without a row counts as unconfirmed.
  QCoro::Task<Result<QSet<QString>>> unconfirmedAmong(QString workspaceId, QSet<QString> hashes);
  QCoro::Task<Result<void>> clearAll();

  static QString tierColumn(AttachmentTier tier);

 private:
  AppDatabase& database_;
};

}  // namespace quelta

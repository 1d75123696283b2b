/*
 * Reads and writes attachment rows through jobs on AppDatabase::run, and maps upload states and
 * tiers to the text used in SQL. Most statements find their row by workspace and hash through one
 * shared WHERE clause, so those two arguments come last and in that order. Lookups that need no
 * image data select only a count or the hash.
 */
#include "core/database/attachments_dao.h"

#include "core/database/app_database.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Hashes arrive from the cloud service and from peers: each is bound as a parameter, never spliced, and
// the lists are cut below SQLite's smallest parameter limit (999).
constexpr qsizetype kHashesPerStatement = 500;

// Begins with a space so that it can be appended directly. Parameters of the statement before it
// are bound first, then the workspace, then the hash.
const QString kKey = u" WHERE \"workspace_id\" = ? AND \"hash\" = ?"_s;

}  // namespace

QString attachmentUploadStateName(AttachmentUploadState state) {
  // There is no default case, so compilers can warn when a new state is not handled. These names
  // are stored in rows: after a rename, the converter would throw on rows holding the old one.
  switch (state) {
    case AttachmentUploadState::uploading:
      return u"uploading"_s;
    case AttachmentUploadState::confirmed:
      return u"confirmed"_s;
    case AttachmentUploadState::failed:
      return u"failed"_s;
    case AttachmentUploadState::localOnly:
      break;
  }
  return u"localOnly"_s;
}

std::optional<AttachmentUploadState> attachmentUploadStateFromName(const QString& name) {
  // Tries each state against attachmentUploadStateName, so the names are written in one place. A
  // new state must be added to this list too, or its stored name is not recognised. The comparison
  // is case-sensitive.
  for (const auto state : {AttachmentUploadState::localOnly, AttachmentUploadState::uploading,
                           AttachmentUploadState::confirmed, AttachmentUploadState::failed}) {
    if (attachmentUploadStateName(state) == name)
      return state;
  }
  return std::nullopt;
}

// Gives the bare column name; readTier quotes it.
QString AttachmentsDao::tierColumn(AttachmentTier tier) {
  switch (tier) {
    case AttachmentTier::display:
      return u"display_bytes"_s;
    case AttachmentTier::thumb:
      return u"thumb_bytes"_s;
    case AttachmentTier::original:
      break;
  }
  return u"original_bytes"_s;
}

QCoro::Task<Result<void>> AttachmentsDao::put(AttachmentsCompanion companion) {
  return database_.run([companion](DbContext& context) {
    AttachmentsTable::insert(context.connection(), companion.columnValues(), companion.presentMask());
  });
}

QCoro::Task<Result<bool>> AttachmentsDao::exists(QString workspaceId, QString hash) {
  return database_.run([workspaceId, hash](DbContext& context) {
    // The two values form the whole primary key, so the count is 0 or 1.
    qint64 count = 0;
    context.connection().query(u"SELECT COUNT(*) FROM \"attachments\""_s + kKey, {workspaceId, hash},
                               [&](const SqlStatement& row) { count = row.int64(0); });
    return count > 0;
  });
}

QCoro::Task<Result<std::optional<AttachmentRow>>> AttachmentsDao::getRow(QString workspaceId, QString hash) {
  return database_.run([workspaceId, hash](DbContext& context) -> std::optional<AttachmentRow> {
    // Loads the full row, image bytes included; exists and readTier are the lighter choices.
    const auto rows = AttachmentsTable::query(
        context.connection(), AttachmentsTable::selectStatement() + kKey, {workspaceId, hash});
    if (rows.empty())
      return std::nullopt;
    return rows.front();
  });
}

QCoro::Task<Result<void>> AttachmentsDao::setUploadState(QString workspaceId, QString hash,
                                                         AttachmentUploadState state) {
  return database_.run([workspaceId, hash, state](DbContext& context) {
    // The state is bound first because SET precedes the WHERE clause. Without a matching row
    // nothing changes, and that is no error.
    context.connection().execute(u"UPDATE \"attachments\" SET \"upload_state\" = ?"_s + kKey,
                                 {attachmentUploadStateName(state), workspaceId, hash});
    // The UPDATE is raw SQL, so the table is marked by hand for its watched queries.
    context.connection().markUpdated(AttachmentsTable::sqlName());
  });
}

QCoro::Task<Result<std::optional<AttachmentTierBytes>>> AttachmentsDao::readTier(QString workspaceId,
                                                                                 QString hash,
                                                                                 AttachmentTier tier) {
  return database_.run([workspaceId, hash, tier](DbContext& context) -> std::optional<AttachmentTierBytes> {
    std::optional<AttachmentTierBytes> bytes;
    // A column name cannot be a bound parameter, so it is quoted into the text; it comes from the
    // fixed set in tierColumn.
    context.connection().query(
        u"SELECT "_s + quoteIdentifier(tierColumn(tier)) + u" FROM \"attachments\""_s + kKey,
        {workspaceId, hash}, [&](const SqlStatement& row) {
          // Separates NULL from an empty blob, which would come back as present but empty bytes.
          if (!row.isNull(0))
            bytes = AttachmentTierBytes{row.blob(0)};
        });
    return bytes;
  });
}

QCoro::Task<Result<QSet<QString>>> AttachmentsDao::hashesIn(QString workspaceId) {
  return database_.run([workspaceId](DbContext& context) {
    // Hashes are listed whatever their upload state.
    QSet<QString> hashes;
    context.connection().query(u"SELECT \"hash\" FROM \"attachments\" WHERE \"workspace_id\" = ?"_s,
                               {workspaceId}, [&](const SqlStatement& row) { hashes.insert(row.text(0)); });
    return hashes;
  });
}

QCoro::Task<Result<QSet<QString>>> AttachmentsDao::unconfirmedAmong(QString workspaceId,
                                                                    QSet<QString> hashes) {
  // With nothing to look up, no job is sent to the worker.
  if (hashes.isEmpty())
    co_return QSet<QString>();
  auto call = database_.run([workspaceId, hashes](DbContext& context) {
    const QStringList all(hashes.begin(), hashes.end());
    // Starts with all the hashes and strikes out the confirmed ones, so a hash without a row
    // simply remains.
    QSet<QString> unconfirmed = hashes;
    // 1200 hashes make three statements of 500, 500 and 200, as mid stops at the end of the list.
    // The workspace and the state add two parameters, so a statement binds at most 502.
    for (qsizetype start = 0; start < all.size(); start += kHashesPerStatement) {
      const QStringList chunk = all.mid(start, kHashesPerStatement);
      QStringList placeholders;
      // The order must follow the placeholders: workspace, hashes, state.
      SqlArgs args{workspaceId};
      for (const QString& hash : chunk) {
        placeholders << u"?"_s;
        args.emplace_back(hash);
      }
      args.emplace_back(u"confirmed"_s);
      context.connection().query(
          u"SELECT \"hash\" FROM \"attachments\" WHERE \"workspace_id\" = ? AND \"hash\" IN ("_s +
              placeholders.join(u", "_s) + u") AND \"upload_state\" = ?"_s,
          args, [&](const SqlStatement& row) { unconfirmed.remove(row.text(0)); });
    }
    return unconfirmed;
  });
  co_return co_await call;
}

QCoro::Task<Result<void>> AttachmentsDao::clearAll() {
  // The condition is empty, so the rows of every workspace go.
  return database_.run(
      [](DbContext& context) { AttachmentsTable::deleteWhere(context.connection(), {}, {}); });
}

}  // namespace quelta

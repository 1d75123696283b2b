/*
 * Implements one account's database: its file and table lists, the metadata values,
 * whole-workspace moves and purges, and the merge of a guest database. The task-returning methods
 * hand a lambda to run, which executes it on the database worker with a DbContext; the static
 * forms taking a DbContext do the work inside such a job. Moves, purges and the merge use raw SQL,
 * so they mark the tables they touch themselves. The table lists at the top steer these
 * operations, so a new table has to be considered there.
 */
#include "core/database/app_database.h"

#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/activity_templates_table.h"
#include "core/database/app_meta_table.h"
#include "core/database/attachments_dao.h"
#include "core/database/attachments_table.h"
#include "core/database/knowledge_dao.h"
#include "core/database/knowledge_items_table.h"
#include "core/database/schema_migration.h"
#include "core/database/settings_dao.h"
#include "core/database/settings_table.h"
#include "core/database/sync_queue_dao.h"
#include "core/database/sync_queue_table.h"
#include "core/database/tags_dao.h"
#include "core/database/tags_table.h"
#include "core/database/workspaces_dao.h"
#include "core/database/workspaces_table.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const QString kSyncCursorPrefix = u"sync_cursor:"_s;

// The tables whose rows count as user data.
QStringList userDataTables() {
  return {ActivitiesTable::sqlName(), KnowledgeItemsTable::sqlName(), TagsTable::sqlName()};
}

}  // namespace

QString resolveDatabaseDirectory() {
  const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // mkpath also succeeds when the directory already exists, so repeated calls do no harm.
  QDir().mkpath(directory);
  return directory;
}

// The directory is resolved as an argument of the delegated constructor, so it is created before
// the base class receives the file path.
AppDatabase::AppDatabase(const QString& name) : AppDatabase(name, resolveDatabaseDirectory()) {}

AppDatabase::AppDatabase(const QString& name, const QString& directory)
    : SqlDatabase(QDir(directory).filePath(name + u".sqlite"_s), buildSchemaMigration()),
      writeNotifier_(std::make_shared<DbWriteNotifier>()) {}

// Defaulted here rather than in the header: the unique_ptr members can only delete the data-access
// objects where their classes are complete.
AppDatabase::~AppDatabase() = default;

const std::vector<const TableInfo*>& AppDatabase::schemaTables() {
  // Built once, on the first call. The language guards this initialisation against concurrent
  // callers, which matters because copyGuestRows reads the list on the worker.
  static const std::vector<const TableInfo*> tables = {
      &ActivitiesTable::info(),        &ActivityExceptionsTable::info(),
      &ActivityTemplatesTable::info(), &TagsTable::info(),
      &KnowledgeItemsTable::info(),    &SettingsTableTable::info(),
      &SyncQueueTable::info(),         &AppMetaTable::info(),
      &WorkspacesTable::info(),        &AttachmentsTable::info()};
  return tables;
}

QStringList AppDatabase::allSchemaEntities() {
  QStringList names;
  for (const TableInfo* table : schemaTables())
    names << table->sqlName;
  return names;
}

// Every table named here needs a workspace_id column, since move and purge put that name into raw
// SQL. A table left out is passed over by both.
QStringList AppDatabase::workspaceScopedTables() {
  return {ActivitiesTable::sqlName(),        TagsTable::sqlName(),
          KnowledgeItemsTable::sqlName(),    ActivityExceptionsTable::sqlName(),
          ActivityTemplatesTable::sqlName(), AttachmentsTable::sqlName()};
}

// Created on the first call and kept as long as the database, so the reference stays valid until
// then. The check takes no lock, so first calls must not overlap. The other accessors below work
// the same way.
ActivitiesDao& AppDatabase::activitiesDao() {
  if (!activitiesDao_)
    activitiesDao_ = std::make_unique<ActivitiesDao>(*this);
  return *activitiesDao_;
}

ActivityTemplatesDao& AppDatabase::activityTemplatesDao() {
  if (!activityTemplatesDao_)
    activityTemplatesDao_ = std::make_unique<ActivityTemplatesDao>(*this);
  return *activityTemplatesDao_;
}

KnowledgeDao& AppDatabase::knowledgeDao() {
  if (!knowledgeDao_)
    knowledgeDao_ = std::make_unique<KnowledgeDao>(*this);
  return *knowledgeDao_;
}

TagsDao& AppDatabase::tagsDao() {
  if (!tagsDao_)
    tagsDao_ = std::make_unique<TagsDao>(*this);
  return *tagsDao_;
}

SyncQueueDao& AppDatabase::syncQueueDao() {
  if (!syncQueueDao_)
    syncQueueDao_ = std::make_unique<SyncQueueDao>(*this);
  return *syncQueueDao_;
}

WorkspacesDao& AppDatabase::workspacesDao() {
  if (!workspacesDao_)
    workspacesDao_ = std::make_unique<WorkspacesDao>(*this);
  return *workspacesDao_;
}

AttachmentsDao& AppDatabase::attachmentsDao() {
  if (!attachmentsDao_)
    attachmentsDao_ = std::make_unique<AttachmentsDao>(*this);
  return *attachmentsDao_;
}

SettingsDao& AppDatabase::settingsDao() {
  if (!settingsDao_)
    settingsDao_ = std::make_unique<SettingsDao>(*this);
  return *settingsDao_;
}

QCoro::Task<Result<std::optional<QString>>> AppDatabase::getMeta(QString key) {
  // The key is captured by copy: this function is no coroutine, so its parameter is gone once the
  // task is returned. The return type is spelled out because the two returns differ in type.
  return run([key](DbContext& context) -> std::optional<QString> {
    const auto rows =
        AppMetaTable::select(context.connection(), AppMetaTable::quoted(&AppMetaRow::key) + u" = ?"_s, {key});
    // The key is the primary key, so there is at most one row. A missing key gives none, which
    // stays distinct from a stored empty value.
    if (rows.empty())
      return std::nullopt;
    return rows.front().value;
  });
}

QCoro::Task<Result<void>> AppDatabase::setMeta(QString key, QString value) {
  return run([key, value](DbContext& context) {
    // The mask names the columns to overwrite when the key already exists. Only value is set, so
    // the insert doubles as an update.
    AppMetaTable::Mask update;
    update.set(size_t(AppMetaTable::indexOf(&AppMetaRow::value)));
    AppMetaTable::insert(context.connection(), AppMetaCompanion::insert(key, value).columnValues(), update);
  });
}

QCoro::Task<Result<void>> AppDatabase::deleteMeta(QString key) {
  return run([key](DbContext& context) {
    AppMetaTable::deleteWhere(context.connection(), AppMetaTable::quoted(&AppMetaRow::key) + u" = ?"_s,
                              {key});
  });
}

QCoro::Task<Result<void>> AppDatabase::deleteMetaWithPrefix() {
  return run([](DbContext& context) {
    // An exact, case-sensitive prefix: LIKE would treat "_" as a wildcard and ignore the case of letters.
    const QString key = AppMetaTable::quoted(&AppMetaRow::key);
    // ?1 stands twice but is bound once. The prefix has 12 characters, so "sync_cursor:w1" is cut
    // to its first 12 and matches, while the key "sync_cursor" has only 11 and stays.
    AppMetaTable::deleteWhere(context.connection(), u"substr("_s + key + u", 1, length(?1)) = ?1"_s,
                              {kSyncCursorPrefix});
  });
}

QCoro::Task<Result<bool>> AppDatabase::hasNoUserData() {
  return run([](DbContext& context) {
    // Each table becomes a scalar subquery and the subqueries are added in a single SELECT, so all
    // counts see the same state of the database. Counts of 0, 2 and 0 give a total of 2, and the
    // answer is false.
    QStringList counts;
    for (const QString& table : userDataTables())
      counts << u"(SELECT COUNT(*) FROM "_s + quoteIdentifier(table) + u')';
    qint64 total = 0;
    context.connection().query(u"SELECT "_s + counts.join(u" + "_s) + u" AS total"_s, {},
                               [&](const SqlStatement& row) { total = row.int64(0); });
    return total == 0;
  });
}

void AppDatabase::moveWorkspaceRows(DbContext& context, const QString& from, const QString& to) {
  // More than a shortcut: with equal ids the closing DELETE would remove all attachments of the
  // workspace.
  if (from == to)
    return;
  // Raw statements: the watched queries of every scoped table run again once the job is done, also when
  // a later table fails after earlier ones moved.
  context.connection().markUpdated(workspaceScopedTables());
  for (const QString& table : workspaceScopedTables()) {
    // The key of attachments contains the workspace, so a move can hit a row that the target
    // already has. OR IGNORE skips that row instead of failing the statement. If the source holds
    // hashes h1 and h2 and the target h1, only h2 moves, and the source's h1 is left for the
    // DELETE below.
    context.connection().execute(
        u"UPDATE OR IGNORE "_s + quoteIdentifier(table) + u" SET workspace_id = ? WHERE workspace_id = ?"_s,
        {to, from});
  }
  // An attachment whose hash the target already holds could not move; the target's copy stays.
  context.connection().execute(u"DELETE FROM \"attachments\" WHERE workspace_id = ?"_s, {from});
}

// Removes the contents only: the workspaces table is not in the list, so the workspace's own row
// stays.
void AppDatabase::purgeWorkspaceRows(DbContext& context, const QString& workspaceId) {
  context.connection().markUpdated(workspaceScopedTables());
  for (const QString& table : workspaceScopedTables())
    context.connection().execute(u"DELETE FROM "_s + quoteIdentifier(table) + u" WHERE workspace_id = ?"_s,
                                 {workspaceId});
}

QCoro::Task<Result<void>> AppDatabase::moveWorkspaceRows(QString from, QString to) {
  return run([from, to](DbContext& context) { moveWorkspaceRows(context, from, to); });
}

QCoro::Task<Result<void>> AppDatabase::assignOrphanRowsToWorkspace(QString workspaceId) {
  return moveWorkspaceRows(QString(), workspaceId);
}

QCoro::Task<Result<void>> AppDatabase::purgeWorkspaceRows(QString workspaceId) {
  // Runs without a transaction, so tables purged before a failure stay purged. Repeating the purge
  // is harmless and finishes the rest.
  return run([workspaceId](DbContext& context) { purgeWorkspaceRows(context, workspaceId); });
}

QCoro::Task<Result<GuestMergeOutcome>> AppDatabase::mergeGuestData(QString path) {
  // SQLite refuses DETACH inside an open transaction. The job therefore goes through run, and only
  // the copy in the middle is wrapped in a transaction.
  return run([path](DbContext& context) {
    SqlConnection& connection = context.connection();
    // ATTACH accepts an expression, so the path is bound and quotes in it need no escaping.
    connection.execute(u"ATTACH DATABASE ? AS guest"_s, {path});
    GuestMergeOutcome outcome;
    try {
      context.transaction([&outcome](DbContext& c) { outcome = copyGuestRows(c); });
    } catch (...) {
      // The transaction has ended by now, so the detach can go ahead. Left attached, the name
      // guest would be taken and the next merge on this connection would fail at its ATTACH.
      try {
        connection.execute(u"DETACH DATABASE guest"_s);
      } catch (...) {  // NOLINT(bugprone-empty-catch): the merge's own error is the one to report
      }
      // The inner handler is finished, so this rethrows the error of the merge, not one from the
      // detach.
      throw;
    }
    connection.execute(u"DETACH DATABASE guest"_s);
    return outcome;
  });
}

// Expects the other database attached as guest and an open transaction. Each table is copied on
// its own, then the refused guest rows are counted; the personal workspaces are folded together
// last, once all rows are in main.
GuestMergeOutcome AppDatabase::copyGuestRows(DbContext& context) {
  SqlConnection& db = context.connection();
  struct Column {
    QString name;
    // NOT NULL without a default: an INSERT that omits the column cannot store the row.
    bool required = false;
    bool key = false;
  };
  auto columnsOf = [&db](const QString& schema, const QString& table) {
    std::vector<Column> columns;
    db.query(u"SELECT name, \"notnull\" AND dflt_value IS NULL, pk > 0 FROM pragma_table_info(?, ?)"_s,
             {table, schema}, [&](const SqlStatement& row) {
               columns.push_back({row.text(0), row.int64(1) != 0, row.int64(2) != 0});
             });
    return columns;
  };
  auto count = [&db](const QString& sql) {
    qint64 n = 0;
    db.query(sql, {}, [&](const SqlStatement& row) { n = row.int64(0); });
    return n;
  };
  auto personalId = [&db](const QString& sql) {
    std::optional<QString> id;
    db.query(sql, {}, [&](const SqlStatement& row) { id = row.text(0); });
    return id;
  };

  // Both before the copy, which brings the guest's personal workspace row along.
  const bool guestHasWorkspaces = !columnsOf(u"guest"_s, u"workspaces"_s).empty();
  // Selecting from a missing table is an error, hence the check first. Without an id the folding
  // at the end is skipped.
  const auto guestId = guestHasWorkspaces
                           ? personalId(u"SELECT id FROM guest.workspaces WHERE is_personal = 1 LIMIT 1"_s)
                           : std::nullopt;
  const auto accountId = personalId(u"SELECT id FROM main.workspaces WHERE is_personal = 1 LIMIT 1"_s);

  GuestMergeOutcome outcome;
  // The settings table and app_meta are left out, so the account keeps its own.
  const QStringList tables = {
      u"activities"_s,         u"tags"_s,        u"knowledge_items"_s, u"activity_exceptions"_s,
      u"activity_templates"_s, u"attachments"_s, u"workspaces"_s,      u"sync_queue"_s};
  for (const QString& table : tables) {
    QStringList guestColumns;
    for (const Column& column : columnsOf(u"guest"_s, table))
      guestColumns << column.name;
    if (guestColumns.isEmpty())
      continue;  // a guest file without the table has no rows of it
    const TableInfo* declared = nullptr;
    for (const TableInfo* info : schemaTables()) {
      if (info->sqlName == table)
        declared = info;
    }
    // Only the columns both tables have are copied: a name the guest table lacks would read as a text
    // literal. A column left out takes its default or NULL, a required one the value an upgrade gives it.
    QStringList targets;
    QStringList sources;
    QStringList keyMatch;
    // Turns false when the guest lacks a key column. The comparison by key would then name a
    // column that does not exist, so the refused rows are worked out from changes() instead.
    bool keyComplete = true;
    for (const Column& column : columnsOf(u"main"_s, table)) {
      const QString name = quoteIdentifier(column.name);
      const bool shared = guestColumns.contains(column.name);
      if (column.key) {
        // IS also matches NULL with NULL, which = does not. For attachments the joined test
        // compares workspace_id and hash.
        keyMatch << u"m."_s + name + u" IS g."_s + name;
        keyComplete = keyComplete && shared;
      }
      if (shared) {
        // Targets and sources grow in pairs, because the INSERT matches them by position.
        targets << name;
        sources << name;
      } else if (column.required && declared && declared->indexOfSqlName(column.name) >= 0) {
        targets << name;
        sources << SchemaSteps::requiredColumnFill(
            *declared, declared->columns[size_t(declared->indexOfSqlName(column.name))]);
      }
    }
    const QString quoted = quoteIdentifier(table);
    const qint64 guestRows = count(u"SELECT COUNT(*) FROM guest."_s + quoted);
    // changes() reports the latest write, so no other write may come between this INSERT and the
    // count below.
    db.execute(u"INSERT OR IGNORE INTO main."_s + quoted + u" ("_s + targets.join(u", "_s) + u") SELECT "_s +
               sources.join(u", "_s) + u" FROM guest."_s + quoted);
    // A guest row is carried over when the account now holds its key, its own or the account's copy
    // (the account's rows win). A row that INSERT OR IGNORE refused for a constraint is in neither.
    const qint64 refused = keyComplete && !keyMatch.isEmpty()
                               ? count(u"SELECT COUNT(*) FROM guest."_s + quoted +
                                       u" AS g WHERE NOT EXISTS (SELECT 1 FROM main."_s + quoted +
                                       u" AS m WHERE "_s + keyMatch.join(u" AND "_s) + u')')
                               : guestRows - count(u"SELECT changes()"_s);
    // Take five guest rows: three are new, one has a key the account holds, one breaks a
    // constraint. The key test finds four in main and reports one refused. The fallback sees three
    // inserted and reports two, as it cannot tell a clash from a refusal.
    if (refused > 0) {
      outcome.refusedRows += refused;
      outcome.refusedByTable << table + u": "_s + QString::number(refused);
    }
  }
  db.markUpdated(tables);
  // With equal ids the DELETE would remove the account's own personal workspace. With different
  // ids the guest's rows move first, then its workspace row, which the copy brought along, is
  // dropped.
  if (guestId && accountId && *guestId != *accountId) {
    moveWorkspaceRows(context, *guestId, *accountId);
    db.execute(u"DELETE FROM main.workspaces WHERE id = ?"_s, {*guestId});
  }
  return outcome;
}

void AppDatabase::notifyWorkspaceScopedTablesChanged() {
  notifyUpdates(workspaceScopedTables());
}

}  // namespace quelta

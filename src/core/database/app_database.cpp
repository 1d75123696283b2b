#include "core/database/app_database.h"

#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/activity_templates_table.h"
#include "core/database/app_meta_table.h"
#include "core/database/knowledge_dao.h"
#include "core/database/knowledge_items_table.h"
#include "core/database/settings_dao.h"
#include "core/database/settings_table.h"
#include "core/database/tags_dao.h"
#include "core/database/tags_table.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const QString kSyncCursorPrefix = u"sync_cursor:"_s;

// The creation statements in creation order. The tables of the other records take their places in this
// order as they are declared: activities, activity_exceptions, activity_templates, tags, knowledge_items,
// settings, sync_queue, app_meta, workspaces, attachments.
QStringList createStatements() {
  return {ActivitiesTable::createTableStatement(),
          ActivityExceptionsTable::createTableStatement(),
          ActivityTemplatesTable::createTableStatement(),
          TagsTable::createTableStatement(),
          KnowledgeItemsTable::createTableStatement(),
          SettingsTableTable::createTableStatement(),
          AppMetaTable::createTableStatement()};
}

OpenStrategy openStrategy() {
  OpenStrategy strategy;
  strategy.schemaVersion = AppDatabase::kSchemaVersion;
  strategy.onCreate = [](SqlConnection& connection) {
    for (const QString& statement : createStatements())
      connection.execute(statement);
  };
  strategy.onUpgrade = [](SqlConnection& connection, int, int) {
    // Until the stepwise upgrade exists, an older file gains the tables it lacks.
    for (const QString& statement : createStatements())
      connection.execute(statement);
  };
  strategy.beforeOpen = [](SqlConnection& connection) {
    connection.execute(u"PRAGMA journal_mode = WAL"_s);
    connection.execute(u"PRAGMA busy_timeout = 5000"_s);
    connection.execute(u"PRAGMA synchronous = NORMAL"_s);
  };
  return strategy;
}

// The tables whose rows count as user data.
QStringList userDataTables() {
  return {ActivitiesTable::sqlName(), KnowledgeItemsTable::sqlName(), TagsTable::sqlName()};
}

}  // namespace

QString resolveDatabaseDirectory() {
  const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(directory);
  return directory;
}

AppDatabase::AppDatabase(const QString& name) : AppDatabase(name, resolveDatabaseDirectory()) {}

AppDatabase::AppDatabase(const QString& name, const QString& directory)
    : SqlDatabase(QDir(directory).filePath(name + u".sqlite"_s), openStrategy()),
      writeNotifier_(std::make_shared<DbWriteNotifier>()) {}

AppDatabase::~AppDatabase() = default;

QStringList AppDatabase::allSchemaEntities() {
  return {ActivitiesTable::sqlName(), ActivityExceptionsTable::sqlName(), ActivityTemplatesTable::sqlName(),
          TagsTable::sqlName(),       KnowledgeItemsTable::sqlName(),     SettingsTableTable::sqlName(),
          AppMetaTable::sqlName()};
}

QStringList AppDatabase::workspaceScopedTables() {
  // In the fixed order activities, tags, knowledge_items, activity_exceptions, activity_templates,
  // attachments; the tables not declared yet join in their places.
  return {ActivitiesTable::sqlName(), TagsTable::sqlName(), KnowledgeItemsTable::sqlName(),
          ActivityExceptionsTable::sqlName(), ActivityTemplatesTable::sqlName()};
}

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

SettingsDao& AppDatabase::settingsDao() {
  if (!settingsDao_)
    settingsDao_ = std::make_unique<SettingsDao>(*this);
  return *settingsDao_;
}

QCoro::Task<Result<std::optional<QString>>> AppDatabase::getMeta(QString key) {
  return run([key](DbContext& context) -> std::optional<QString> {
    const auto rows =
        AppMetaTable::select(context.connection(), AppMetaTable::quoted(&AppMetaRow::key) + u" = ?"_s, {key});
    if (rows.empty())
      return std::nullopt;
    return rows.front().value;
  });
}

QCoro::Task<Result<void>> AppDatabase::setMeta(QString key, QString value) {
  return run([key, value](DbContext& context) {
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
    AppMetaTable::deleteWhere(context.connection(), u"substr("_s + key + u", 1, length(?1)) = ?1"_s,
                              {kSyncCursorPrefix});
  });
}

QCoro::Task<Result<bool>> AppDatabase::hasNoUserData() {
  return run([](DbContext& context) {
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
  if (from == to)
    return;
  // Raw statements: the watched queries of every scoped table run again once the job is done, also when
  // a later table fails after earlier ones moved.
  context.connection().markUpdated(workspaceScopedTables());
  for (const QString& table : workspaceScopedTables()) {
    context.connection().execute(
        u"UPDATE OR IGNORE "_s + quoteIdentifier(table) + u" SET workspace_id = ? WHERE workspace_id = ?"_s,
        {to, from});
  }
}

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
  return run([workspaceId](DbContext& context) { purgeWorkspaceRows(context, workspaceId); });
}

void AppDatabase::notifyWorkspaceScopedTablesChanged() {
  notifyUpdates(workspaceScopedTables());
}

}  // namespace quelta

#include "core/database/schema_migration.h"

#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/activity_templates_table.h"
#include "core/database/app_database.h"
#include "core/database/attachments_table.h"
#include "core/database/column_converters.h"
#include "core/database/knowledge_items_table.h"
#include "core/database/settings_table.h"
#include "core/database/tags_table.h"
#include "core/database/workspaces_table.h"
#include "core/settings/settings.h"
#include "core/time/clock.h"

using namespace Qt::StringLiterals;

namespace quelta::SchemaSteps {
namespace {

// Serves values placed in the SQL text itself, where a quote inside must be doubled: it's becomes
// 'it''s'.
QString quotedLiteral(const QString& text) {
  QString escaped = text;
  escaped.replace(u'\'', u"''"_s);
  return u'\'' + escaped + u'\'';
}

// The value a required column takes in a rebuild when the old table has none to give.
QString fallbackValue(const TableInfo& table, const ColumnInfo& column) {
  // Must come before the general rules, which would give this list column plain empty text.
  if (table.sqlName == SettingsTableTable::sqlName() && column.sqlName == u"activity_mode_order"_s)
    return quotedLiteral(StringListConverter::toText(Settings::defaultActivityModeOrder()));
  // Read once while the statement is built, so the rows filled from it in one rebuild share the
  // same time.
  if (column.sqlName.endsWith(u"_at"_s))
    return quotedLiteral(IsoDateTimeConverter::toText(SystemClock().now().toLocal()));
  switch (column.type) {
    case SqlType::Integer:
      return u"0"_s;
    case SqlType::Real:
      return u"0.0"_s;
    case SqlType::Blob:
      return u"X''"_s;
    case SqlType::Text:
      break;
  }
  return u"''"_s;
}

QString defaultLiteral(const ColumnInfo& column) {
  // The definition ends in " DEFAULT <literal>" (and a CHECK for booleans); take the literal back out.
  const QString definition = column.definition();
  // The 9 is the length of " DEFAULT " with both spaces. A definition ending in DEFAULT 0 CHECK
  // (...) first leaves 0 CHECK (...), then 0. requiredColumnFill calls this only for a column that
  // has a default.
  const qsizetype at = definition.indexOf(u" DEFAULT "_s);
  QString literal = definition.mid(at + 9);
  const qsizetype check = literal.indexOf(u" CHECK ("_s);
  if (check >= 0)
    literal.truncate(check);
  return literal;
}

}  // namespace

bool tableExists(SqlConnection& connection, const QString& table) {
  bool found = false;
  connection.query(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?;"_s, {table},
                   [&](const SqlStatement&) { found = true; });
  return found;
}

// A missing table gives an empty list and no error, which addColumnIfMissing and
// rebuildTableFromSchema take as the sign to create it.
QStringList columnNames(SqlConnection& connection, const QString& table) {
  QStringList names;
  // The name comes from the declared tables only; pragma_table_info takes it as a bound argument.
  connection.query(u"SELECT name FROM pragma_table_info(?)"_s, {table},
                   [&](const SqlStatement& row) { names << row.text(0); });
  return names;
}

void createTableIfMissing(SqlConnection& connection, const TableInfo& table) {
  if (!tableExists(connection, table.sqlName))
    connection.execute(table.createTableStatement());
}

void addColumnIfMissing(SqlConnection& connection, const TableInfo& table, const QString& column) {
  const QStringList names = columnNames(connection, table.sqlName);
  if (names.isEmpty()) {
    createTableIfMissing(connection, table);
    return;
  }
  if (names.contains(column))
    return;
  const int index = table.indexOfSqlName(column);
  connection.execute(u"ALTER TABLE "_s + quoteIdentifier(table.sqlName) + u" ADD COLUMN "_s +
                     table.columns[size_t(index)].definition());
}

QString requiredColumnFill(const TableInfo& table, const ColumnInfo& column) {
  return column.defaultValue.has() ? defaultLiteral(column) : fallbackValue(table, column);
}

void rebuildTableFromSchema(SqlConnection& connection, const TableInfo& table) {
  const QStringList existing = columnNames(connection, table.sqlName);
  if (existing.isEmpty()) {
    createTableIfMissing(connection, table);
    return;
  }
  TableInfo fresh = table;
  fresh.sqlName = table.sqlName + u"__rebuild"_s;
  QStringList targets;
  QStringList sources;
  for (const ColumnInfo& column : table.columns) {
    const QString name = quoteIdentifier(column.sqlName);
    const bool present = existing.contains(column.sqlName);
    if (!column.notNull) {
      // A nullable column that the old table lacks is left out of the INSERT, so it takes its
      // default, or NULL without one.
      if (present) {
        targets << name;
        sources << name;
      }
      continue;
    }
    const QString fallback = requiredColumnFill(table, column);
    targets << name;
    // An old column may hold NULL where the new one forbids it, so COALESCE fills the gaps; a
    // column the old table lacks gets the fallback in each row.
    sources << (present ? u"COALESCE("_s + name + u", "_s + fallback + u')' : fallback);
  }
  // Between the DROP and the RENAME the rows exist only in the __rebuild table, so the steps must
  // succeed or fail together. Old columns that are no longer declared are not copied and are lost
  // here.
  SqlDatabase::inTransaction(connection, [&](SqlConnection& c) {
    c.execute(u"DROP TABLE IF EXISTS "_s + quoteIdentifier(fresh.sqlName));
    c.execute(fresh.createTableStatement());
    c.execute(u"INSERT INTO "_s + quoteIdentifier(fresh.sqlName) + u" ("_s + targets.join(u", "_s) +
              u") SELECT "_s + sources.join(u", "_s) + u" FROM "_s + quoteIdentifier(table.sqlName));
    c.execute(u"DROP TABLE "_s + quoteIdentifier(table.sqlName));
    c.execute(u"ALTER TABLE "_s + quoteIdentifier(fresh.sqlName) + u" RENAME TO "_s +
              quoteIdentifier(table.sqlName));
  });
}

// Steps are cumulative: a file at version 13 runs the blocks from 14 up. A file at 3 gets a
// rebuilt settings table with the declared columns, so the later additions to settings find theirs
// present and do nothing.
void upgrade(SqlConnection& connection, int from) {
  const TableInfo& settings = SettingsTableTable::info();
  if (from < 2)
    addColumnIfMissing(connection, ActivityExceptionsTable::info(), u"override_status"_s);
  if (from < 3) {
    // Without the legacy table (or a settings table to convert into) there is nothing to convert; the
    // statement would fail and leave the file unopenable.
    if (tableExists(connection, u"user_preferences"_s) &&
        columnNames(connection, settings.sqlName).contains(u"theme_mode"_s)) {
      // The inner theme_mode is the number in user_preferences; an unknown number becomes
      // 'system'. Without the EXISTS test an empty legacy table would yield NULL as the theme. An
      // old 3 becomes 'black' here, and the step for version 8 turns that into 'dark' with the
      // dark variant 'black'.
      connection.execute(
          u"UPDATE settings SET theme_mode = (SELECT CASE theme_mode WHEN 0 THEN 'system' WHEN 1 THEN "
          u"'light' "
          "WHEN 2 THEN 'dark' WHEN 3 THEN 'black' ELSE 'system' END FROM user_preferences LIMIT 1) "
          "WHERE EXISTS (SELECT 1 FROM user_preferences)"_s);
    }
    connection.execute(u"DROP TABLE IF EXISTS user_preferences"_s);
  }
  if (from < 5)
    addColumnIfMissing(connection, settings, u"time_format"_s);
  if (from < 4)
    rebuildTableFromSchema(connection, settings);
  if (from < 6)
    createTableIfMissing(connection, ActivityTemplatesTable::info());
  if (from < 7)
    rebuildTableFromSchema(connection, settings);
  if (from < 8) {
    addColumnIfMissing(connection, settings, u"dark_variant"_s);
    connection.execute(
        u"UPDATE settings SET dark_variant = 'black', theme_mode = 'dark' WHERE theme_mode = 'black'"_s);
  }
  if (from < 9)
    rebuildTableFromSchema(connection, settings);
  if (from < 10) {
    for (const TableInfo* table : {&ActivitiesTable::info(), &TagsTable::info(), &KnowledgeItemsTable::info(),
                                   &ActivityExceptionsTable::info(), &ActivityTemplatesTable::info()})
      addColumnIfMissing(connection, *table, u"workspace_id"_s);
    createTableIfMissing(connection, WorkspacesTable::info());
  }
  if (from < 11)
    addColumnIfMissing(connection, WorkspacesTable::info(), u"member_count"_s);
  if (from < 12)
    addColumnIfMissing(connection, KnowledgeItemsTable::info(), u"color_value"_s);
  if (from < 14)
    rebuildTableFromSchema(connection, settings);
  if (from < 15)
    addColumnIfMissing(connection, settings, u"proofreading_enabled"_s);
  if (from < 16)
    addColumnIfMissing(connection, settings, u"spell_check_languages"_s);
  if (from < 17)
    rebuildTableFromSchema(connection, settings);
  if (from < 18)
    addColumnIfMissing(connection, settings, u"knowledge_editor_background"_s);
  if (from < 19)
    rebuildTableFromSchema(connection, TagsTable::info());
  if (from < 20)
    createTableIfMissing(connection, AttachmentsTable::info());
}

}  // namespace quelta::SchemaSteps

namespace quelta {

OpenStrategy buildSchemaMigration() {
  OpenStrategy strategy;
  strategy.schemaVersion = AppDatabase::kSchemaVersion;
  strategy.onCreate = [](SqlConnection& connection) {
    for (const TableInfo* table : AppDatabase::schemaTables())
      connection.execute(table->createTableStatement());
  };
  // The target version is ignored: upgrade runs through to its last step.
  strategy.onUpgrade = [](SqlConnection& connection, int from, int) {
    SchemaSteps::upgrade(connection, from);
  };
  strategy.beforeOpen = [](SqlConnection& connection) {
    // WAL mode stays with the file, but the other two settings belong to the connection and must
    // be made at each opening. The timeout lets a blocked statement wait up to 5000 ms for a lock;
    // under WAL, NORMAL may lose the last commits in a power cut but keeps the file consistent.
    connection.execute(u"PRAGMA journal_mode = WAL"_s);
    connection.execute(u"PRAGMA busy_timeout = 5000"_s);
    connection.execute(u"PRAGMA synchronous = NORMAL"_s);
  };
  return strategy;
}

}  // namespace quelta

/*
 * Builds SQL scripts for older database layouts and writes them to a file marked with a chosen
 * schema version. Most tables are derived from the current definitions by leaving columns out, and
 * writeFile runs the finished script. Because of this, a column newly added to a current table
 * also shows up in these old layouts until it is named in the lists of dropped columns.
 */
#pragma once

#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/app_database.h"
#include "core/database/app_meta_table.h"
#include "core/database/knowledge_items_table.h"
#include "core/database/sql_connection.h"
#include "core/database/sync_queue_table.h"
#include "core/database/table.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Database files in the shapes that older versions wrote.
namespace quelta::testing {

using namespace Qt::StringLiterals;

// The current definition of a table without some of its columns: the shape older versions wrote.
inline QString createWithout(const TableInfo& table, const QStringList& dropped = {}) {
  // The copy keeps the rest of the table definition; only the columns and the key are rebuilt.
  TableInfo old = table;
  old.columns.clear();
  old.primaryKey.clear();
  for (const ColumnInfo& column : table.columns) {
    if (!dropped.contains(column.sqlName))
      old.columns.push_back(column);
  }
  // Key entries are positions in the column list, so they shift when an earlier column goes: with
  // columns a, b, c and key 2, dropping a makes it 1. The key columns themselves must stay, as
  // they are looked up in the shortened list.
  for (int key : table.primaryKey)
    old.primaryKey.push_back(old.indexOfSqlName(table.columns[size_t(key)].sqlName));
  return old.createTableStatement();
}

// The settings table of the first versions: the theme as text, no later columns.
inline const QString kOldSettings =
    u"CREATE TABLE settings (id TEXT NOT NULL PRIMARY KEY, language TEXT NOT NULL DEFAULT 'en', "
    "theme_mode TEXT NOT NULL DEFAULT 'system', ui_scale REAL NOT NULL DEFAULT 1.0, created_at TEXT);"_s;

// With preferences, the file holds two differing theme values: '0' as text in settings and 2 as a
// number in user_preferences.
inline QString version1(bool withPreferences) {
  QStringList sql = {
      createWithout(ActivitiesTable::info(), {u"workspace_id"_s}),
      createWithout(ActivityExceptionsTable::info(), {u"workspace_id"_s, u"override_status"_s}),
      u"CREATE TABLE tags (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, color INTEGER, created_at TEXT "
      "NOT NULL, updated_at TEXT, is_deleted INTEGER NOT NULL DEFAULT 0, version INTEGER);"_s,
      createWithout(KnowledgeItemsTable::info(), {u"workspace_id"_s, u"color_value"_s}),
      kOldSettings,
      createWithout(SyncQueueTable::info()),
      createWithout(AppMetaTable::info()),
      u"INSERT INTO settings (id, language, theme_mode) VALUES ('app_settings', 'ru', '0');"_s,
      u"INSERT INTO tags (id, name, created_at, is_deleted) VALUES ('t1', 'Tag', '2024-01-01T00:00:00.000Z', 0);"_s,
      u"INSERT INTO activity_exceptions (id, series_id, original_date, created_at, updated_at) VALUES "
      "('e1', 's1', '2024-03-05T00:00:00.000', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');"_s};
  if (withPreferences)
    sql << u"CREATE TABLE user_preferences (id INTEGER PRIMARY KEY, theme_mode INTEGER);"_s
        << u"INSERT INTO user_preferences VALUES (1, 2);"_s;
  return sql.join(u'\n');
}

// Every table of a file at version 9 and later, with some of its columns dropped.
inline QString modernTables(const QMap<QString, QStringList>& dropped, const QStringList& missing) {
  // A name in missing leaves out the whole table. A table without an entry in dropped gets an
  // empty list and so keeps its columns.
  QStringList sql;
  for (const TableInfo* table : AppDatabase::schemaTables()) {
    if (!missing.contains(table->sqlName))
      sql << createWithout(*table, dropped.value(table->sqlName));
  }
  return sql.join(u'\n');
}

inline void writeFile(const QString& path, const QString& sql, int version) {
  SqlConnection connection(path);
  connection.executeScript(sql);
  connection.execute(u"PRAGMA user_version = "_s + QString::number(version));
}

}  // namespace quelta::testing

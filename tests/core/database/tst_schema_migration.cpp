/*
 * Writes SQLite files in older layouts and checks that using them through AppDatabase brings them
 * to schema version 20 with their values carried over. Fixture functions supply the SQL of an old
 * layout, writeFile stores it together with a version number, and the queries that follow see the
 * upgraded result. Expected columns come from the table descriptions in the application code, so a
 * new column needs no second list here. A file has to be written before the first query, because
 * by then the upgrade must have happened.
 */
#include "database_test_support.h"
#include "schema_fixtures.h"

#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/activity_templates_table.h"
#include "core/database/app_meta_table.h"
#include "core/database/attachments_table.h"
#include "core/database/knowledge_items_table.h"
#include "core/database/settings_dao.h"
#include "core/database/settings_table.h"
#include "core/database/sync_queue_table.h"
#include "core/database/tags_table.h"
#include "core/database/workspaces_table.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

QStringList columnsOf(TempDatabase& t, const QString& table, bool sorted) {
  QStringList names;
  for (const auto& row : t.rows(u"SELECT name FROM pragma_table_info(?)"_s, {table}))
    names << std::get<QString>(row.front());
  // ALTER TABLE adds columns at the end, so an upgraded table can hold the right columns in
  // another order than declared. Sorting both sides compares the names alone.
  if (sorted)
    names.sort();
  return names;
}

// The application's side of the comparison; pass the same sorted flag as to columnsOf, or equal
// tables will seem to differ.
QStringList declared(const TableInfo& table, bool sorted) {
  QStringList names;
  for (const ColumnInfo& column : table.columns)
    names << column.sqlName;
  if (sorted)
    names.sort();
  return names;
}

// Every table present with every declared column; the rebuilt ones in declaration order.
void verifyCurrentSchema(TempDatabase& t) {
  QCOMPARE(t.value(u"PRAGMA user_version"_s), SqlValue(qint64(20)));
  QCOMPARE(t.value(u"PRAGMA journal_mode"_s), SqlValue(u"wal"_s));
  // The loop below only looks at declared tables. The total of 10 also catches a table that an
  // upgrade should have removed but left behind.
  QCOMPARE(t.value(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"_s), SqlValue(qint64(10)));
  for (const TableInfo* table : AppDatabase::schemaTables())
    QCOMPARE(columnsOf(t, table->sqlName, true), declared(*table, true));
}

}  // namespace

class TestSchemaMigration : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void upgradesFromOldVersions_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("sql");
    // Version 1 is tried with and without user_preferences, so the step that removes this table
    // must accept that it is already gone.
    QTest::newRow("1") << 1 << version1(true);
    QTest::newRow("1 without user_preferences") << 1 << version1(false);
    // override_status is already present at version 2. Adding it a second time would fail in
    // SQLite with a duplicate column, so that step has to be skipped or guarded.
    QTest::newRow("2") << 2
                       << version1(true) +
                              u"\nALTER TABLE activity_exceptions ADD COLUMN override_status INTEGER NULL;"_s;
    // Version 3 had dropped the legacy table and had no time format yet.
    QTest::newRow("3") << 3
                       << version1(false) +
                              u"\nALTER TABLE activity_exceptions ADD COLUMN override_status INTEGER NULL;"_s;
    // The first argument of modernTables lists columns to leave out, the second whole tables.
    // workspace_id is not left out here, so the upgrade from 9 meets it already in place.
    QTest::newRow("9 already with workspace_id")
        << 9
        << modernTables({{u"settings"_s, {u"knowledge_editor_background"_s}},
                         {u"knowledge_items"_s, {u"color_value"_s}}},
                        {u"workspaces"_s, u"attachments"_s});
    QTest::newRow("10") << 10
                        << modernTables(
                               {{u"workspaces"_s, {u"member_count"_s}},
                                {u"knowledge_items"_s, {u"color_value"_s}},
                                {u"settings"_s, {u"proofreading_enabled"_s, u"spell_check_languages"_s}}},
                               {u"attachments"_s});
    QTest::newRow("19") << 19 << modernTables({}, {u"attachments"_s});
    QTest::newRow("20") << 20 << modernTables({}, {});
    // A version number above the current one is brought to 20 as well, since verifyCurrentSchema
    // expects 20 whatever the start.
    QTest::newRow("above 20") << 25 << modernTables({}, {});
  }
  void upgradesFromOldVersions() {
    QFETCH(int, version);
    QFETCH(QString, sql);
    TempDatabase t;
    writeFile(t.dir.filePath(u"test.sqlite"_s), sql, version);
    verifyCurrentSchema(t);
    // settings is compared unsorted: it must match the declared order too, which appending the
    // missing columns would not ensure.
    QCOMPARE(columnsOf(t, u"settings"_s, false), declared(SettingsTableTable::info(), false));
    QVERIFY(t.value(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'user_preferences'"_s) ==
            SqlValue(qint64(0)));
  }

  void oldRowsKeepTheirValues() {
    TempDatabase t;
    writeFile(t.dir.filePath(u"test.sqlite"_s), version1(true), 1);
    verifyCurrentSchema(t);
    // The numeric theme became text; required columns the old table lacked took sound values.
    const auto settings = await(t.db->settingsDao().get()).value();
    QVERIFY(settings);
    QCOMPARE(settings->language, u"ru"_s);
    QCOMPARE(settings->themeMode, u"dark"_s);
    QCOMPARE(settings->darkVariant, u"black"_s);
    QCOMPARE(settings->activityModeOrder, Settings::defaultActivityModeOrder());
    QCOMPARE(settings->timeFormat, u"h24"_s);
    QVERIFY(settings->createdAt.millisecondsSinceEpoch() > 0);
    QCOMPARE(t.rows(u"SELECT id, workspace_id, name, icon_name FROM tags"_s),
             (QList<QList<SqlValue>>{{u"t1"_s, u""_s, u"Tag"_s, SqlValue{}}}));
    // An exception written before override_status existed must read as NULL, meaning no override,
    // and not as position 0.
    QCOMPARE(t.value(u"SELECT override_status FROM activity_exceptions"_s), SqlValue{});
    QCOMPARE(columnsOf(t, u"tags"_s, false), declared(TagsTable::info(), false));
  }

  // The old single theme value is split in two. Row a goes from 'black' to theme 'dark' with
  // variant 'black'; row b stays 'light' and still gets the variant 'black', because dark_variant
  // was absent from the table and needs a value in each row.
  void version7SplitsTheBlackTheme() {
    TempDatabase t;
    const QString sql =
        modernTables({{u"settings"_s, {u"dark_variant"_s}}}, {u"workspaces"_s, u"attachments"_s}) +
        u"\nINSERT INTO settings (id, theme_mode, activity_mode_order, created_at) VALUES "
        "('a', 'black', '[]', '2024-01-01T00:00:00.000'), ('b', 'light', '[]', '2024-01-01T00:00:00.000');"_s;
    writeFile(t.dir.filePath(u"test.sqlite"_s), sql, 7);
    verifyCurrentSchema(t);
    QCOMPARE(t.rows(u"SELECT id, theme_mode, dark_variant FROM settings ORDER BY id"_s),
             (QList<QList<SqlValue>>{{u"a"_s, u"dark"_s, u"black"_s}, {u"b"_s, u"light"_s, u"black"_s}}));
  }

  // A failure keeps the finished steps but leaves user_version at 1, so the next opening starts
  // over from the first step. Steps must therefore also work on a file where they have already
  // been applied.
  void aFailedUpgradeRunsAgainFromTheSameVersion() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"test.sqlite"_s);
    // A stored boolean the rebuild of tags cannot carry over stops the upgrade at that step.
    writeFile(path, version1(true) + u"\nUPDATE tags SET is_deleted = 2;"_s, 1);
    {
      // The inner block destroys this AppDatabase before the plain connection below opens the same
      // file.
      AppDatabase db(u"test"_s, dir.path());
      // An empty callback is enough to make the database open and upgrade; the failure is reported
      // through the result.
      auto probe = await(db.run([](DbContext&) {}));
      QVERIFY(!probe);
    }
    {
      SqlConnection connection(path);
      // Starts at -1 so that a query without a row cannot pass for a real version.
      int version = -1;
      connection.query(u"PRAGMA user_version"_s, {},
                       [&](const SqlStatement& s) { version = int(s.int64(0)); });
      QCOMPARE(version, 1);
      // The steps before stay applied: the legacy table is gone already.
      bool legacy = false;
      connection.query(u"SELECT 1 FROM sqlite_master WHERE name = 'user_preferences'"_s, {},
                       [&](const SqlStatement&) { legacy = true; });
      QVERIFY(!legacy);
      // Replaces the value that stopped the rebuild, 2, with 1, which a boolean column accepts.
      // The second opening can then get past that step.
      connection.execute(u"UPDATE tags SET is_deleted = 1"_s);
    }
    AppDatabase db(u"test"_s, dir.path());
    QVERIFY(await(db.run([](DbContext&) {})));
    auto deleted = await(db.run([](DbContext& context) {
      qint64 value = -1;
      context.connection().query(u"SELECT is_deleted FROM tags"_s, {},
                                 [&](const SqlStatement& s) { value = s.int64(0); });
      return value;
    }));
    // The repaired value must come through the rebuild of tags unchanged; -1 would mean that the
    // row was lost.
    QCOMPARE(deleted.value(), qint64(1));
  }

  // color_value is left out on purpose as a marker: if an earlier step ran, the column would be
  // back. For the same reason verifyCurrentSchema cannot be used here, as it expects the declared
  // columns.
  void version19GainsOnlyAttachments() {
    TempDatabase t;
    writeFile(t.dir.filePath(u"test.sqlite"_s),
              modernTables({{u"knowledge_items"_s, {u"color_value"_s}}}, {u"attachments"_s}), 19);
    QCOMPARE(t.value(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'attachments'"_s),
             SqlValue(qint64(1)));
    // No earlier step ran: the column missing since version 12 stays missing.
    QVERIFY(!columnsOf(t, u"knowledge_items"_s, false).contains(u"color_value"_s));
  }
};

QTEST_GUILESS_MAIN(TestSchemaMigration)
#include "tst_schema_migration.moc"

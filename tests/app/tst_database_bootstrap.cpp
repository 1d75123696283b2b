/*
 * Opens the start database on real SQLite files under a temporary home and checks what is left on
 * disk: the tables, the schema version, the rows and which files remain. Each case lets its
 * database objects go out of scope before it looks at the file through a connection of its own.
 * The cases share one home and the guest file's name, so leftovers matter: the first removes its
 * file, the second leaves one behind, and the third clears the directory before and after each of
 * its rows.
 */
#include "app/database_bootstrap.h"
#include "core/database/app_database.h"
#include "core/database/sql_connection.h"
#include "core/database/tags_table.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Reads the file directly, past the app's database classes. The names come sorted, so the result
// can be compared with a fixed list.
QStringList tablesOf(const QString& path, int* version) {
  SqlConnection connection(path);
  connection.query(u"PRAGMA user_version"_s, {}, [&](const SqlStatement& s) { *version = int(s.int64(0)); });
  QStringList tables;
  connection.query(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s, {},
                   [&](const SqlStatement& s) { tables << s.text(0); });
  return tables;
}

// Compared whole with the sorted result of tablesOf(), so a new table needs its entry here, at its
// place in name order.
const QStringList kTables = {u"activities"_s, u"activity_exceptions"_s, u"activity_templates"_s,
                             u"app_meta"_s,   u"attachments"_s,         u"knowledge_items"_s,
                             u"settings"_s,   u"sync_queue"_s,          u"tags"_s,
                             u"workspaces"_s};

}  // namespace

// Runs the start's database steps as the app does, in a home directory of its own.
class TestDatabaseBootstrap : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theStartCreatesTheGuestDatabase() {
    const DatabaseLocations locations = DatabaseLocations::standard();
    QVERIFY(locations.databaseDirectory.startsWith(QDir::homePath()));
    {
      // The inner scope closes the database before tablesOf() opens the same file and the end of
      // the case removes it.
      auto database = test::wait(openStartDatabase(locations));
      test::wait(runCompletionFoldStep(*database));
    }
    const QString path = QDir(locations.databaseDirectory).filePath(u"quelta_guest.sqlite"_s);
    QVERIFY(QFile::exists(path));
    int version = 0;
    QCOMPARE(tablesOf(path, &version), kTables);
    QCOMPARE(version, 20);
    // The next case expects its guest file to come from the documents directory, so none may
    // remain here.
    QVERIFY(QDir(locations.databaseDirectory).remove(u"quelta_guest.sqlite"_s));
  }

  void anOlderFileFromTheDocumentsDirectoryIsMovedAndMigrated() {
    const DatabaseLocations locations = DatabaseLocations::standard();
    QVERIFY(QDir().mkpath(locations.documentsDirectory));
    const QString legacy = QDir(locations.documentsDirectory).filePath(u"quelta.sqlite"_s);
    {
      SqlConnection old(legacy);
      // Only a tags table at version 18: finding attachments and version 20 afterwards shows that
      // the opening migrated the file, and row t1 shows that it kept the data.
      old.executeScript(
          u"CREATE TABLE tags (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, created_at TEXT NOT NULL, "
          "is_deleted INTEGER NOT NULL DEFAULT 0);"
          "INSERT INTO tags VALUES ('t1', 'kept', '2024-01-01T00:00:00.000Z', 0);"
          "PRAGMA user_version = 18;"_s);
    }
    { auto database = test::wait(openStartDatabase(locations)); }
    // The old file has to be gone, so a copy that left it in place would fail here.
    QVERIFY(!QFile::exists(legacy));
    const QString path = QDir(locations.databaseDirectory).filePath(u"quelta_guest.sqlite"_s);
    int version = 0;
    const QStringList tables = tablesOf(path, &version);
    QCOMPARE(version, 20);
    QVERIFY(tables.contains(u"attachments"_s) && tables.contains(u"tags"_s));
    SqlConnection check(path);
    QString name;
    check.query(u"SELECT name FROM tags WHERE id = 't1'"_s, {},
                [&](const SqlStatement& s) { name = s.text(0); });
    QCOMPARE(name, u"kept"_s);
  }

  void theGuestFileIsDeletedOnlyWhenEveryRowWasMerged_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("every row merged") << false;
    QTest::newRow("a row refused") << true;
  }
  void theGuestFileIsDeletedOnlyWhenEveryRowWasMerged() {
    QFETCH(bool, refused);
    const DatabaseLocations locations = DatabaseLocations::standard();
    QDir directory(locations.databaseDirectory);
    const QString guestPath = directory.filePath(u"quelta_guest.sqlite"_s);
    const QString asidePath = directory.filePath(u"quelta_guest.unmerged.sqlite"_s);
    for (const QString& name : directory.entryList({u"quelta_*"_s}, QDir::Files))
      QVERIFY(directory.remove(name));
    {
      AppDatabase account(u"quelta_a"_s, locations.databaseDirectory);
      AppDatabase guest(u"quelta_guest"_s, locations.databaseDirectory);
      // The empty runs make sure both files exist with their tables; the DROP TABLE below fails if
      // the guest has no tags table yet.
      QVERIFY(test::wait(account.run([](DbContext&) {})));
      QVERIFY(test::wait(guest.run([](DbContext&) {})));
    }
    {
      // The guest's tags table without its CHECK, as a damaged file could have it.
      SqlConnection guest(guestPath);
      // Cuts a constraint such as CHECK ("is_deleted" IN (0, 1)) out of the statement. If the
      // pattern stops matching, the guest itself refuses the value 2 below and the refused row
      // cannot be set up.
      QString tags = TagsTable::createTableStatement();
      tags.remove(QRegularExpression(uR"( CHECK \("\w+" IN \(0, 1\)\))"_s));
      guest.execute(u"DROP TABLE tags"_s);
      guest.execute(tags);
      guest.execute(u"INSERT INTO tags (id, name, created_at, is_deleted) VALUES (?, ?, ?, ?)"_s,
                    {u"ok"_s, u"Kept"_s, u"2024-01-01T00:00:00.000Z"_s, qint64(0)});
      // The loosened guest table accepts is_deleted = 2, while the account's table still allows
      // only 0 and 1, so the merge cannot take this row over.
      if (refused)
        guest.execute(u"INSERT INTO tags (id, name, created_at, is_deleted) VALUES (?, ?, ?, ?)"_s,
                      {u"bad"_s, u"Refused"_s, u"2024-01-01T00:00:00.000Z"_s, qint64(2)});
    }
    // Has to be registered before the opening that logs it. Qt Test fails the case if the message
    // never comes, so this also checks that the kept file is reported.
    if (refused)
      QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"kept as .*quelta_guest\\.unmerged\\.sqlite"_s));
    {
      auto database = test::wait(openStartDatabase(locations, u"a"_s));
      auto merged = test::wait(database->run([](DbContext& c) {
        QStringList ids;
        c.connection().query(u"SELECT id FROM tags"_s, {}, [&](const SqlStatement& s) { ids << s.text(0); });
        return ids;
      }));
      // Holds for both data rows: a refused row does not keep the good one from being merged.
      QCOMPARE(merged.value(), QStringList{u"ok"_s});
    }
    QVERIFY(!QFile::exists(guestPath));
    // The guest file's own name is free either way; the unmerged file exists only when a row was
    // refused.
    QCOMPARE(QFile::exists(asidePath), refused);
    if (refused) {
      SqlConnection aside(asidePath);
      QStringList ids;
      aside.query(u"SELECT id FROM tags ORDER BY id"_s, {}, [&](const SqlStatement& s) { ids << s.text(0); });
      // The file set aside still holds the merged row as well as the refused one.
      QCOMPARE(ids, (QStringList{u"bad"_s, u"ok"_s}));
    }
    for (const QString& name : directory.entryList({u"quelta_*"_s}, QDir::Files))
      QVERIFY(directory.remove(name));
  }
};

int main(int argc, char* argv[]) {
  QTemporaryDir home;
  // The variables are set before any case asks for the standard paths, which keeps the tests out
  // of the user's real data. The temporary directory is declared first and so is removed last,
  // after the application object.
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(u".local/share"_s).toUtf8());
  qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(u".config"_s).toUtf8());
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"Quelta"_s);
  QCoreApplication::setOrganizationName(u"Quelta"_s);
  TestDatabaseBootstrap test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_database_bootstrap.moc"

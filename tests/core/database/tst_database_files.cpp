/*
 * Checks how the database files are named, moved, adopted, merged and set aside on disk, and how
 * completed exceptions are folded into their series. The file tests use real SQLite files or plain
 * marker files in temporary directories: they call DatabaseFiles or AppDatabase and then look at
 * both the file names left behind and the rows inside. Guest data goes into an account by one of
 * two routes, adoption of the whole file when the account has none, or a row by row merge when
 * both exist. The fold tests write series and exceptions through the activities DAO, run
 * OverrideCompletionFold against a clock that stands still, and read both sides back.
 */
#include "database_test_support.h"
#include "schema_fixtures.h"

#include "core/database/activities_dao.h"
#include "core/database/attachments_dao.h"
#include "core/database/database_files.h"
#include "core/database/knowledge_dao.h"
#include "core/database/override_completion_fold.h"
#include "core/database/tags_dao.h"
#include "core/database/workspaces_dao.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Opening with WriteOnly truncates, so a second call on the same path replaces the content. A
// failed QVERIFY returns from this helper alone: the failure is recorded, but the calling test
// runs on.
void touch(const QString& path, const QByteArray& content = "x") {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison
// tells a missing file from an empty one and prints which it was.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Names no workspace, so tests that care about the workspace set the current one on the database
// before they store the tag.
TagModel tag(const QString& id, const QString& name) {
  TagModel m;
  m.id = id;
  m.name = name;
  m.createdAt = DateTime::utc(2024, 1, 1);
  return m;
}

// The guest and the account each get such a workspace under different ids, which is what the merge
// has to fold into one.
Workspace personal(const QString& id) {
  Workspace w;
  w.id = id;
  w.name = u"Personal"_s;
  w.isPersonal = true;
  w.createdAt = DateTime::utc(2024, 1, 1);
  return w;
}

// The hash is a free label and is not computed from the bytes. That lets two databases hold
// different bytes under the same hash, so a test can see which side won.
AttachmentsCompanion image(const QString& workspaceId, const QString& hash, const QByteArray& bytes) {
  return AttachmentsCompanion::insert(workspaceId, hash, u"image/png"_s, bytes.size(), 1, 1,
                                      DateTime::utc(2024, 1, 1), bytes);
}

// The due date of 1 March 2024 lies before each day that completion() is called with. The
// updatedAt of 2 January 2024 serves as a marker: a series that still shows it has not been
// written by the fold.
ActivityModel series(const QString& id, QList<CalendarDate> completed = {}, bool deleted = false) {
  ActivityModel m;
  m.id = id;
  m.title = id;
  m.periodicity = 1;
  m.dueDate = CalendarDate(2024, 3, 1);
  m.createdAt = DateTime::utc(2024, 1, 1);
  m.updatedAt = DateTime::utc(2024, 1, 2);
  m.completedDates = completed;
  m.isDeleted = deleted;
  return m;
}

// The day is a day of March 2024 in local time, and the fold is expected to list that same
// calendar day. Status 2 is the one that gets folded. Version 7 and the updatedAt of 3 January
// 2024 are there to show which fields the fold changes.
ActivityExceptionModel completion(const QString& id, const QString& seriesId, int day, qint64 status = 2,
                                  bool tombstone = false) {
  ActivityExceptionModel m;
  m.id = id;
  m.seriesId = seriesId;
  m.originalDate = DateTime::local(2024, 3, day);
  m.overrideStatus = status;
  m.isDeleted = tombstone;
  m.version = 7;
  m.createdAt = DateTime::utc(2024, 1, 1);
  m.updatedAt = DateTime::utc(2024, 1, 3);
  return m;
}

// Writes a guest file in an older shape and opens it once, as the start does before a merge.
void writeGuest(const QString& directory, const QString& sql, int version) {
  writeFile(DatabaseFiles::guestStorePath(directory), sql, version);
  // The name has to match the file just written at guestStorePath(), otherwise a new, empty
  // database would be opened beside it.
  AppDatabase guest(u"quelta_guest"_s, directory);
  // The empty task makes the caller wait until the database has answered, so a file that cannot be
  // opened or upgraded fails here and not later in the merge.
  QVERIFY(await(guest.run([](DbContext&) {})));
}

// A tag row and a page row of a guest file; the columns that the shape lacks are left out.
const QString kGuestRows =
    u"\nINSERT INTO tags (id, name, created_at) VALUES ('gt', 'Guest tag', '2024-01-01T00:00:00.000Z');"
    "\nINSERT INTO knowledge_items (id, title, content, created_at) VALUES "
    "('gp', 'Guest page', 'text', '2024-01-01T00:00:00.000Z');"_s;

}  // namespace

// Each slot builds its own temporary directory or database, so the tests share no state and can
// run alone or in any order.
class TestDatabaseFiles : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The rows pin an encoding that keeps different ids apart and free of path characters. ASCII
  // letters, digits and hyphens stay, an underscore is doubled, and other characters become an
  // underscore with four lowercase hex digits per UTF-16 unit. For "a.b" the dot is 0x002e, which
  // gives "a_002eb".
  void accountNames_data() {
    QTest::addColumn<std::optional<QString>>("userId");
    QTest::addColumn<QString>("name");
    QTest::newRow("none") << std::optional<QString>() << u"quelta_guest"_s;
    QTest::newRow("empty") << std::optional<QString>(u""_s) << u"quelta_guest"_s;
    QTest::newRow("plain") << std::optional<QString>(u"Ab-9"_s) << u"quelta_Ab-9"_s;
    // Doubling keeps an id that already looks encoded apart from a real one: "a_002eb" becomes
    // "a__002eb", while "a.b" becomes "a_002eb".
    QTest::newRow("underscore") << std::optional<QString>(u"a_b"_s) << u"quelta_a__b"_s;
    QTest::newRow("dot") << std::optional<QString>(u"a.b"_s) << u"quelta_a_002eb"_s;
    QTest::newRow("parent") << std::optional<QString>(u".."_s) << u"quelta__002e_002e"_s;
    QTest::newRow("slash") << std::optional<QString>(u"../x/y"_s) << u"quelta__002e_002e_002fx_002fy"_s;
    QTest::newRow("backslash") << std::optional<QString>(u"a\\b"_s) << u"quelta_a_005cb"_s;
    QTest::newRow("cyrillic") << std::optional<QString>(u"д"_s) << u"quelta__0434"_s;
    // This character lies outside the basic plane, so QString holds it as the surrogate pair d83d
    // de00 and each half is encoded on its own.
    QTest::newRow("astral") << std::optional<QString>(u"😀"_s) << u"quelta__d83d_de00"_s;
    // Without the extra underscore an account whose id is "guest" would share the file of the
    // signed-out guest. No other id can produce the name, since an encoded underscore is followed
    // by another underscore or by hex digits.
    QTest::newRow("guest") << std::optional<QString>(u"guest"_s) << u"quelta_guest_"_s;
  }
  void accountNames() {
    QFETCH(std::optional<QString>, userId);
    QFETCH(QString, name);
    QCOMPARE(DatabaseFiles::databaseNameForAccount(userId), name);
    // The file stays in its directory whatever the id.
    QTemporaryDir dir;
    // absolutePath() is the directory part of the path, so a separator that survived in the name
    // would make it differ from the temporary directory.
    QCOMPARE(QFileInfo(DatabaseFiles::filePath(dir.path(), name)).absolutePath(),
             QDir(dir.path()).absolutePath());
  }

  // The steps build on each other: each one starts from the files that the one before left, so
  // their order matters. The files hold short texts instead of SQLite data, and the text shows
  // which file ended up where.
  void groupMoves() {
    QTemporaryDir dir;
    const QString legacy = dir.filePath(u"quelta.sqlite"_s);
    const QString account = dir.filePath(u"quelta_a.sqlite"_s);
    // With the target present the legacy group stays untouched.
    touch(legacy, "old");
    touch(account, "mine");
    // Finding nothing to do counts as success, so the call returns true although no file moves.
    QVERIFY(DatabaseFiles::migrateLegacyDatabaseInDir(dir.path(), u"quelta_a"_s));
    QCOMPARE(contentOf(legacy), QByteArray("old"));
    QCOMPARE(contentOf(account), QByteArray("mine"));

    // A main file and a stale "-shm" at the target without its main file: the stray companion goes.
    QVERIFY(QFile::remove(account));
    touch(account + u"-shm"_s, "stray");
    QVERIFY(DatabaseFiles::migrateLegacyDatabaseInDir(dir.path(), u"quelta_a"_s));
    QCOMPARE(contentOf(account), QByteArray("old"));
    // A "-shm" file indexes the log of the database it was made for, so one left by another file
    // must not end up beside the main file that moves in.
    QVERIFY(!QFile::exists(account + u"-shm"_s) && !QFile::exists(legacy));

    // Guest adoption: nothing for the guest itself; an account without a file takes the guest's.
    touch(DatabaseFiles::guestStorePath(dir.path()), "guest");
    QVERIFY(DatabaseFiles::adoptGuestDatabaseInDir(dir.path(), u"quelta_guest"_s));
    // The guest file still waits for account b, which shows that the adoption call for the guest
    // itself left it in place.
    QVERIFY(DatabaseFiles::guestStorePendingMerge(dir.path(), u"quelta_b"_s));
    QVERIFY(!DatabaseFiles::guestStorePendingMerge(dir.path(), u"quelta_guest"_s));
    QVERIFY(DatabaseFiles::adoptGuestDatabaseInDir(dir.path(), u"quelta_b"_s));
    QCOMPARE(contentOf(dir.filePath(u"quelta_b.sqlite"_s)), QByteArray("guest"));
    QVERIFY(!DatabaseFiles::guestStorePendingMerge(dir.path(), u"quelta_b"_s));

    // The documents directory's legacy file moves under its own name.
    QTemporaryDir documents;
    touch(documents.filePath(u"quelta.sqlite"_s), "docs");
    // The legacy name is free again in the target directory, because the earlier step moved that
    // file to account a.
    QVERIFY(DatabaseFiles::runDatabaseLocationMigration(documents.path(), dir.path()));
    QCOMPARE(contentOf(legacy), QByteArray("docs"));
    // With the same directory as source and target the migration must succeed and leave the file
    // alone, not remove it as its own leftover.
    QVERIFY(DatabaseFiles::runDatabaseLocationMigration(dir.path(), dir.path()));
    QCOMPARE(contentOf(legacy), QByteArray("docs"));
  }

  void aMovedDatabaseKeepsRowsStillInItsLog() {
    QTemporaryDir live;
    QTemporaryDir moved;
    {
      // Copy the group while a connection is open, as a crash would leave it: committed rows in "-wal".
      AppDatabase db(u"quelta"_s, live.path());
      QVERIFY(await(db.tagsDao().put(tag(u"t1"_s, u"logged"_s))));
      const QString source = live.filePath(u"quelta.sqlite"_s);
      // Guards the premise of the test: if the row had already been written back to the main file,
      // the log would be empty and the move would prove nothing about it.
      QVERIFY(QFileInfo(source + u"-wal"_s).size() > 0);
      // The copy has to happen inside this block, because closing the last connection normally
      // writes the log back and removes it.
      for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        QVERIFY(QFile::copy(source + suffix, moved.filePath(u"quelta.sqlite"_s) + suffix));
    }
    QVERIFY(DatabaseFiles::migrateLegacyDatabaseInDir(moved.path(), u"quelta_a"_s));
    QVERIFY(!QFile::exists(moved.filePath(u"quelta.sqlite"_s)));
    QVERIFY(!QFile::exists(moved.filePath(u"quelta.sqlite-wal"_s)));
    // The main file alone holds the row: the moved group needs no log to be complete.
    QFile::remove(moved.filePath(u"quelta_a.sqlite-wal"_s));
    // The results of both removals are ignored, as the files need not exist at this point.
    QFile::remove(moved.filePath(u"quelta_a.sqlite-shm"_s));
    AppDatabase db(u"quelta_a"_s, moved.path());
    QCOMPARE(await(db.tagsDao().getById(u"t1"_s)).value()->name, u"logged"_s);
  }

  // Both databases hold a tag "same" and an attachment "h" with different content, plus rows that
  // only the guest has. The merge must keep the account's version where the keys collide and add
  // the rest.
  void guestMergeKeepsTheAccountsRowsAndFoldsThePersonalWorkspace() {
    QTemporaryDir dir;
    {
      // The inner scope closes the guest database before anything else opens its file.
      AppDatabase guest(u"quelta_guest"_s, dir.path());
      QVERIFY(await(guest.workspacesDao().put(personal(u"gp"_s))));
      guest.setCurrentWorkspaceId(u"gp"_s);
      QVERIFY(await(guest.tagsDao().put(tag(u"same"_s, u"guest"_s))));
      QVERIFY(await(guest.tagsDao().put(tag(u"g"_s, u"guest only"_s))));
      QVERIFY(await(guest.attachmentsDao().put(image(u"gp"_s, u"h"_s, "guest"))));
      QVERIFY(await(guest.attachmentsDao().put(image(u"gp"_s, u"h2"_s, "guest2"))));
    }
    AppDatabase account(u"quelta_a"_s, dir.path());
    QVERIFY(await(account.workspacesDao().put(personal(u"ap"_s))));
    account.setCurrentWorkspaceId(u"ap"_s);
    QVERIFY(await(account.tagsDao().put(tag(u"same"_s, u"account"_s))));
    QVERIFY(await(account.attachmentsDao().put(image(u"ap"_s, u"h"_s, "account"))));
    // Listening starts after the account's own setup writes, so the recorder is there for what the
    // merges report.
    Recorder<DbWriteEvent> events;
    events.listen(account.writeNotifier().events());

    // A guest file the merge cannot read fails, leaves both files as they were, and is detached.
    {
      SqlConnection broken(DatabaseFiles::guestStorePath(dir.path()));
      broken.execute(u"ALTER TABLE tags RENAME TO tags_gone"_s);
      // The view offers the expected columns, but json('{') is malformed and raises an error once
      // a name is read. The merge therefore fails while it reads rows, not because a table is
      // missing.
      broken.execute(u"CREATE VIEW tags AS SELECT id, json('{') AS name, created_at FROM tags_gone"_s);
    }
    QVERIFY(!await(account.mergeGuestData(DatabaseFiles::guestStorePath(dir.path()))));
    // The one tag is the account's own "same": the failed merge left no guest row behind.
    QCOMPARE(await(account.tagsDao().getAll()).value().size(), 1);
    {
      SqlConnection fixed(DatabaseFiles::guestStorePath(dir.path()));
      // The view has to go first, since it occupies the name that the table gets back.
      fixed.execute(u"DROP VIEW tags"_s);
      fixed.execute(u"ALTER TABLE tags_gone RENAME TO tags"_s);
    }
    const auto merged = await(account.mergeGuestData(DatabaseFiles::guestStorePath(dir.path())));
    QVERIFY(merged);
    QVERIFY(merged->complete());  // the guest's "same" is not lost: the account holds that tag

    const auto tags = await(account.tagsDao().getAllByWorkspace()).value();
    // The tag "g" was written under the guest's workspace "gp" and now belongs to "ap", so no
    // group for the guest's workspace remains.
    QCOMPARE(tags.workspaceIds(), QStringList{u"ap"_s});
    QCOMPARE(await(account.tagsDao().getById(u"same"_s)).value()->name, u"account"_s);
    QCOMPARE(await(account.tagsDao().getById(u"g"_s)).value()->name, u"guest only"_s);
    const auto workspaces = await(account.workspacesDao().getAll()).value();
    QCOMPARE(workspaces.size(), 1);
    QCOMPARE(workspaces.front().id, u"ap"_s);
    // "h2" moved over from "gp". "h" would land on a key that "ap" already holds, so the account's
    // bytes stay, as the next check shows.
    QCOMPARE(await(account.attachmentsDao().hashesIn(u"ap"_s)).value(), (QSet<QString>{u"h"_s, u"h2"_s}));
    QCOMPARE(await(account.attachmentsDao().getRow(u"ap"_s, u"h"_s)).value()->originalBytes,
             std::optional<QByteArray>(QByteArray("account")));
    QVERIFY(await(account.attachmentsDao().hashesIn(u"gp"_s)).value().isEmpty());
    // Comes before the check so that events still on their way are delivered and would be counted.
    flush();
    QVERIFY(events.values.isEmpty());  // merged rows are no local edits
    events.cancel();

    QVERIFY(DatabaseFiles::deleteGuestStore(dir.path()));
    QVERIFY(!QFile::exists(DatabaseFiles::guestStorePath(dir.path())));
  }

  // In the calls to modernTables() the first argument names the columns to leave out of each table
  // and the second the tables to leave out altogether. Each row then adds the same tag and page.
  void guestMergeCarriesTheRowsOfOlderGuestFiles_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("sql");
    QTest::newRow("1") << 1 << version1(false) + kGuestRows;
    QTest::newRow("10") << 10
                        << modernTables({{u"workspaces"_s, {u"member_count"_s}},
                                         {u"knowledge_items"_s, {u"color_value"_s}}},
                                        {u"attachments"_s}) +
                               kGuestRows;
    // Recorded as 19 without the page colour of 12: the upgrade adds nothing, the merge must cope.
    QTest::newRow("19 without a page colour")
        << 19 << modernTables({{u"knowledge_items"_s, {u"color_value"_s}}}, {u"attachments"_s}) + kGuestRows;
    // A recorded version does not prove that its columns exist. This file claims 20 but lacks the
    // workspace ids, the tag icon and the favourite flag, so the merge has to go by the columns
    // that are really there.
    QTest::newRow("20 without workspace ids")
        << 20
        << modernTables({{u"tags"_s, {u"workspace_id"_s, u"icon_name"_s}},
                         {u"knowledge_items"_s, {u"workspace_id"_s, u"is_favorite"_s}}},
                        {}) +
               kGuestRows;
  }
  void guestMergeCarriesTheRowsOfOlderGuestFiles() {
    QFETCH(int, version);
    QFETCH(QString, sql);
    QTemporaryDir dir;
    writeGuest(dir.path(), sql, version);
    AppDatabase account(u"quelta_a"_s, dir.path());
    // A row of the account's own, checked again at the end, shows that the merge adds to the
    // account and does not replace it.
    QVERIFY(await(account.tagsDao().put(tag(u"at"_s, u"account"_s))));

    const auto merged = await(account.mergeGuestData(DatabaseFiles::guestStorePath(dir.path())));
    QVERIFY(merged);
    QVERIFY2(merged->complete(), qPrintable(merged->refusedByTable.join(u", "_s)));
    // Columns the guest lacked take their defaults, never their own names.
    const auto guestTag = await(account.tagsDao().getById(u"gt"_s)).value();
    QVERIFY(guestTag);
    QCOMPARE(guestTag->name, u"Guest tag"_s);
    // SQLite can read a double-quoted name that matches no column as a string literal. A merge
    // that simply selected the missing column could then store the text "icon_name" as the icon.
    QCOMPARE(guestTag->iconName, std::nullopt);
    const auto page = await(account.knowledgeDao().getById(u"gp"_s)).value();
    QVERIFY(page);
    QCOMPARE(page->title, u"Guest page"_s);
    QCOMPARE(page->colorValue, std::nullopt);
    QVERIFY(!page->isFavorite);
    QVERIFY(await(account.tagsDao().getById(u"at"_s)).value());
    // UNION drops duplicates over both tables, so a single entry means that the guest's rows and
    // the account's tag share one workspace value. A mix of NULL and an empty text would give two
    // entries.
    QCOMPARE(await(account.run([](DbContext& c) {
               QStringList workspaces;
               c.connection().query(
                   u"SELECT workspace_id FROM tags UNION SELECT workspace_id FROM knowledge_items"_s, {},
                   [&](const SqlStatement& s) { workspaces << s.text(0); });
               return workspaces;
             })).value(),
             QStringList{QString()});
  }

  void guestMergeCountsTheRowsTheAccountRefuses() {
    QTemporaryDir dir;
    // A guest tags table that lost its CHECK holds a flag the account's table refuses.
    QString tags = TagsTable::createTableStatement();
    // Removes the CHECK that limits the flag columns to 0 and 1, so the guest table accepts the
    // is_deleted value 2 inserted below while the account's table still refuses it.
    tags.remove(QRegularExpression(uR"( CHECK \("\w+" IN \(0, 1\)\))"_s));
    // The standard tags table is left out here and the edited statement creates it in its place.
    writeGuest(dir.path(),
               modernTables({}, {u"tags"_s}) + u'\n' + tags + kGuestRows +
                   u"\nINSERT INTO tags (id, name, created_at, is_deleted) VALUES "
                   "('bad', 'Refused', '2024-01-01T00:00:00.000Z', 2);"_s,
               20);
    AppDatabase account(u"quelta_a"_s, dir.path());
    const auto merged = await(account.mergeGuestData(DatabaseFiles::guestStorePath(dir.path())));
    QVERIFY(merged);
    // Refusal works row by row: the merge as a whole succeeds, "bad" is counted under its table,
    // and "gt" from the same table still arrives.
    QCOMPARE(merged->refusedRows, qint64(1));
    QCOMPARE(merged->refusedByTable, QStringList{u"tags: 1"_s});
    QVERIFY(await(account.tagsDao().getById(u"gt"_s)).value());
    QVERIFY(await(account.knowledgeDao().getById(u"gp"_s)).value());
    QCOMPARE(await(account.tagsDao().getById(u"bad"_s)).value(), std::nullopt);

    // Set aside, the file keeps the refused row and no longer waits for a merge.
    const auto kept = DatabaseFiles::setGuestStoreAside(dir.path());
    QVERIFY(kept);
    QCOMPARE(*kept, dir.filePath(u"quelta_guest.unmerged.sqlite"_s));
    QVERIFY(!DatabaseFiles::guestStorePendingMerge(dir.path(), u"quelta_a"_s));
    SqlConnection aside(*kept);
    // Starts at a value the row does not hold, so a query that finds no row cannot pass for a
    // match.
    qint64 flag = -1;
    aside.query(u"SELECT is_deleted FROM tags WHERE id = 'bad'"_s, {},
                [&](const SqlStatement& s) { flag = s.int64(0); });
    QCOMPARE(flag, qint64(2));
    // A second file set aside takes the next free name.
    touch(DatabaseFiles::guestStorePath(dir.path()));
    QCOMPARE(DatabaseFiles::setGuestStoreAside(dir.path()).value(),
             dir.filePath(u"quelta_guest.unmerged-2.sqlite"_s));
  }

  // Each exception covers one case. "e1" and "e2" add days to "s1", "e3" names a day that "s2"
  // already lists, "e4" belongs to a deleted series and "e5" to none at all. "e6" is itself
  // deleted, and "e7" has status 1 instead of 2.
  void completionFold() {
    TempDatabase t;
    auto& dao = t.db->activitiesDao();
    const CalendarDate listed(2024, 3, 4);
    QVERIFY(await(
        dao.putAllActivities({series(u"s1"_s), series(u"s2"_s, {listed}), series(u"gone"_s, {}, true)})));
    QVERIFY(await(dao.putAllExceptions(
        {completion(u"e1"_s, u"s1"_s, 3), completion(u"e2"_s, u"s1"_s, 5), completion(u"e3"_s, u"s2"_s, 4),
         completion(u"e4"_s, u"gone"_s, 6), completion(u"e5"_s, u"missing"_s, 7),
         completion(u"e6"_s, u"s2"_s, 8, 2, true), completion(u"e7"_s, u"s2"_s, 9, 1)})));
    // The clock does not advance by itself, so the expected times are exact: the folded exceptions
    // end at noon and "s1", written twice, two microseconds later.
    const ManualClock clock(DateTime::local(2025, 1, 1, 12));
    OverrideCompletionFold fold(*t.db, clock);
    QVERIFY(await(fold.run()));

    const auto s1 = await(dao.getActivity(u"s1"_s)).value();
    QCOMPARE(s1->completedDates, (QList<CalendarDate>{CalendarDate(2024, 3, 3), CalendarDate(2024, 3, 5)}));
    // The last completion is the latest of the folded days, here the 5th out of the 3rd and the
    // 5th.
    QCOMPARE(s1->lastCompletedOn, std::optional<CalendarDate>(CalendarDate(2024, 3, 5)));
    // Folded twice while the clock stood still: the second write still lands after the first.
    QCOMPARE(s1->updatedAt, std::optional<DateTime>(clock.now().add(Microseconds(2))));
    // Already listed: the series is not written.
    QCOMPARE(await(dao.getActivity(u"s2"_s)).value()->updatedAt,
             std::optional<DateTime>(DateTime::utc(2024, 1, 2)));
    // The deleted series gains no day, although the status of its exception "e4" is cleared like
    // the others.
    QCOMPARE(await(dao.getActivity(u"gone"_s)).value()->completedDates, QList<CalendarDate>());

    auto exception = [&](const QString& id) { return await(dao.getException(id)).value().value(); };
    for (const QString& id : {u"e1"_s, u"e2"_s, u"e3"_s, u"e4"_s}) {
      QCOMPARE(exception(id).overrideStatus, std::nullopt);
      // The fold stamps a new updatedAt on the exception but leaves its version at the 7 it was
      // stored with.
      QCOMPARE(exception(id).version, std::optional<qint64>(7));
      QCOMPARE(exception(id).updatedAt, clock.now());
    }
    // Clearing this status would lose the completion, since there is no series to carry the day.
    QCOMPARE(exception(u"e5"_s).overrideStatus, std::optional<qint64>(2));  // no series row
    QCOMPARE(exception(u"e6"_s).overrideStatus, std::optional<qint64>(2));  // a removed occurrence
    QCOMPARE(exception(u"e7"_s).overrideStatus, std::optional<qint64>(1));  // in progress

    // A second run finds only the exception without its series, and writes nothing.
    Recorder<DbWriteEvent> events;
    // Attached after the first run, whose writes would otherwise be recorded too.
    events.listen(t.db->writeNotifier().events());
    QVERIFY(await(fold.run()));
    t.barrier();
    QVERIFY(events.values.isEmpty());
    events.cancel();
  }

  // A run that loses its database has to end with an error, without hanging or touching the
  // destroyed objects, and must leave the data so that a later run can finish the work.
  void completionFoldStopsWhenTheDatabaseGoesMidRun() {
    TempDatabase t;
    QVERIFY(await(t.db->activitiesDao().putActivity(series(u"s1"_s))));
    QVERIFY(await(t.db->activitiesDao().putException(completion(u"e1"_s, u"s1"_s, 3))));
    const ManualClock clock(DateTime::local(2025, 1, 1, 12));
    // Held by pointer so that the test can destroy the fold while its task is still pending.
    auto fold = std::make_unique<OverrideCompletionFold>(*t.db, clock);
    // The run waits on its listing when both the fold and the database go, as on an account switch.
    QCoro::Task<Result<void>> running = fold->run();
    // The fold goes first because it was built on a reference to the database.
    fold.reset();
    t.db.reset();
    const Result<void> stopped = test::wait(std::move(running));
    QVERIFY(!stopped);
    QCOMPARE(stopped.error().kind, FailureKind::Database);

    // Nothing was folded; the next run on the reopened file does it.
    t.db = std::make_unique<AppDatabase>(u"test"_s, t.dir.path());
    // The DAO belongs to the reopened database, so the reference can be taken only now; one from
    // before the reset would dangle.
    auto& dao = t.db->activitiesDao();
    // The status is still 2, so the interrupted run did not clear it before the day had reached
    // the series.
    QCOMPARE(await(dao.getException(u"e1"_s)).value()->overrideStatus, std::optional<qint64>(2));
    OverrideCompletionFold next(*t.db, clock);
    QVERIFY(await(next.run()));
    QCOMPARE(await(dao.getActivity(u"s1"_s)).value()->completedDates,
             QList<CalendarDate>{CalendarDate(2024, 3, 3)});
  }
};

// Runs the tests under a QCoreApplication, which needs no display. The moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDatabaseFiles)
#include "tst_database_files.moc"

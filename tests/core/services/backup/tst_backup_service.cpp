/*
 * Runs the backup service against a temporary database, with scripted file dialogs and a fixed
 * clock standing in for the user and the system time. A fixture fills the tables; the tests then
 * export to a file or to bytes, and feed those bytes or handwritten JSON back through the open
 * dialog. Cases that must leave the data alone compare a text dump of six tables taken before and
 * after. Failure and cancellation give the same empty result, so the captured log is what tells
 * them apart.
 */
#include "core/database/activities_dao.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/attachments_dao.h"
#include "core/database/database_test_support.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/database/workspaces_dao.h"
#include "core/services/backup/backup_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <QCoroTimer>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own. It must be emptied between tests, since some of them count its entries.
QStringList gLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  gLog.append(message);
}

// Answers the service's questions from preset fields. Each question is noted before the wait, so
// asked also shows dialogs that end up cancelled. The strings come in by value, which keeps them
// alive in the coroutine frame while it is suspended.
struct FakeDialogs final : BackupFileDialogs {
  int delayMs = 0;  // the user takes this long to choose
  // Unset means that the user cancelled.
  std::optional<QString> savePath;
  // Unset means cancelled, while an empty byte array is a chosen file with nothing in it; the
  // tests use both.
  std::optional<QByteArray> openBytes;
  QStringList asked;  // "title|proposed name|extension"

  QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                               QString extension) override {
    asked << title + u'|' + proposedName + u'|' + extension;
    // With no delay the coroutine runs to its answer without suspending. With one it suspends and
    // resumes from the event loop, so a test can act while the dialog is open.
    if (delayMs > 0) {
      QTimer timer;
      timer.start(delayMs);
      co_await timer;
    }
    co_return std::optional<QString>(savePath);
  }
  QCoro::Task<std::optional<ChosenFile>> openFile(QString title, QString extension) override {
    asked << title + u'|' + extension;
    if (delayMs > 0) {
      QTimer timer;
      timer.start(delayMs);
      co_await timer;
    }
    if (!openBytes)
      co_return std::nullopt;
    co_return ChosenFile{*openBytes};
  }
};

Workspace workspace(const QString& id, bool isPersonal) {
  Workspace w;
  w.id = id;
  w.name = id;
  w.isPersonal = isPersonal;
  w.createdAt = DateTime::utc(2024, 1, 1);
  return w;
}

// The keys of the objects at one indentation, in file order, one list per object.
QList<QStringList> keysAtIndent(const QByteArray& text, int spaces) {
  // Group 1 is the indentation and group 2 the key. The closing quote must be followed by a colon
  // and a space, so a plain string in an array does not count as a key.
  static const QRegularExpression key(uR"re(^( *)"([^"]+)": )re"_s);
  QList<QStringList> objects;
  bool open = false;
  for (const QString& line : QString::fromUtf8(text).split(u'\n')) {
    const auto m = key.match(line);
    if (m.hasMatch() && m.capturedLength(1) == spaces) {
      // The first key after a closed object starts a new list; later ones join it.
      if (!open)
        objects.append(QStringList());
      open = true;
      objects.last() << m.captured(2);
    } else if (line.startsWith(QString(spaces - 2, u' ') + u'}')) {
      // An object's brace stands two spaces to the left of its keys: for keys at 6 it is the brace
      // at 4. Braces of deeper objects have a space at that place and do not match.
      open = false;
    }
  }
  return objects;
}

// The keys of an exported activity in the order they must appear in the file; the comparison is
// exact, so an added, dropped or moved key fails. Neither this list nor the ones below have a
// workspace key, so a file does not tell which workspace a row came from.
const QStringList kActivityKeys = {u"id"_s,
                                   u"title"_s,
                                   u"description"_s,
                                   u"type"_s,
                                   u"status"_s,
                                   u"priority"_s,
                                   u"periodicity"_s,
                                   u"dueDate"_s,
                                   u"endDate"_s,
                                   u"dueTime"_s,
                                   u"endTime"_s,
                                   u"iconName"_s,
                                   u"tagIds"_s,
                                   u"knowledgeItemIds"_s,
                                   u"relatedActivityIds"_s,
                                   u"createdAt"_s,
                                   u"updatedAt"_s,
                                   u"lastCompletedOn"_s,
                                   u"completedDates"_s,
                                   u"sortOrder"_s,
                                   u"repeatDays"_s,
                                   u"repeatEndDate"_s,
                                   u"repeatInterval"_s,
                                   u"repeatCount"_s,
                                   u"monthlyPattern"_s,
                                   u"weekOfMonth"_s,
                                   u"pinnedToTimeline"_s,
                                   u"showOnTimeline"_s,
                                   u"showInList"_s,
                                   u"showInCategories"_s,
                                   u"colorValue"_s,
                                   u"notificationMinutesBefore"_s,
                                   u"isDeleted"_s,
                                   u"version"_s,
                                   u"rootSeriesId"_s,
                                   u"originalDueDate"_s,
                                   u"parentActivityId"_s};
const QStringList kExceptionKeys = {u"id"_s,
                                    u"seriesId"_s,
                                    u"originalDate"_s,
                                    u"overrideDueTime"_s,
                                    u"overrideEndTime"_s,
                                    u"overrideNotificationMinutesBefore"_s,
                                    u"overrideTitle"_s,
                                    u"overrideIconName"_s,
                                    u"overrideDescription"_s,
                                    u"overrideType"_s,
                                    u"overridePriority"_s,
                                    u"overrideStatus"_s,
                                    u"overrideColorValue"_s,
                                    u"overrideTagIds"_s,
                                    u"overrideKnowledgeItemIds"_s,
                                    u"isDeleted"_s,
                                    u"version"_s,
                                    u"createdAt"_s,
                                    u"updatedAt"_s};
const QStringList kTemplateKeys = {u"id"_s,      u"name"_s,      u"sortOrder"_s,
                                   u"payload"_s, u"createdAt"_s, u"updatedAt"_s};
const QStringList kTagKeys = {u"id"_s,        u"name"_s,      u"color"_s,     u"iconName"_s, u"sortOrder"_s,
                              u"createdAt"_s, u"updatedAt"_s, u"isDeleted"_s, u"version"_s};
const QStringList kKnowledgeKeys = {
    u"id"_s,         u"title"_s,       u"content"_s,       u"tags"_s,      u"categoryId"_s,
    u"iconName"_s,   u"tagIds"_s,      u"createdAt"_s,     u"updatedAt"_s, u"sortOrder"_s,
    u"isFavorite"_s, u"isFullWidth"_s, u"hideFromGraph"_s, u"isDeleted"_s, u"version"_s,
    u"parentId"_s,   u"colorValue"_s};

// A database with one row of each kind, the activity in the shared workspace "s", the rest in the
// personal one "p", one soft-deleted tag and one image.
struct Fixture {
  TempDatabase t;
  FakeDialogs dialogs;
  // The 120 milliseconds and 450 microseconds are there to show up as .120450 in the export time.
  ManualClock clock{DateTime::utc(2025, 3, 7, 17, 5, 9, 120, 450)};
  // Must stay below the three members above: it is built from them, and members are initialised in
  // declaration order and destroyed in reverse, so the service goes first.
  BackupService service{*t.db, dialogs, clock};

  Fixture() {
    QVERIFY(await(t.db->workspacesDao().put(workspace(u"p"_s, true))));
    QVERIFY(await(t.db->workspacesDao().put(workspace(u"s"_s, false))));
    // The put below names no workspace; the row is filed under the current one, so the switch has
    // to come first.
    t.db->setCurrentWorkspaceId(u"s"_s);
    ActivityModel a;
    a.id = u"a1"_s;
    a.title = u"Run \"fast\""_s;
    // Mixes what JSON escapes in different ways: a newline and a tab, a backslash, a control
    // character with no short form, a character outside the 16-bit range and an accented letter.
    a.description = u"line\n\ttab \\ \x01 \U0001F600 \u00e9"_s;
    a.periodicity = 1;
    a.dueDate = CalendarDate(2024, 3, 31);
    a.dueTime = DateTime::local(2024, 3, 31, 7, 30);
    a.createdAt = DateTime::utc(2024, 3, 1, 8, 0, 0, 5);
    a.completedDates = {CalendarDate(2024, 4, 1)};
    a.repeatDays = {1, 3};
    a.tagIds = {u"t1"_s};
    // As a number this is 4279312947, above the signed 32-bit maximum of 2147483647, so a path
    // that narrows colours would change it.
    a.colorValue = 0xFF112233;
    QVERIFY(await(t.db->activitiesDao().putActivity(a)));
    // Back to the personal workspace for the remaining rows, and as the state in which a test
    // receives the fixture.
    t.db->setCurrentWorkspaceId(u"p"_s);
    ActivityExceptionModel e;
    e.id = u"e1"_s;
    e.seriesId = u"a1"_s;
    e.originalDate = DateTime::local(2024, 4, 2);
    e.overrideTitle = u"Walk"_s;
    e.createdAt = DateTime::utc(2024, 4, 1);
    e.updatedAt = DateTime::utc(2024, 4, 1);
    QVERIFY(await(t.db->activitiesDao().putException(e)));
    QVERIFY(await(t.db->activityTemplatesDao().put({u"tp1"_s, u"Morning"_s, 2, uR"({"title":"x"})"_s,
                                                    DateTime::utc(2024, 1, 2), DateTime::utc(2024, 1, 3)})));
    // Soft-deleted, so that the tests can tell whether export keeps such rows or filters them out.
    TagModel tag{u"t1"_s,      u"Home"_s, 0xFF00FF00, std::nullopt, 1, DateTime::utc(2024, 1, 1),
                 std::nullopt, true,      3};
    QVERIFY(await(t.db->tagsDao().put(tag)));
    KnowledgeItemModel k;
    k.id = u"k1"_s;
    k.title = u"Page"_s;
    // JSON held as text: its quotes and its backslash have to be escaped once more when the page
    // is written into the backup.
    k.content = u"[{\"insert\":\"hi\\n\"}]"_s;
    k.createdAt = DateTime::utc(2024, 2, 1);
    k.colorValue = 0xFFAA0000;
    QVERIFY(await(t.db->knowledgeDao().put(k)));
    // The backup format has no key for images. This row is here to show that an import leaves them
    // in place.
    QVERIFY(await(t.db->attachmentsDao().put(AttachmentsCompanion::insert(
        u"p"_s, u"h1"_s, u"image/png"_s, 3, 10, 20, DateTime::utc(2024, 1, 1), "img"))));
  }

  // Every stored row of the six tables, workspace included, as text.
  QString snapshot() {
    QString out;
    for (const QString& table : {u"activities"_s, u"activity_exceptions"_s, u"activity_templates"_s,
                                 u"tags"_s, u"knowledge_items"_s, u"attachments"_s}) {
      // Sorting by the first column makes the dump independent of insertion order, so rows that
      // were deleted and written again still compare equal.
      for (const auto& row : t.rows(u"SELECT * FROM "_s + table + u" ORDER BY 1"_s)) {
        out += table + u':';
        // toString returns an allocated char array, which the unique_ptr frees. Text values appear
        // in single quotes; the round-trip tests rely on this when they replace 's' with 'p'
        // without touching other letters.
        for (const SqlValue& v : row)
          out += QString::fromUtf8(std::unique_ptr<char[]>(toString(v)).get()) + u',';
        out += u'\n';
      }
    }
    return out;
  }
};

}  // namespace

class TestBackupService : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Installed once for the whole run; from then on messages land in gLog.
  void initTestCase() { qInstallMessageHandler(captureLog); }
  // Qt Test calls this before each test function and again before each data row, so counts in gLog
  // belong to one row only.
  void init() { gLog.clear(); }

  void exportWritesEveryKeyInOrder() {
    Fixture f;
    QTemporaryDir out;
    f.dialogs.savePath = out.filePath(u"b.json"_s);
    // The temporary QFile creates the file and closes it at the end of the statement, so the
    // export meets an existing file at the chosen path.
    QFile(*f.dialogs.savePath).open(QIODevice::WriteOnly);  // replaced
    const BackupResult result = await(f.service.exportBackup());
    QCOMPARE(result, (BackupResult{true, f.dialogs.savePath}));
    // The proposed name is derived from the clock, which stands still here, so the expected text
    // can be computed again.
    QCOMPARE(f.dialogs.asked,
             QStringList{u"Save backup|"_s + BackupService::proposedFileName(f.clock.now()) + u"|json"_s});
    QVERIFY(BackupService::proposedFileName(DateTime::local(2025, 3, 7, 18, 5)) ==
            u"quelta_backup_2025-03-07_18-05.json"_s);
    QFile file(*f.dialogs.savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();

    // Compared as raw bytes, because a parser would hide the two-space indentation and the order
    // of the keys.
    QVERIFY(text.startsWith("{\n  \"version\": 2,\n  \"exportedAt\": \"2025-03-07T17:05:09.120450Z\",\n"));
    QCOMPARE(keysAtIndent(text, 2),
             (QList<QStringList>{{u"version"_s, u"exportedAt"_s, u"activities"_s, u"activityExceptions"_s,
                                  u"activityTemplates"_s, u"tags"_s, u"knowledgeItems"_s}}));
    // Root keys stand at 2 spaces, array elements at 4 and the keys of a record at 6. The fixture
    // has one row of each kind, so five lists come back, in the order of the root's arrays.
    QCOMPARE(keysAtIndent(text, 6),
             (QList<QStringList>{kActivityKeys, kExceptionKeys, kTemplateKeys, kTagKeys, kKnowledgeKeys}));

    const QJsonObject root = QJsonDocument::fromJson(text).object();
    const QJsonObject a = root[u"activities"_s].toArray()[0].toObject();
    QCOMPARE(a[u"title"_s].toString(), u"Run \"fast\""_s);
    QCOMPARE(a[u"description"_s].toString(), u"line\n\ttab \\ \x01 \U0001F600 \u00e9"_s);
    // The escapes as written: short forms, "\u" with lower-case hex for other controls, UTF-8 for the rest.
    QVERIFY(
        text.contains("      \"description\": \"line\\n\\ttab \\\\ \\u0001 \xF0\x9F\x98\x80 \xC3\xA9\",\n"));
    // Calendar dates and local times are written without a zone suffix, and UTC times with a Z.
    // Three decimals are enough when there are no odd microseconds, unlike in exportedAt.
    QCOMPARE(a[u"dueDate"_s].toString(), u"2024-03-31T00:00:00.000"_s);
    QCOMPARE(a[u"dueTime"_s].toString(), u"2024-03-31T07:30:00.000"_s);
    QCOMPARE(a[u"createdAt"_s].toString(), u"2024-03-01T08:00:00.005Z"_s);
    QCOMPARE(a[u"completedDates"_s].toArray(), QJsonArray{u"2024-04-01T00:00:00.000"_s});
    QCOMPARE(a[u"repeatDays"_s].toArray(), (QJsonArray{1, 3}));
    QCOMPARE(a[u"periodicity"_s].toInt(), 1);
    QCOMPARE(a[u"colorValue"_s].toInteger(), 0xFF112233);
    // An unset field is written as null instead of being left out, which is what keeps the key
    // lists the same for each record.
    QVERIFY(a[u"endDate"_s].isNull());
    const QJsonObject e = root[u"activityExceptions"_s].toArray()[0].toObject();
    QVERIFY(e[u"overrideTagIds"_s].isNull());
    // Soft-deleted rows are exported with their flag, so a restore does not bring them back as
    // live ones.
    QCOMPARE(root[u"tags"_s].toArray()[0].toObject()[u"isDeleted"_s].toBool(), true);
    // The template payload stays a string that contains JSON; it is not unfolded into a nested
    // object.
    QCOMPARE(root[u"activityTemplates"_s].toArray()[0].toObject()[u"payload"_s].toString(),
             uR"({"title":"x"})"_s);
    QCOMPARE(root[u"knowledgeItems"_s].toArray()[0].toObject()[u"colorValue"_s].toInteger(), 0xFFAA0000);
  }

  void emptyDatabaseExportsEmptyArrays() {
    // Built by hand instead of with Fixture, whose constructor would fill the tables.
    TempDatabase t;
    FakeDialogs dialogs;
    ManualClock clock(DateTime::utc(2025, 1, 1));
    BackupService service(*t.db, dialogs, clock);
    const QByteArray text = await(service.buildBackupJson()).value().bytes;
    // Empty lists stay on one line as [] and are not left out, and the text ends at the last brace
    // with no newline after it.
    QVERIFY(
        text.endsWith("  \"activities\": [],\n  \"activityExceptions\": [],\n  \"activityTemplates\": [],\n"
                      "  \"tags\": [],\n  \"knowledgeItems\": []\n}"));
  }

  void roundTripKeepsRowsImagesAndColours() {
    Fixture f;
    const QString before = f.snapshot();
    // Builds the bytes directly, without the save dialog, and hands them to the open dialog as the
    // chosen file.
    f.dialogs.openBytes = await(f.service.buildBackupJson()).value().bytes;
    QCOMPARE(await(f.service.importBackup()), (BackupResult{true, std::nullopt}));
    // Everything as it was but the activity, which now belongs to the personal workspace.
    QCOMPARE(f.snapshot(), QString(before).replace(u"'s'"_s, u"'p'"_s));
    // The activity started in "s". The file carries no workspace, so the import files it under the
    // personal one.
    QCOMPARE(f.t.value(u"SELECT workspace_id FROM activities"_s), SqlValue(u"p"_s));
    QCOMPARE(f.t.value(u"SELECT color_value FROM knowledge_items"_s), SqlValue(qint64(0xFFAA0000)));
    QCOMPARE(f.t.value(u"SELECT count(*) FROM attachments"_s), SqlValue(qint64(1)));
  }

  // A number a peer stored beyond 32 bits, or beyond what a double holds exactly, leaves as stored and comes
  // back: cut to 32 bits 4294967297 would repeat on Mondays.
  void wideNumbersLeaveAndReturnAsStored() {
    Fixture f;
    ActivityModel a = await(f.t.db->activitiesDao().getActivity(u"a1"_s)).value().value();
    // 4294967297 is 2^32 + 1 and -4294967295 is -2^32 + 1, so both would become 1 if cut to 32
    // bits. 1152921504606846977 is 2^60 + 1, which a double rounds to 2^60. The plain 3 is the
    // ordinary case beside them.
    a.repeatDays = {4294967297, -4294967295, 1152921504606846977, 3};
    a.sortOrder = 1152921504606846977;
    // The put files the row under the current workspace, so "s" is made current for it to stay
    // where the fixture placed it.
    f.t.db->setCurrentWorkspaceId(u"s"_s);
    QVERIFY(await(f.t.db->activitiesDao().putActivity(a)));
    f.t.db->setCurrentWorkspaceId(u"p"_s);
    const QString before = f.snapshot();
    const QByteArray text = await(f.service.buildBackupJson()).value().bytes;
    const QJsonObject written =
        QJsonDocument::fromJson(text).object()[u"activities"_s].toArray()[0].toObject();
    QStringList days;
    for (const QJsonValue& day : written[u"repeatDays"_s].toArray())
      days << QString::number(day.toInteger());
    QCOMPARE(days, (QStringList{u"4294967297"_s, u"-4294967295"_s, u"1152921504606846977"_s, u"3"_s}));
    // Looks at the text itself, so a number written with an exponent or rounded fails whatever a
    // parser would make of it.
    QVERIFY2(text.contains("\"sortOrder\": 1152921504606846977,"), text.constData());

    f.dialogs.openBytes = text;
    QCOMPARE(await(f.service.importBackup()), (BackupResult{true, std::nullopt}));
    QCOMPARE(f.snapshot(), QString(before).replace(u"'s'"_s, u"'p'"_s));
  }

  void importReadsBothVersions_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("counts");  // activities, exceptions, templates, tags, knowledge
    // Has no arrays for exceptions and templates, and its records carry little beyond id, name or
    // title, and creation time; the rest must come from defaults.
    QTest::newRow("version 1, defaults") << QByteArray(R"({"version": 1,
        "activities": [{"id": "n", "title": "New", "createdAt": "2024-01-01T10:00:00.000Z",
                        "dueDate": "2024-03-31T00:00:00.000", "completedDates": ["2024-04-02T00:00:00.000Z"]}],
        "tags": [{"id": "t", "name": "T", "createdAt": "2024-01-01T00:00:00.000"}],
        "knowledgeItems": [{"id": "k", "title": "K", "createdAt": "2024-01-01T00:00:00.000"}]})")
                                         << QStringList{u"1"_s, u"0"_s, u"0"_s, u"1"_s, u"1"_s};
    // Null must count as absent, both for a field such as type and for the whole tags array.
    QTest::newRow("version 2, nulls") << QByteArray(R"({"version": 2, "exportedAt": "x",
        "activities": [{"id": "n", "title": "New", "createdAt": "2024-01-01T10:00:00.000Z", "type": null,
                        "dueDate": "2024-03-31T00:00:00.000", "completedDates": ["2024-04-02T00:00:00.000Z"],
                        "showInList": null}],
        "activityExceptions": [{"id": "e", "seriesId": "n", "originalDate": "2024-04-03T00:00:00.000",
                                "createdAt": "2024-01-01T00:00:00.000", "updatedAt": "2024-01-01T00:00:00.000"}],
        "activityTemplates": [{"id": "p", "name": "P", "payload": "{}", "createdAt": "2024-01-01T00:00:00.000",
                               "updatedAt": "2024-01-01T00:00:00.000"}],
        "tags": null, "knowledgeItems": []})")
                                      << QStringList{u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s};
  }
  void importReadsBothVersions() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, counts);
    Fixture f;
    // The current workspace is deliberately not the personal one: imported rows must go to the
    // personal workspace, not to the one in use.
    f.t.db->setCurrentWorkspaceId(u"s"_s);
    f.dialogs.openBytes = file;
    QCOMPARE(await(f.service.importBackup()), (BackupResult{true, std::nullopt}));
    QCOMPARE(f.dialogs.asked, QStringList{u"Select backup|json"_s});
    QStringList got;
    for (const QString& table : {u"activities"_s, u"activity_exceptions"_s, u"activity_templates"_s,
                                 u"tags"_s, u"knowledge_items"_s}) {
      // The fixture's rows must be gone, not merged: in the version 1 case the exceptions count is
      // 0 although the fixture had stored one.
      got << QString::number(std::get<qint64>(f.t.value(u"SELECT count(*) FROM "_s + table)));
      QCOMPARE(f.t.value(u"SELECT count(*) FROM "_s + table + u" WHERE workspace_id <> 'p'"_s),
               SqlValue(qint64(0)));
    }
    QCOMPARE(got, counts);
    const Activity a = await(f.t.db->activitiesDao().getActivity(u"n"_s)).value()->toEntity();
    QCOMPARE(a.repeatInterval, 1);
    QVERIFY(a.showOnTimeline && a.showInList && a.showInCategories);
    // A missing or null type is read as habit, whereas a newly constructed Activity starts as
    // task. The import therefore cannot lean on the defaults of the record.
    QCOMPARE(a.type, ActivityType::habit);
    QVERIFY(a.tagIds.isEmpty());
    QVERIFY(a.dueDate == CalendarDate(2024, 3, 31));
    // The file says midnight on 2 April with a Z. The date is kept as written; converting it to a
    // local time west of UTC would give 1 April.
    QVERIFY(a.completedDates == QList<CalendarDate>{CalendarDate(2024, 4, 2)});
    QCOMPARE(f.t.value(u"SELECT count(*) FROM attachments"_s), SqlValue(qint64(1)));
  }

  void badFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("logged");
    // A complete record, placed ahead of a broken one in some rows to show that it is not written
    // on its own.
    const QByteArray good = R"({"id": "g", "title": "Good", "createdAt": "2024-01-01T00:00:00.000"})";
    // A missing version reads as 0, hence the same message as for an explicit 0 in the next row.
    QTest::newRow("no version") << QByteArray(R"({"activities": []})") << u"Unsupported backup version: 0"_s;
    QTest::newRow("version 0") << QByteArray(R"({"version": 0})") << u"Unsupported backup version: 0"_s;
    QTest::newRow("version 3") << QByteArray(R"({"version": 3})") << u"Unsupported backup version: 3"_s;
    // The text "2" is not converted to a number, so this fails as a malformed file and not as an
    // unsupported version.
    QTest::newRow("version as text") << QByteArray(R"({"version": "2"})") << u"Import failed"_s;
    QTest::newRow("empty file") << QByteArray("") << u"Import failed"_s;
    QTest::newRow("not json") << QByteArray("{\"version\": 2,") << u"Import failed"_s;
    // The bytes FF and FE cannot occur in UTF-8. The rest of the file is well formed, so the
    // encoding alone must cause the refusal.
    QTest::newRow("bad utf-8") << QByteArray("{\"version\": 2, \"x\": \"\xff\xfe\"}") << u"Import failed"_s;
    QTest::newRow("top level array") << QByteArray("[]") << u"Import failed"_s;
    QTest::newRow("second record lacks its title")
        << (R"({"version": 2, "activities": [)" + good +
            R"(, {"id": "b", "createdAt": "2024-01-01T00:00:00.000"}]})")
        << u"Import failed"_s;
    // Null would select the default for a flag, but a value of the wrong type is an error and is
    // not read as true.
    QTest::newRow("flag of another type")
        << QByteArray(
               R"({"version": 2, "tags": [{"id": "t", "name": "T", "createdAt": "2024-01-01T00:00:00.000",
                      "isDeleted": "yes"}]})")
        << u"Import failed"_s;
    QTest::newRow("bad date") << QByteArray(R"({"version": 1, "knowledgeItems": [{"id": "k", "title": "K",
                                                "createdAt": "yesterday"}]})")
                              << u"Import failed"_s;
    // An object where an array belongs is refused, while null in the same place counts as an empty
    // list.
    QTest::newRow("array of another type")
        << QByteArray(R"({"version": 2, "tags": {}})") << u"Import failed"_s;
    // Good records first: the bad one at the end still keeps the earlier ones from being written.
    QTest::newRow("last record lacks its id")
        << (R"({"version": 2, "activityExceptions": [{"id": "e", "seriesId": "n", "originalDate": "2024-04-03",
             "createdAt": "2024-01-01", "updatedAt": "2024-01-01"}], "activities": [)" +
            good + R"(], "activityTemplates": [{"id": null, "name": "P", "payload": "{}",
             "createdAt": "2024-01-01", "updatedAt": "2024-01-01"}]})")
        << u"Import failed"_s;
  }
  void badFilesChangeNothing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, logged);
    Fixture f;
    const QString before = f.snapshot();
    f.dialogs.openBytes = file;
    QCOMPARE(await(f.service.importBackup()), BackupResult{});
    QCOMPARE(f.snapshot(), before);
    // The result alone would look the same for a cancelled dialog, so the log has to name the
    // reason, and exactly once. filter matches substrings, which leaves the detail after the
    // expected words open.
    QVERIFY2(gLog.filter(u"[BackupService] "_s + logged).size() == 1, qPrintable(gLog.join(u'\n')));
  }

  void failingWritesAfterDecodingRollBack() {
    Fixture f;
    const QString before = f.snapshot();
    // The knowledge table refuses any insert once the activities have been written.
    QVERIFY(f.t.exec(
        u"CREATE TRIGGER refuse BEFORE INSERT ON knowledge_items BEGIN SELECT RAISE(ABORT, 'no'); END"_s));
    // These bytes come from the service itself and decode without error, so the failure can only
    // come from the trigger, at a point where old rows are already being replaced.
    f.dialogs.openBytes = await(f.service.buildBackupJson()).value().bytes;
    QCOMPARE(await(f.service.importBackup()), BackupResult{});
    // Equal dumps mean that the removal of the old rows and the inserts made before the refusal
    // were undone together.
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(gLog.filter(u"Import failed"_s).size(), 1);
  }

  void cancelledDialogsChangeNothing() {
    Fixture f;
    const QString before = f.snapshot();
    // savePath was never set, so the save dialog answers as cancelled.
    QCOMPARE(await(f.service.exportBackup()), BackupResult{});
    f.dialogs.openBytes.reset();
    QCOMPARE(await(f.service.importBackup()), BackupResult{});
    QCOMPARE(f.snapshot(), before);
    // Both dialogs did open; without this check a service that returned early would pass too.
    QCOMPARE(f.dialogs.asked.size(), 2);
    // Cancelling is not a failure: it gives the same empty result but must leave no message.
    QVERIFY2(gLog.isEmpty(), qPrintable(gLog.join(u'\n')));
  }

  void exportToAnUnwritablePlaceFails() {
    Fixture f;
    // Opening a file for writing does not create missing directories, so the write fails after a
    // path has been chosen.
    f.dialogs.savePath = u"/nonexistent-dir/b.json"_s;
    QCOMPARE(await(f.service.exportBackup()), BackupResult{});
    QCOMPARE(gLog.filter(u"Export failed"_s).size(), 1);
  }

  // Under ASan: the account goes (and its service with it) while a dialog is open.
  void serviceGoneWhileADialogIsOpen() {
    Fixture f;
    const QString before = f.snapshot();
    QTemporaryDir out;
    f.dialogs.delayMs = 30;
    f.dialogs.savePath = out.filePath(u"b.json"_s);
    // Building the bytes opens no dialog, so the delay set above does not apply here.
    f.dialogs.openBytes = await(f.service.buildBackupJson()).value().bytes;
    // A second service on the heap, because the fixture's own lives as long as the fixture. The
    // database, dialogs and clock it refers to outlive it.
    auto service = std::make_unique<BackupService>(*f.t.db, f.dialogs, f.clock);
    // A QCoro task starts running when it is called, not when it is awaited, so both operations
    // are under way before the service is destroyed.
    auto exporting = service->exportBackup();
    auto importing = service->importBackup();
    service.reset();
    // The tasks must still finish, with the empty result, once the dialogs answer; the path and
    // the bytes they deliver are no longer acted upon.
    QCOMPARE(await(std::move(exporting)), BackupResult{});
    QCOMPARE(await(std::move(importing)), BackupResult{});
    // The dialog did supply this path, so a missing file shows that the export stopped after the
    // wait.
    QVERIFY(!QFile::exists(*f.dialogs.savePath));
    f.t.barrier();
    QCOMPARE(f.snapshot(), before);
  }

  void clearAllDataEmptiesEveryUserTable() {
    Fixture f;
    QVERIFY(await(f.service.clearAllData()));
    // No rows in any of the six tables gives an empty dump. That includes the image, which an
    // import would have kept, and the soft-deleted tag.
    QCOMPARE(f.snapshot(), QString());
    // Workspaces are not part of the dump, so they are checked separately: both must remain.
    QCOMPARE(f.t.value(u"SELECT count(*) FROM workspaces"_s), SqlValue(qint64(2)));
  }
};

// Provides a QCoreApplication, whose event loop the delayed dialogs need for their timers, without
// requiring a display. The moc file is included below because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestBackupService)
#include "tst_backup_service.moc"

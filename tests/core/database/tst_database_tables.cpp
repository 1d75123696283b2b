/*
 * Tests the SQLite layer from the table definitions up to the DAOs, with QTest running the private
 * slots of one class. A typical test builds its own temporary database, writes a model through a
 * DAO or raw SQL, awaits the result, then reads it back through the DAO, through plain SQL, or
 * both. Raw SQL shows the stored form, and it also plants damaged or minimal rows that the DAOs
 * would not write. The converters and the integrity check are also called directly, without a
 * database. The sample models built at the top are shared by many tests, so changing one of their
 * values changes the texts and ids that those tests expect.
 */
#include "database_test_support.h"

#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/app_meta_table.h"
#include "core/database/column_converters.h"
#include "core/database/knowledge_dao.h"
#include "core/database/knowledge_items_table.h"
#include "core/database/sql_error.h"
#include "core/database/tags_dao.h"
#include "core/time/wall_clock.h"

#include <QRegularExpression>
#include <QTest>

#include <ctime>
#include <limits>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds the expected SQL of one boolean column. For "is_deleted" and 0 it gives "is_deleted"
// INTEGER NOT NULL DEFAULT 0 CHECK ("is_deleted" IN (0, 1)). The spacing counts, because the
// statements are compared as whole strings.
QString bool_(const char* name, int def) {
  const QString n = QString::fromLatin1(name);
  return u"\""_s + n + u"\" INTEGER NOT NULL DEFAULT "_s + QString::number(def) + u" CHECK (\""_s + n +
         u"\" IN (0, 1))"_s;
}

// Sample activity whose values stay away from the column defaults, so a column that is dropped on
// the way shows up as a difference: repeatInterval is 2 where the table gives 1, showOnTimeline is
// false where it gives 1, and isDeleted is true where it gives 0.
ActivityModel fullActivity() {
  ActivityModel m;
  m.id = u"a1"_s;
  m.title = u"Run \"fast\""_s;
  m.description = u"line\nbreak"_s;
  m.type = 2;
  m.status = 1;
  m.priority = 3;
  m.periodicity = 4;
  m.dueDate = CalendarDate(2024, 3, 5);
  m.dueTime = DateTime::local(2024, 3, 5, 9, 30);
  m.iconName = u"check_circle"_s;
  // Six milliseconds and seven microseconds: everyColumnRoundTrips expects this stored as
  // .006007Z, so a loss of microseconds would be seen. updatedAt is local on purpose, which makes
  // the pair cover both states of the zone flag.
  m.createdAt = DateTime::utc(2024, 1, 2, 3, 4, 5, 6, 7);
  m.updatedAt = DateTime::local(2024, 2, 3, 4, 5, 6, 7);
  m.endDate = CalendarDate(2024, 3, 6);
  m.endTime = DateTime::local(2024, 3, 6, 10, 15);
  // The backslash has to be escaped in the stored JSON list and unescaped again on reading.
  m.knowledgeItemIds = {u"k1"_s, u"k\\2"_s};
  m.lastCompletedOn = CalendarDate(2024, 3, 4);
  m.sortOrder = 7;
  m.tagIds = {u"t1"_s, u"жёлтый"_s};
  m.repeatDays = {1, 3, 5};
  m.repeatEndDate = CalendarDate(2024, 12, 31);
  m.repeatInterval = 2;
  m.pinnedToTimeline = true;
  m.showOnTimeline = false;
  m.showInList = false;
  m.showInCategories = false;
  m.completedDates = {CalendarDate(2024, 3, 4), CalendarDate(2024, 3, 11)};
  m.isDeleted = true;
  // This value lies above 2^31 - 1, so a path through a signed 32-bit integer would turn it
  // negative.
  m.colorValue = 0xFF34C759;
  m.notificationMinutesBefore = 15;
  m.repeatCount = 10;
  m.monthlyPattern = 1;
  m.weekOfMonth = -1;
  m.version = 3;
  m.rootSeriesId = u"root"_s;
  m.originalDueDate = CalendarDate(2024, 3, 1);
  m.parentActivityId = u"parent"_s;
  m.relatedActivityIds = {u"r1"_s};
  return m;
}

// Sample exception with a value in its override fields. seriesId is the id of fullActivity, and
// the tests compare the whole model, so a new field belongs here too if it is to be covered.
ActivityExceptionModel fullException() {
  ActivityExceptionModel m;
  m.id = u"e1"_s;
  m.seriesId = u"a1"_s;
  m.originalDate = DateTime::local(2024, 3, 5);
  m.overrideDueTime = DateTime::local(2024, 3, 5, 8, 0);
  m.overrideEndTime = DateTime::local(2024, 3, 5, 9, 0);
  m.overrideNotificationMinutesBefore = 5;
  m.overrideTitle = u"t"_s;
  m.overrideIconName = u"i"_s;
  m.isDeleted = true;
  m.createdAt = DateTime::utc(2024, 1, 1);
  m.updatedAt = DateTime::utc(2024, 1, 2);
  m.overrideDescription = u"d"_s;
  // Zero is a real override and must come back as 0, not as no value.
  m.overrideType = 0;
  m.overridePriority = 3;
  m.overrideStatus = 2;
  m.overrideColorValue = 42;
  m.overrideTagIds = QStringList{u"t"_s};
  // An empty list that is present, as opposed to no list. The first means "override with nothing"
  // and is stored as [], the second is stored as NULL.
  m.overrideKnowledgeItemIds = QStringList{};
  m.version = 9;
  return m;
}

// Sample page. Its four flags are true while the columns default to 0, and parentId, colorValue
// and sortOrder are filled, so a lost column cannot pass as a default.
KnowledgeItemModel fullPage() {
  KnowledgeItemModel m;
  m.id = u"p1"_s;
  m.title = u"Page"_s;
  m.content = uR"({"version":2,"blocks":[]})"_s;
  m.tags = {u"legacy"_s};
  m.categoryId = u"c"_s;
  m.createdAt = DateTime::utc(2024, 1, 1);
  m.updatedAt = DateTime::utc(2024, 1, 2);
  m.iconName = u"book"_s;
  m.colorValue = 0xFF00FF00;
  m.sortOrder = 4;
  m.tagIds = {u"t1"_s};
  m.isFavorite = true;
  m.isFullWidth = true;
  m.hideFromGraph = true;
  m.isDeleted = true;
  m.version = 2;
  m.parentId = u"root"_s;
  return m;
}

// Every stored byte of a table: each column's storage class and bytes, rows by id.
QList<QList<SqlValue>> storedBytes(TempDatabase& t, const TableInfo& table) {
  // Two result cells per column. hex alone is not enough: NULL and '' both give an empty text, and
  // the integer 5 and the text '5' both give 35. typeof tells these apart.
  QStringList columns;
  for (const ColumnInfo& column : table.columns)
    columns << u"typeof(\""_s + column.sqlName + u"\"), hex(\""_s + column.sqlName + u"\")"_s;
  // Ordering by id makes two databases comparable even if their rows were written in a different
  // order.
  return t.rows(u"SELECT "_s + columns.join(u", "_s) + u" FROM \""_s + table.sqlName + u"\" ORDER BY id"_s);
}

// The message of the SqlError that fn throws, empty without one.
QString errorMessage(const std::function<void()>& fn) {
  // Only SqlError is caught, other exceptions pass through to the caller. A kind other than
  // InvalidData is marked in the returned text, so two errors with equal messages but different
  // kinds do not compare equal when just one of them is InvalidData.
  try {
    fn();
  } catch (const SqlError& e) {
    return e.kind() == SqlError::Kind::InvalidData ? e.message() : u"other kind: "_s + e.message();
  }
  return {};
}

// Runs fn and returns the kind of the SqlError it throws. Closed doubles as the result for
// "nothing thrown", so a test that expects Closed could not tell the two apart.
SqlError::Kind errorKind(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const SqlError& e) {
    return e.kind();
  }
  return SqlError::Kind::Closed;  // "no error" for these tests
}

}  // namespace

// QTest calls the private slots in the order they are declared, and a slot ending in _data fills
// the rows for the slot of the same name. No member fields are kept: a test that needs a database
// creates its own, so the tests can run alone or in any order.
class TestDatabaseTables : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row pairs the generated statement with its full expected text. Column order, spacing,
  // defaults and constraints are all pinned, so a schema change has to be repeated here by hand.
  void createTableStatements_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("app_meta")
        << AppMetaTable::createTableStatement()
        << uR"(CREATE TABLE IF NOT EXISTS "app_meta" ("key" TEXT NOT NULL, "value" TEXT NOT NULL, PRIMARY KEY ("key"));)"_s;
    QTest::newRow("knowledge_items")
        << KnowledgeItemsTable::createTableStatement()
        << uR"(CREATE TABLE IF NOT EXISTS "knowledge_items" ("id" TEXT NOT NULL, "workspace_id" TEXT NOT NULL DEFAULT '', "title" TEXT NOT NULL, "content" TEXT NOT NULL, "tags" TEXT NOT NULL DEFAULT '[]', "tag_ids" TEXT NOT NULL DEFAULT '[]', "category_id" TEXT NULL, "icon_name" TEXT NULL, "color_value" INTEGER NULL, "parent_id" TEXT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NULL, "sort_order" INTEGER NULL, )"_s +
               bool_("is_favorite", 0) + u", "_s + bool_("is_full_width", 0) + u", "_s +
               bool_("hide_from_graph", 0) + u", "_s + bool_("is_deleted", 0) +
               uR"(, "version" INTEGER NULL, PRIMARY KEY ("id"));)"_s;
    QTest::newRow("activity_exceptions")
        << ActivityExceptionsTable::createTableStatement()
        << uR"(CREATE TABLE IF NOT EXISTS "activity_exceptions" ("id" TEXT NOT NULL, "workspace_id" TEXT NOT NULL DEFAULT '', "series_id" TEXT NOT NULL, "original_date" TEXT NOT NULL, "override_due_time" TEXT NULL, "override_end_time" TEXT NULL, "override_notification_minutes_before" INTEGER NULL, "override_title" TEXT NULL, "override_icon_name" TEXT NULL, "override_description" TEXT NULL, "override_type" INTEGER NULL, "override_priority" INTEGER NULL, "override_status" INTEGER NULL, "override_color_value" INTEGER NULL, "override_tag_ids" TEXT NULL, "override_knowledge_item_ids" TEXT NULL, )"_s +
               bool_("is_deleted", 0) +
               uR"(, "version" INTEGER NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NOT NULL, PRIMARY KEY ("id"));)"_s;
    // Of the five booleans, the three show_ columns default to 1 and the other two to 0. A minimal
    // insert therefore gives an activity that is shown and not deleted.
    QTest::newRow("activities")
        << ActivitiesTable::createTableStatement()
        << uR"(CREATE TABLE IF NOT EXISTS "activities" ("id" TEXT NOT NULL, "workspace_id" TEXT NOT NULL DEFAULT '', "title" TEXT NOT NULL, "description" TEXT NOT NULL, "type" INTEGER NOT NULL, "status" INTEGER NOT NULL, "priority" INTEGER NOT NULL, "periodicity" INTEGER NOT NULL, "due_date" TEXT NULL, "due_time" TEXT NULL, "end_date" TEXT NULL, "end_time" TEXT NULL, "icon_name" TEXT NULL, "created_at" TEXT NOT NULL, "updated_at" TEXT NULL, "last_completed_on" TEXT NULL, "sort_order" INTEGER NULL, "knowledge_item_ids" TEXT NOT NULL DEFAULT '[]', "tag_ids" TEXT NOT NULL DEFAULT '[]', "related_activity_ids" TEXT NOT NULL DEFAULT '[]', "repeat_days" TEXT NOT NULL DEFAULT '[]', "completed_dates" TEXT NOT NULL DEFAULT '[]', "repeat_end_date" TEXT NULL, "repeat_interval" INTEGER NOT NULL DEFAULT 1, "repeat_count" INTEGER NULL, "monthly_pattern" INTEGER NULL, "week_of_month" INTEGER NULL, )"_s +
               bool_("pinned_to_timeline", 0) + u", "_s + bool_("show_on_timeline", 1) + u", "_s +
               bool_("show_in_list", 1) + u", "_s + bool_("show_in_categories", 1) +
               uR"(, "color_value" INTEGER NULL, "notification_minutes_before" INTEGER NULL, )"_s +
               bool_("is_deleted", 0) +
               uR"(, "version" INTEGER NULL, "root_series_id" TEXT NULL, "original_due_date" TEXT NULL, "parent_activity_id" TEXT NULL, PRIMARY KEY ("id"));)"_s;
  }
  void createTableStatements() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  void newFileHasTablesInOrderVersionAndPragmas() {
    TempDatabase t;
    // In a freshly created file the rowid in sqlite_master follows the order of creation, so this
    // checks the order of the tables and not just their presence. A table added to the schema must
    // be added at its place in this list.
    QCOMPARE(t.rows(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"_s),
             (QList<QList<SqlValue>>{{u"activities"_s},
                                     {u"activity_exceptions"_s},
                                     {u"activity_templates"_s},
                                     {u"tags"_s},
                                     {u"knowledge_items"_s},
                                     {u"settings"_s},
                                     {u"sync_queue"_s},
                                     {u"app_meta"_s},
                                     {u"workspaces"_s},
                                     {u"attachments"_s}}));
    // The version is stored in the file, as is the WAL mode. busy_timeout and synchronous belong
    // to a connection, so those two checks speak only for the connection that answers the query.
    // Synchronous 1 is SQLite's NORMAL.
    QCOMPARE(t.value(u"PRAGMA user_version"_s), SqlValue(qint64(20)));
    QCOMPARE(t.value(u"PRAGMA journal_mode"_s), SqlValue(u"wal"_s));
    QCOMPARE(t.value(u"PRAGMA busy_timeout"_s), SqlValue(qint64(5000)));
    QCOMPARE(t.value(u"PRAGMA synchronous"_s), SqlValue(qint64(1)));
    QVERIFY(QFile::exists(t.dir.filePath(u"test.sqlite"_s)));
  }

  void minimalInsertsTakeTheDefaults() {
    TempDatabase t;
    // Names just the columns that are NOT NULL and have no default, which is the least the engine
    // accepts. Everything read back below was filled in by the table definition.
    QVERIFY(t.exec(
        uR"(INSERT INTO activities (id, title, description, type, status, priority, periodicity, created_at)
                       VALUES ('a', 't', '', 7, 0, 0, 0, '2024-01-01T00:00:00.000Z'))"_s));
    // An empty pair of braces in the expected list is a NULL. The last four columns are nullable
    // without a default, so they come back NULL, while the list columns come back as the text [].
    QCOMPARE(t.rows(uR"(SELECT workspace_id, knowledge_item_ids, tag_ids, related_activity_ids, repeat_days,
                       completed_dates, repeat_interval, pinned_to_timeline, show_on_timeline, show_in_list,
                       show_in_categories, is_deleted, due_date, updated_at, sort_order, version FROM activities)"_s)
                 .front(),
             (QList<SqlValue>{u""_s,
                              u"[]"_s,
                              u"[]"_s,
                              u"[]"_s,
                              u"[]"_s,
                              u"[]"_s,
                              qint64(1),
                              qint64(0),
                              qint64(1),
                              qint64(1),
                              qint64(1),
                              qint64(0),
                              {},
                              {},
                              {},
                              {}}));
    // An out-of-range position stays as stored in the row.
    const auto read = await(t.db->activitiesDao().getActivity(u"a"_s));
    // Two things are checked: the outer value says that the read succeeded, the inner one that a
    // row was found.
    QVERIFY(read && *read);
    QCOMPARE((*read)->type, 7);
    QCOMPARE((*read)->completedDates, QList<CalendarDate>{});

    QVERIFY(
        t.exec(uR"(INSERT INTO activity_exceptions (id, series_id, original_date, created_at, updated_at)
                       VALUES ('e', 'a', '2024-03-05T00:00:00.000', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'))"_s));
    // override_tag_ids has no [] default, unlike the tag_ids of an activity, because NULL here
    // means that the series' own list still applies.
    QCOMPARE(t.rows(uR"(SELECT workspace_id, is_deleted, override_tag_ids, override_status, version
                       FROM activity_exceptions)"_s)
                 .front(),
             (QList<SqlValue>{u""_s, qint64(0), {}, {}, {}}));

    QVERIFY(
        t.exec(uR"(INSERT INTO knowledge_items (id, title, content, created_at)
                       VALUES ('k', 't', 'c', '2024-01-01T00:00:00.000Z'))"_s));
    QCOMPARE(
        t.rows(
             uR"(SELECT workspace_id, tags, tag_ids, is_favorite, is_full_width, hide_from_graph, is_deleted,
                       parent_id, color_value FROM knowledge_items)"_s)
            .front(),
        (QList<SqlValue>{u""_s, u"[]"_s, u"[]"_s, qint64(0), qint64(0), qint64(0), qint64(0), {}, {}}));
  }

  // The values 2 and -1 lie just outside 0 and 1. The other NOT NULL columns are filled, so the
  // CHECK is the one constraint that can refuse the row. The 'x' in the date columns passes, since
  // the engine does not look into texts.
  void booleanColumnsRefuseOtherValues_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("activities.show_in_list")
        << uR"(INSERT INTO activities (id, title, description, type, status, priority, periodicity, created_at, show_in_list)
               VALUES ('a', 't', '', 0, 0, 0, 0, 'x', 2))"_s;
    QTest::newRow("activity_exceptions.is_deleted")
        << uR"(INSERT INTO activity_exceptions (id, series_id, original_date, created_at, updated_at, is_deleted)
               VALUES ('e', 's', 'x', 'x', 'x', -1))"_s;
    QTest::newRow("knowledge_items.hide_from_graph")
        << uR"(INSERT INTO knowledge_items (id, title, content, created_at, hide_from_graph) VALUES ('k', 't', 'c', 'x', 2))"_s;
  }
  void booleanColumnsRefuseOtherValues() {
    QFETCH(QString, sql);
    TempDatabase t;
    const Result<void> result = t.exec(sql);
    QVERIFY(!result);
    // The message is tested too, since a misspelled column would also make the statement fail.
    QVERIFY2(result.error().message.contains(u"CHECK constraint failed"_s),
             qPrintable(result.error().message));
  }

  // Shows the split of work between the check made before an insert and the constraints of the
  // engine: which missing or null columns each one reports, and what differs between insert and
  // update.
  void integrityCheckRefusesBeforeTheStatementRuns() {
    TempDatabase t;
    // No title: refused by the check, naming the field, and nothing is written.
    ActivityRow row;
    row.id = u"a"_s;
    row.description = u"d"_s;
    // unset makes the title absent from the companion, which is not the same as an empty title.
    // The row's own title is an empty text and would be accepted.
    auto missingTitle = ActivitiesCompanion::allOf(row).unset(&ActivityRow::title);
    auto result = await(t.db->run([missingTitle](DbContext& c) {
      ActivitiesTable::insert(c.connection(), missingTitle.columnValues(), std::nullopt);
    }));
    QVERIFY(!result);
    QVERIFY2(result.error().message.contains(u"title: is required on insert"_s),
             qPrintable(result.error().message));
    QCOMPARE(t.value(u"SELECT COUNT(*) FROM activities"_s), SqlValue(qint64(0)));

    // A required column with a converter is left to the engine's NOT NULL constraint.
    auto missingCreatedAt = ActivitiesCompanion::allOf(row).unset(&ActivityRow::createdAt);
    result = await(t.db->run([missingCreatedAt](DbContext& c) {
      ActivitiesTable::insert(c.connection(), missingCreatedAt.columnValues(), std::nullopt);
    }));
    QVERIFY(!result);
    QVERIFY2(result.error().message.contains(u"NOT NULL constraint failed: activities.created_at"_s),
             qPrintable(result.error().message));

    // Pure check: an update may leave required columns absent; an empty companion writes nothing.
    const TableInfo& info = ActivitiesTable::info();
    QVERIFY(ActivitiesCompanion().columnValues().empty());
    ActivitiesCompanion titleOnly;
    titleOnly.set(&ActivityRow::title, u"x"_s);
    // The last argument tells an insert (true) from an update (false). The same values pass as an
    // update and fail as an insert below.
    QVERIFY(checkIntegrity(info, titleOnly.columnValues(), false).empty());
    const auto failures = checkIntegrity(info, titleOnly.columnValues(), true);
    QStringList fields;
    for (const auto& f : failures)
      fields << f.field;
    // The failures come in column order. title is missing from the list because it is set,
    // created_at because it has a converter, and workspace_id because the table supplies a
    // default.
    QCOMPARE(fields, (QStringList{u"id"_s, u"description"_s, u"type"_s, u"status"_s, u"priority"_s,
                                  u"periodicity"_s}));
    // A present NULL in a NOT NULL column without a converter is refused too.
    QCOMPARE(checkIntegrity(info, {{0, SqlValue{}}}, false),
             (std::vector<IntegrityFailure>{{u"id"_s, u"must not be null"_s}}));
  }

  // A field without a value must be left out instead of being sent as NULL, because an explicit
  // NULL in an INSERT suppresses the column's default.
  void rowValuesLeaveNoneOutSoInsertsTakeDefaults() {
    ActivityRow row;
    row.id = u"a"_s;
    const ColumnValues values = ActivitiesTable::rowValues(row);
    QVERIFY(std::none_of(values.begin(), values.end(), [](const auto& v) { return isNull(v.second); }));
    // 20 values remain: the NOT NULL columns, which have a value even in a nearly empty row. A new
    // column changes 38, and a new nullable one changes 18 as well.
    QCOMPARE(int(values.size()), 38 - 18);  // the 18 nullable columns are none
  }

  // Writes the three sample models, compares them whole after reading, then looks at the raw
  // columns. The raw look is needed because a converter pair that is wrong in the same way in both
  // directions would still round-trip.
  void everyColumnRoundTrips() {
    TempDatabase t;
    ActivitiesDao& activities = t.db->activitiesDao();
    const ActivityModel a = fullActivity();
    QVERIFY(await(activities.putActivity(a)));
    QCOMPARE(await(activities.getActivity(a.id)).value(), std::optional<ActivityModel>(a));
    const ActivityExceptionModel e = fullException();
    QVERIFY(await(activities.putException(e)));
    QCOMPARE(await(activities.getException(e.id)).value(), std::optional<ActivityExceptionModel>(e));
    const KnowledgeItemModel p = fullPage();
    QVERIFY(await(t.db->knowledgeDao().put(p)));
    QCOMPARE(await(t.db->knowledgeDao().getById(p.id)).value(), std::optional<KnowledgeItemModel>(p));

    // Stored forms: lists as compact JSON, days as local midnight, wall clock without a zone.
    QCOMPARE(
        t.rows(
             u"SELECT tag_ids, repeat_days, completed_dates, due_date, due_time, created_at FROM activities"_s)
            .front(),
        (QList<SqlValue>{uR"(["t1","жёлтый"])"_s, u"[1,3,5]"_s,
                         uR"(["2024-03-04T00:00:00.000","2024-03-11T00:00:00.000"])"_s,
                         u"2024-03-05T00:00:00.000"_s, u"2024-03-05T09:30:00.000"_s,
                         u"2024-01-02T03:04:05.006007Z"_s}));

    // A model whose optional fields are none clears the stored columns.
    ActivityModel cleared = a;
    cleared.dueDate.reset();
    cleared.iconName.reset();
    cleared.sortOrder.reset();
    cleared.monthlyPattern.reset();
    cleared.updatedAt.reset();
    cleared.tagIds.clear();
    QVERIFY(await(activities.putActivity(cleared)));
    QCOMPARE(await(activities.getActivity(a.id)).value(), std::optional<ActivityModel>(cleared));
    // Checked in SQL too: the reset fields must be NULL in the file, while the cleared tag list
    // becomes [] because its column is NOT NULL.
    QCOMPARE(
        t.rows(u"SELECT due_date, icon_name, sort_order, monthly_pattern, tag_ids FROM activities"_s).front(),
        (QList<SqlValue>{{}, {}, {}, {}, u"[]"_s}));
  }

  // Keeps "no override" and "override with an empty list" apart through storage. If they merged,
  // an exception could no longer remove all tags from a single occurrence.
  void overrideListNullIsNoOverrideButEmptyIsOne() {
    TempDatabase t;
    ActivityExceptionModel e = fullException();
    e.overrideTagIds.reset();
    e.overrideKnowledgeItemIds = QStringList{};
    QVERIFY(await(t.db->activitiesDao().putException(e)));
    QCOMPARE(
        t.rows(u"SELECT override_tag_ids, override_knowledge_item_ids FROM activity_exceptions"_s).front(),
        (QList<SqlValue>{{}, u"[]"_s}));
    // An empty text is not JSON and not NULL either. It reads as a present, empty list, so it
    // still counts as an override.
    QVERIFY(t.exec(u"UPDATE activity_exceptions SET override_tag_ids = ''"_s));
    const auto read = await(t.db->activitiesDao().getException(e.id)).value();
    QCOMPARE(read->overrideTagIds, std::optional<QStringList>(QStringList{}));
    QCOMPARE(read->overrideKnowledgeItemIds, std::optional<QStringList>(QStringList{}));
  }

  // Each row damages one column with one text and names a part of the message expected for it. The
  // cases run from text that is not JSON, through JSON of the wrong shape, to values that do not
  // fit their type.
  void unreadableStoredTextFailsItsRowAlone_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("list null") << u"tag_ids"_s << u"null"_s << u"not a JSON array"_s;
    QTest::newRow("list object") << u"tag_ids"_s << u"{}"_s << u"not a JSON array"_s;
    QTest::newRow("list cut off") << u"tag_ids"_s << u"[1,"_s << u"Invalid JSON list"_s;
    QTest::newRow("text list of numbers") << u"tag_ids"_s << u"[1]"_s << u"not text"_s;
    QTest::newRow("int list of text") << u"repeat_days"_s << uR"(["1"])"_s << u"not an integer"_s;
    QTest::newRow("int list of decimals") << u"repeat_days"_s << u"[1.5]"_s << u"not an integer"_s;
    // 18446744073709551615 is 2^64 - 1, while a signed 64-bit integer ends at 9223372036854775807.
    // It must be reported and not wrapped to -1.
    QTest::newRow("int list beyond 64 bits")
        << u"repeat_days"_s << u"[18446744073709551615]"_s << u"out of range"_s;
    QTest::newRow("day list of garbage")
        << u"completed_dates"_s << uR"(["soon"])"_s << u"Invalid date format"_s;
    QTest::newRow("date") << u"created_at"_s << u"yesterday"_s << u"Invalid date format"_s;
    // Signed 64-bit microseconds counted from 1970 end a little after the year 294000, so the year
    // 300000 is well formed but cannot be held.
    QTest::newRow("date beyond 64-bit microseconds")
        << u"updated_at"_s << u"+300000-01-01T00:00:00.000Z"_s << u"Invalid date format"_s;
  }
  void unreadableStoredTextFailsItsRowAlone() {
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    TempDatabase t;
    const ActivityModel good = fullActivity();
    QVERIFY(await(t.db->activitiesDao().putActivity(good)));
    ActivityModel bad = good;
    bad.id = u"bad"_s;
    // The bad row is first stored in good form and then damaged in one column by SQL, so the
    // failure can come only from that column.
    QVERIFY(await(t.db->activitiesDao().putActivity(bad)));
    // A column name cannot be bound as a parameter and is joined into the text. The damaged value
    // is bound, so its quotes and brackets need no escaping.
    QVERIFY(t.exec(u"UPDATE activities SET "_s + column + u" = ? WHERE id = 'bad'"_s, {stored}));
    // Read alone, the row reports what is wrong with it.
    const auto single = await(t.db->activitiesDao().getActivity(u"bad"_s));
    QVERIFY(!single);
    QCOMPARE(single.error().kind, FailureKind::Database);
    QVERIFY2(single.error().message.contains(message), qPrintable(single.error().message));
    // A list leaves it out, says so, and keeps the others.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"unreadable activities row bad"_s));
    // The good row has isDeleted set and is still listed, so this call does not filter out deleted
    // activities.
    QCOMPARE(await(t.db->activitiesDao().getAllActivities()).value(), QList<ActivityModel>{good});
  }

  // Covers the four tables that have both a list and a watch here. A converter that threw out of
  // the whole read would empty a list because of one bad row.
  void listsAndWatchesOfEverySyncedTableKeepTheReadableRows_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("activity days") << u"activities"_s << u"completed_dates"_s << uR"(["soon"])"_s;
    QTest::newRow("exception day") << u"activity_exceptions"_s << u"original_date"_s << u"soon"_s;
    QTest::newRow("exception list") << u"activity_exceptions"_s << u"override_tag_ids"_s << u"[1,"_s;
    QTest::newRow("page list") << u"knowledge_items"_s << u"tag_ids"_s << u"{}"_s;
    QTest::newRow("page date") << u"knowledge_items"_s << u"updated_at"_s << u"soon"_s;
    QTest::newRow("tag date") << u"tags"_s << u"created_at"_s << u"soon"_s;
  }
  void listsAndWatchesOfEverySyncedTableKeepTheReadableRows() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    TempDatabase t;
    ActivitiesDao& activities = t.db->activitiesDao();
    // Both ids go into all four tables, whichever one the data row damages. Each table then has
    // one row that must stay and one that may have to go.
    for (const QString& id : {u"good"_s, u"bad"_s}) {
      ActivityModel a = fullActivity();
      a.id = id;
      ActivityExceptionModel e = fullException();
      e.id = id;
      KnowledgeItemModel p = fullPage();
      p.id = id;
      TagModel tag;
      tag.id = id;
      tag.name = id;
      tag.createdAt = DateTime::utc(2024, 1, 1);
      QVERIFY(await(activities.putActivity(a)) && await(activities.putException(e)));
      QVERIFY(await(t.db->knowledgeDao().put(p)) && await(t.db->tagsDao().put(tag)));
    }
    // Done before the watch starts, so the watch's first result already has to cope with the
    // damaged row.
    QVERIFY(t.exec(u"UPDATE "_s + table + u" SET "_s + column + u" = ? WHERE id = 'bad'"_s, {stored}));

    // Generic because the four branches return lists of different model types. Comparing ids is
    // enough here, since the contents are covered by everyColumnRoundTrips.
    auto ids = [](const auto& models) {
      QStringList out;
      for (const auto& m : models)
        out << m.id;
      return out;
    };
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"unreadable "_s + table + u" row bad"_s));
    QStringList listed;
    QStringList watched;
    if (table == u"activities"_s) {
      listed = ids(await(activities.getActivitiesInWorkspace(QString())).value());
      Recorder<QList<ActivityModel>> watch;
      watch.listen(activities.watchActivitiesInWorkspace(QString()));
      t.barrier();
      // The barrier comes first so that the watch has had its chance to deliver. The check for
      // emptiness then guards last(), which must not be called on an empty list.
      QVERIFY(!watch.values.isEmpty());
      watched = ids(watch.values.last());
      watch.cancel();
    } else if (table == u"activity_exceptions"_s) {
      listed = ids(await(activities.getAllExceptions()).value());
      Recorder<QList<ActivityExceptionModel>> watch;
      watch.listen(activities.watchExceptionsInWorkspace(QString()));
      t.barrier();
      QVERIFY(!watch.values.isEmpty());
      watched = ids(watch.values.last());
      watch.cancel();
    } else if (table == u"knowledge_items"_s) {
      listed = ids(await(t.db->knowledgeDao().getAll()).value());
      Recorder<QList<KnowledgeItemModel>> watch;
      watch.listen(t.db->knowledgeDao().watchInWorkspace(QString()));
      t.barrier();
      QVERIFY(!watch.values.isEmpty());
      watched = ids(watch.values.last());
      watch.cancel();
    } else {
      listed = ids(await(t.db->tagsDao().getAll()).value());
      Recorder<QList<TagModel>> watch;
      watch.listen(t.db->tagsDao().watchInWorkspace(QString()));
      t.barrier();
      QVERIFY(!watch.values.isEmpty());
      watched = ids(watch.values.last());
      watch.cancel();
    }
    QCOMPARE(listed, QStringList{u"good"_s});
    QCOMPARE(watched, QStringList{u"good"_s});
  }

  // An empty text is not valid JSON, but it is read as an empty list in text, integer and day
  // lists alike, instead of making the row unreadable.
  void emptyListTextsReadAsEmptyLists() {
    TempDatabase t;
    QVERIFY(await(t.db->activitiesDao().putActivity(fullActivity())));
    QVERIFY(t.exec(
        u"UPDATE activities SET tag_ids = '', repeat_days = '', completed_dates = '', knowledge_item_ids = '[]'"_s));
    const auto read = await(t.db->activitiesDao().getActivity(u"a1"_s)).value();
    QVERIFY(read->tagIds.isEmpty() && read->repeatDays.isEmpty() && read->completedDates.isEmpty() &&
            read->knowledgeItemIds.isEmpty());
    QVERIFY(await(t.db->knowledgeDao().put(fullPage())));
    QVERIFY(t.exec(u"UPDATE knowledge_items SET tags = '', tag_ids = ''"_s));
    const auto page = await(t.db->knowledgeDao().getById(u"p1"_s)).value();
    QVERIFY(page->tags.isEmpty() && page->tagIds.isEmpty());
  }

  // The three date converters treat a trailing Z differently: the day converter keeps the date,
  // the wall clock converter keeps the clock reading and drops the zone, and the ISO converter
  // keeps the zone. Using the wrong one for a column would shift values by the zone offset.
  void convertersReadZonedTextsAsLocalDays() {
    // A day stored as midnight UTC is the local midnight of that same date.
    QCOMPARE(CalendarDayConverter::fromText(u"2024-03-05T00:00:00.000Z"_s), CalendarDate(2024, 3, 5));
    // A list may mix forms: a full text with a Z and a bare date both become plain days.
    QCOMPARE(CalendarDayListConverter::fromText(uR"(["2024-03-05T00:00:00.000Z","2024-03-06"])"_s),
             (QList<CalendarDate>{CalendarDate(2024, 3, 5), CalendarDate(2024, 3, 6)}));
    // A wall-clock value named in UTC keeps its clock reading as a local value, both ways.
    QCOMPARE(WallClockConverter::toText(DateTime::utc(2024, 3, 5, 9, 30)), u"2024-03-05T09:30:00.000"_s);
    QCOMPARE(WallClockConverter::fromText(u"2024-03-05T09:30:00.000Z"_s), DateTime::local(2024, 3, 5, 9, 30));
    // The ISO converter keeps the zone flag.
    QCOMPARE(IsoDateTimeConverter::fromText(u"2024-03-05T09:30:00.000Z"_s), DateTime::utc(2024, 3, 5, 9, 30));
    QCOMPARE(IsoDateTimeConverter::fromText(u"2024-03-05T09:30:00.000"_s),
             DateTime::local(2024, 3, 5, 9, 30));
  }

  // The written form is read by a short path; any other JSON form of the same days reads alike, and a
  // broken list fails either way.
  void dayListsReadAlikeInAnyJsonForm_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("readable");
    QTest::newRow("written") << uR"(["2024-03-05T00:00:00.000","2024-03-06"])"_s << true;
    QTest::newRow("spaced") << uR"([ "2024-03-05T00:00:00.000" ,"2024-03-06"] )"_s << true;
    QTest::newRow("escaped") << uR"(["2024-03-05T00:00:00.000","2024\u002d03-06"])"_s << true;
    QTest::newRow("trailing comma") << uR"(["2024-03-05","2024-03-06",])"_s << false;
    QTest::newRow("unclosed") << uR"(["2024-03-05","2024-03-06")"_s << false;
    // Well-formed JSON whose second element is not a date, so this fails in the date conversion
    // and not in the JSON parsing.
    QTest::newRow("no day") << uR"(["2024-03-05","soon"])"_s << false;
    QTest::newRow("number") << uR"(["2024-03-05",6])"_s << false;
  }
  void dayListsReadAlikeInAnyJsonForm() {
    QFETCH(QString, stored);
    QFETCH(bool, readable);
    // All readable forms stand for the same two days, 5 and 6 March 2024, so one expected list
    // serves them all. The others must throw SqlError, not return the days read before the fault.
    if (readable)
      QCOMPARE(CalendarDayListConverter::fromText(stored),
               (QList<CalendarDate>{CalendarDate(2024, 3, 5), CalendarDate(2024, 3, 6)}));
    else
      QVERIFY_THROWS_EXCEPTION(SqlError, CalendarDayListConverter::fromText(stored));
  }

  // Text and integer lists in their written form are read by a short path too; every other JSON form
  // reads as the parser reads it, and what the parser refuses still fails with its kind.
  void listsReadAlikeInAnyJsonForm_data() {
    QTest::addColumn<QString>("stored");
    // A QVariant, because the rows expect either a QStringList or a QList of qint64. Rows that
    // must fail leave it empty and are judged by kind alone.
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("kind");  // the error's kind; -1: readable
    const int readable = -1;
    // Format stands for text that is not valid JSON, Type for valid JSON whose elements are not
    // what the list holds. [01] is the first, since JSON forbids leading zeros, and [1.5] is the
    // second.
    const int format = int(SqlError::Kind::Format);
    const int type = int(SqlError::Kind::Type);
    const auto texts = [](const QStringList& list) { return QVariant::fromValue(list); };
    const auto ints = [](const QList<qint64>& list) { return QVariant::fromValue(list); };
    QTest::newRow("texts written") << uR"(["a","b c",""])"_s << texts({u"a"_s, u"b c"_s, u""_s}) << readable;
    QTest::newRow("texts spaced") << uR"([ "a" , "b c",""] )"_s << texts({u"a"_s, u"b c"_s, u""_s})
                                  << readable;
    QTest::newRow("texts escaped") << u"[\"a\\\"b\",\"c\\\\d\",\"e\\u0041\"]"_s
                                   << texts({u"a\"b"_s, u"c\\d"_s, u"eA"_s}) << readable;
    QTest::newRow("texts beyond ASCII")
        << uR"(["жёлтый/😀","~"])"_s << texts({u"жёлтый/😀"_s, u"~"_s}) << readable;
    // The compiler turns \t into a real tab. JSON does not allow a raw control character inside a
    // string, so a short path that merely copied up to the closing quote would accept too much.
    QTest::newRow("texts raw control") << u"[\"a\tb\"]"_s << QVariant() << format;
    QTest::newRow("texts trailing comma") << uR"(["a",])"_s << QVariant() << format;
    QTest::newRow("texts unclosed") << u"[\"a\",\"b"_s << QVariant() << format;
    QTest::newRow("texts number") << uR"(["a",1])"_s << QVariant() << type;
    QTest::newRow("ints written") << u"[1,-22,0,333]"_s << ints({1, -22, 0, 333}) << readable;
    QTest::newRow("ints spaced") << u"[ 1, -22 ]"_s << ints({1, -22}) << readable;
    QTest::newRow("ints negative zero") << u"[-0]"_s << ints({0}) << readable;
    // The two ends of qint64. The magnitude of the lower end, 9223372036854775808, does not fit as
    // a positive number, so digits gathered as a positive qint64 and negated at the end would
    // overflow.
    QTest::newRow("ints longest") << u"[-9223372036854775808,9223372036854775807]"_s
                                  << ints({std::numeric_limits<qint64>::min(),
                                           std::numeric_limits<qint64>::max()})
                                  << readable;
    QTest::newRow("ints leading zero") << u"[01]"_s << QVariant() << format;
    QTest::newRow("ints trailing comma") << u"[1,]"_s << QVariant() << format;
    QTest::newRow("ints fraction") << u"[1.5]"_s << QVariant() << type;
    QTest::newRow("ints text") << uR"([1,"2"])"_s << QVariant() << type;
  }
  void listsReadAlikeInAnyJsonForm() {
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    QFETCH(int, kind);
    // The first letter of the row's name picks the converter: t for the text list, anything else
    // for the integer list. New rows must follow that naming.
    const bool texts = QTest::currentDataTag()[0] == 't';
    // Serves both branches below: its result is compared for readable rows, and for the others
    // errorKind runs it and ignores what it returns.
    const auto read = [&] {
      if (texts)
        return QVariant::fromValue(StringListConverter::fromText(stored));
      return QVariant::fromValue(IntListConverter::fromText(stored));
    };
    if (kind < 0)
      QCOMPARE(read(), expected);
    else
      QCOMPARE(int(errorKind(read)), kind);
  }

  // Inside one read the date converters keep what they made of each text; the next read converts again,
  // so a zone changed between two reads is followed.
  void dateTextsAreConvertedAgainInTheNextRead() {
    const QString text = u"2024-03-31T00:00:00.000"_s;
    CalendarDate first;
    {
      // The scope object marks one read. It ends with this block, before the zone changes, so the
      // conversions after it cannot reuse what was kept here.
      const DateTextMemoScope read;
      first = CalendarDayConverter::fromText(text);
      QCOMPARE(CalendarDayConverter::fromText(text), first);
      // The list converter is asked for the same text inside the same scope and must agree with
      // the single-day converter.
      QCOMPARE(CalendarDayListConverter::fromText(u"[\""_s + text + u"\"]"_s), QList<CalendarDate>{first});
      QCOMPARE(first, CalendarDate(2024, 3, 31));
    }
    // The member's initializer saves TZ before it is changed below. The destructor puts it back
    // even when a failed QCOMPARE returns early, so later tests do not run in the wrong zone.
    struct ZoneBack {
      QByteArray zone = qgetenv("TZ");
      ~ZoneBack() {
        qputenv("TZ", zone);
        tzset();
      }
    } back;
    qputenv("TZ", "Pacific/Kiritimati");
    // Makes the C library take up the new TZ. Without the call it could go on using the zone it
    // already loaded.
    tzset();
    const DateTextMemoScope read;
    const CalendarDate moved = CalendarDayConverter::fromText(text);
    QCOMPARE(moved, CalendarDate(2024, 3, 31));
    // The date is equal but the instant is not: midnight in Kiritimati, at UTC+14, comes at
    // another moment than midnight in the first zone. A value kept from the first read would give
    // equal instants. The check therefore needs a starting zone with a different offset.
    QVERIFY(moved.value().microsecondsSinceEpoch() != first.value().microsecondsSinceEpoch());
  }

  void textListsEscapeOnlyWhatJsonNeeds() {
    const QStringList texts{u"a\"b"_s, u"c\\d"_s, u"e\nf\u0001"_s, u"жёлтый/😀"_s, u""_s};
    const QString stored = StringListConverter::toText(texts);
    // The raw string shows the stored characters: the quote, the backslash and the two control
    // characters are escaped, while the slash, the Cyrillic letters and the emoji stay as they
    // are.
    QCOMPARE(stored, uR"(["a\"b","c\\d","e\nf\u0001","жёлтый/😀",""])"_s);
    QCOMPARE(StringListConverter::fromText(stored), texts);
    QCOMPARE(StringListConverter::toText({}), u"[]"_s);
  }

  void rowReaderFindsColumnsUnderATablePrefix() {
    TempDatabase t;
    QVERIFY(await(t.db->knowledgeDao().put(fullPage())));
    QStringList select;
    // Gives each column an alias that contains the prefix, for example k.title AS "k.title", which
    // is the name the reader looks for when it is given the prefix k.
    for (const ColumnInfo& c : KnowledgeItemsTable::info().columns)
      select << u"k."_s + c.sqlName + u" AS \"k."_s + c.sqlName + u'"';
    const auto rows = await(t.db->run([select](DbContext& c) {
      std::vector<KnowledgeItemRow> out;
      // The leading "1 AS id" is a decoy. A reader that ignored the prefix would find it first and
      // return 1 as the id instead of p1.
      c.connection().query(
          u"SELECT 1 AS id, "_s + select.join(u", "_s) + u" FROM knowledge_items k"_s, {},
          [&](const SqlStatement& s) {
            out.push_back(KnowledgeItemsTable::readRow(s, KnowledgeItemsTable::resultIndexes(s, u"k"_s)));
          });
      return out;
    }));
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(1));
    QCOMPARE(KnowledgeDao::toModel(rows->front()), fullPage());
  }

  // Rows are read by column name whatever order the result lists them in, and a missing column fails.
  void rowReaderFindsColumnsInAnyOrder() {
    TempDatabase t;
    QVERIFY(await(t.db->knowledgeDao().put(fullPage())));
    QStringList reversed;
    // Prepending reverses the table's order, so a reader that relied on positions would put values
    // into the wrong fields.
    for (const ColumnInfo& c : KnowledgeItemsTable::info().columns)
      reversed.prepend(u'"' + c.sqlName + u'"');
    const auto rows = await(t.db->run([reversed](DbContext& c) {
      std::vector<KnowledgeItemRow> out;
      c.connection().query(
          u"SELECT "_s + reversed.join(u", "_s) + u" FROM knowledge_items"_s, {}, [&](const SqlStatement& s) {
            out.push_back(KnowledgeItemsTable::readRow(s, KnowledgeItemsTable::resultIndexes(s)));
          });
      return out;
    }));
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(1));
    QCOMPARE(KnowledgeDao::toModel(rows->front()), fullPage());

    // With only id selected, resultIndexes cannot find the other columns. It must throw instead of
    // returning a partial mapping, and run turns that into a failed result with the message.
    const auto missing = await(t.db->run([](DbContext& c) {
      c.connection().query(u"SELECT \"id\" FROM knowledge_items"_s, {},
                           [&](const SqlStatement& s) { KnowledgeItemsTable::resultIndexes(s); });
    }));
    QVERIFY(!missing);
    QVERIFY2(missing.error().message.contains(u"Result row has no column"_s),
             qPrintable(missing.error().message));
  }

  void integersKeepSixtyFourBits() {
    // The second value is the first one beyond signed 32 bits, and the third, -4294967297, lies
    // beyond 32 bits on the negative side. Cut to 32 bits it would become -1.
    const QList<qint64> days{1, qint64(1) << 31, -(qint64(1) << 32) - 1, std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min()};
    QCOMPARE(IntListConverter::toText(days),
             u"[1,2147483648,-4294967297,9223372036854775807,-9223372036854775808]"_s);
    TempDatabase t;
    ActivityModel a = fullActivity();
    a.repeatDays = days;
    a.repeatInterval = qint64(1) << 40;
    a.repeatCount = 5'000'000'000;
    a.weekOfMonth = -(qint64(1) << 33);
    a.notificationMinutesBefore = 3'000'000'000;
    QVERIFY(await(t.db->activitiesDao().putActivity(a)));
    const auto read = await(t.db->activitiesDao().getActivity(a.id)).value();
    QCOMPARE(read, std::optional<ActivityModel>(a));
    // The path goes on from the stored model to the entity and back, since narrowing to a 32-bit
    // type in either step would be just as harmful as in the database.
    const Activity entity = read->toEntity();
    QCOMPARE(entity.repeatDays, days);
    QCOMPARE(entity.repeatInterval, qint64(1) << 40);
    QCOMPARE(entity.repeatCount, std::optional<qint64>(5'000'000'000));
    QCOMPARE(entity.weekOfMonth, std::optional<qint64>(-(qint64(1) << 33)));
    QCOMPARE(entity.notificationMinutesBefore, std::optional<qint64>(3'000'000'000));
    QCOMPARE(ActivityModel::fromEntity(entity), a);
  }

  // U+FEFF at the start of a text can be taken for a byte order mark and dropped while decoding
  // UTF-8. Here it is content and must survive in ids, titles, contents and list elements.
  void textsKeepALeadingByteOrderMark() {
    TempDatabase t;
    KnowledgeItemModel page = fullPage();
    page.id = u"\uFEFFp1"_s;
    page.title = u"\uFEFF"_s;
    // Two marks in a row: dropping one would still leave a text that starts with a mark, which
    // only a full comparison notices.
    page.content = u"\uFEFF\uFEFFlegacy text"_s;
    page.tags = {u"\uFEFFa"_s, u"a"_s};
    QVERIFY(await(t.db->knowledgeDao().put(page)));
    QCOMPARE(await(t.db->knowledgeDao().getAll()).value(), QList<KnowledgeItemModel>{page});
    QCOMPARE(t.value(u"SELECT title FROM knowledge_items"_s), SqlValue(u"\uFEFF"_s));
    // Another page whose id differs only by the mark stays a page of its own.
    KnowledgeItemModel plain = fullPage();
    // Its id is p1, the other page's is the mark followed by p1. If the mark were lost in binding,
    // this put would overwrite the first page, and if it were lost in reading, the ids would come
    // back equal.
    QVERIFY(await(t.db->knowledgeDao().put(plain)));
    QCOMPARE(await(t.db->knowledgeDao().getById(page.id)).value(), std::optional<KnowledgeItemModel>(page));
    QCOMPARE(await(t.db->knowledgeDao().getById(plain.id)).value(), std::optional<KnowledgeItemModel>(plain));
  }

  // One statement writes row after row, as a batch does, and reuses the room of the texts it bound
  // before: every row must hold exactly its own texts' UTF-8 bytes, the same as QString::toUtf8 gives.
  void textsBoundRowAfterRowKeepTheirOwnBytes() {
    // A high surrogate without its partner has no proper UTF-8 form. The test does not fix which
    // replacement is used, only that binding and QString::toUtf8 agree on it.
    const QString lone = u"a"_s + QChar(0xD800) + u"z"_s;
    // The order matters. A long text is followed by a short one so that leftover bytes would show,
    // 6000 characters force more room, and a short row comes after them. The text with a NUL
    // inside has six characters and would end after three if its length were taken from a
    // terminator.
    const QList<std::pair<QString, QString>> texts{
        {u"a fairly long first text"_s, u"second column"_s},
        {u"short"_s, u"x"_s},
        {QString(), u""_s},
        {u"\uFEFFmark"_s, u"h\u00e9llo \U0001F600"_s},
        {lone, QString(QChar(0xDC00))},
        {QString(6000, u'k'), u"beside a long one"_s},
        {u"after"_s, QString(u"nul\0in"_s)},
        {u"q"_s, lone},
    };
    TempDatabase t;
    const auto written = QCoro::waitFor(t.db->run([texts](DbContext& context) {
      context.connection().execute(u"CREATE TABLE bound (n INTEGER, a TEXT, b TEXT)"_s);
      for (qsizetype i = 0; i < texts.size(); ++i)
        context.connection().execute(u"INSERT INTO bound (n, a, b) VALUES (?, ?, ?)"_s,
                                     {qint64(i), texts[i].first, texts[i].second});
    }));
    QVERIFY(written);
    // The cast to BLOB returns the stored bytes without decoding them, so the comparison does not
    // depend on the reading side.
    const auto rows =
        t.rows(u"SELECT n, CAST(a AS BLOB), CAST(b AS BLOB), a IS NULL FROM bound ORDER BY n"_s);
    QCOMPARE(rows.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
      QCOMPARE(rows[i][1], SqlValue(texts[i].first.toUtf8()));
      QCOMPARE(rows[i][2], SqlValue(texts[i].second.toUtf8()));
      // An empty or null text is stored as '', never as NULL.
      QCOMPARE(rows[i][3], SqlValue(qint64(0)));
    }
  }

  // Writes made ready ahead store the bytes and announce the writes that putAll of their models does, for
  // new rows and stored ones, kept in their workspace or moved, for every synced table.
  void readyPutsStoreWhatPutsStore() {
    const QString lone = u"a"_s + QChar(0xD800) + u"z"_s;
    ActivityModel sparse;
    sparse.id = u"a2"_s;
    sparse.createdAt = DateTime::utc(2024, 1, 1);
    // Gathers the difficult texts in one row: an unpaired surrogate, a long description, a null
    // string inside a list and a leading mark. iconName holds a null string, which is still a
    // value, unlike a reset field.
    ActivityModel odd = fullActivity();
    odd.id = u"a3"_s;
    odd.title = lone;
    odd.description = QString(6000, u'k') + u"\U0001F600"_s;
    odd.tagIds = {lone, QString(), u"\uFEFFt"_s};
    odd.iconName = QString();
    // Has the same id as fullActivity and goes into the same batch, so the first round writes a1
    // twice and both ways must handle an id that the batch itself has just stored.
    ActivityModel twice = fullActivity();
    twice.title = u"the later row of a1"_s;
    TagModel tag{u"t1"_s, lone, 7, std::nullopt, 2, DateTime::utc(2024, 1, 1), std::nullopt, false, 1};
    KnowledgeItemModel page = fullPage();
    page.content = QString(5000, u'p') + QChar(0xDC00);
    ActivityExceptionModel exception = fullException();
    ActivityExceptionModel bare;
    bare.id = u"e2"_s;
    bare.seriesId = u"a2"_s;

    TempDatabase byModels;
    TempDatabase byReady;
    ActiveWorkspace modelsWorkspace{*byModels.db};
    ActiveWorkspace readyWorkspace{*byReady.db};
    Recorder<DbWriteEvent> modelEvents;
    Recorder<DbWriteEvent> readyEvents;
    // Listening begins before the first round, so the recorders hold the events of all rounds in
    // order.
    modelEvents.listen(byModels.db->writeNotifier().events());
    readyEvents.listen(byReady.db->writeNotifier().events());
    // One step of the comparison: current is the workspace made active before the writes, and
    // movedTo, when set, is passed to the puts as the workspace for all rows in that step.
    struct Round {
      QString current;
      std::optional<QString> movedTo;
      QList<ActivityModel> activities;
    };
    // New rows into the current workspace; stored rows kept where they are while a new one goes to the
    // new current workspace; every row moved.
    const QList<Round> rounds{{u"w1"_s, std::nullopt, {fullActivity(), sparse, twice}},
                              {u"w2"_s, std::nullopt, {sparse, odd}},
                              {u"w3"_s, u"moved"_s, {odd, fullActivity(), sparse}}};
    for (const Round& round : rounds) {
      QVERIFY(await(modelsWorkspace.setActive(round.current)));
      QVERIFY(await(readyWorkspace.setActive(round.current)));
      // Tags, activities, pages and exceptions are written in the same order on both sides,
      // because the recorded events are later compared as sequences.
      QVERIFY(await(byModels.db->run([&](DbContext& c) {
        TagsDao::putAll(c, {tag}, round.movedTo);
        ActivitiesDao::putAllActivities(c, round.activities, round.movedTo);
        KnowledgeDao::putAll(c, {page}, round.movedTo);
        ActivitiesDao::putAllExceptions(c, {exception, bare}, round.movedTo);
      })));
      // Made on this thread, away from the database's, as a reader of incoming rows makes them.
      std::vector<ReadyPut<Activities>> activities;
      for (const ActivityModel& model : round.activities)
        activities.push_back(ActivitiesDao::readyActivity(model));
      std::vector<ReadyPut<Tags>> tags;
      tags.push_back(TagsDao::readyPut(tag));
      std::vector<ReadyPut<KnowledgeItems>> pages;
      pages.push_back(KnowledgeDao::readyPut(page));
      std::vector<ReadyPut<ActivityExceptions>> exceptions;
      exceptions.push_back(ActivitiesDao::readyException(exception));
      exceptions.push_back(ActivitiesDao::readyException(bare));
      QVERIFY(await(byReady.db->run([&](DbContext& c) {
        TagsDao::putAllReady(c, tags, round.movedTo);
        ActivitiesDao::putAllReadyActivities(c, activities, round.movedTo);
        KnowledgeDao::putAllReady(c, pages, round.movedTo);
        ActivitiesDao::putAllReadyExceptions(c, exceptions, round.movedTo);
      })));
    }
    QCOMPARE(storedBytes(byReady, ActivitiesTable::info()), storedBytes(byModels, ActivitiesTable::info()));
    QCOMPARE(storedBytes(byReady, Table<Tags>::info()), storedBytes(byModels, Table<Tags>::info()));
    QCOMPARE(storedBytes(byReady, Table<KnowledgeItems>::info()),
             storedBytes(byModels, Table<KnowledgeItems>::info()));
    QCOMPARE(storedBytes(byReady, Table<ActivityExceptions>::info()),
             storedBytes(byModels, Table<ActivityExceptions>::info()));
    // The active workspace of the last round is w3, yet the rows end up in "moved": an explicit
    // target wins over the active workspace and over the one a row was stored in.
    QCOMPARE(byModels.rows(u"SELECT id, workspace_id FROM activities ORDER BY id"_s),
             (QList<QList<SqlValue>>{{u"a1"_s, u"moved"_s}, {u"a2"_s, u"moved"_s}, {u"a3"_s, u"moved"_s}}));
    // Both event streams have to be drained before they are compared, otherwise a late event would
    // look like a missing one.
    byModels.barrier();
    byReady.barrier();
    QCOMPARE(readyEvents.values, modelEvents.values);
    // Each round writes one tag, one page and two exceptions, plus three, two and three
    // activities, which makes 7, 6 and 7. The repeated a1 in the first round counts twice.
    QCOMPARE(readyEvents.values.size(), 7 + 6 + 7);

    // Values the integrity check refuses are refused with the same error, and nothing is written.
    const ActivitiesCompanion untitled =
        ActivitiesDao::toActivityCompanion(odd).unset(&ActivityRow::title).set(&ActivityRow::id, u"a9"_s);
    const auto refusals = await(byReady.db->run([&](DbContext& c) {
      const QString usual =
          errorMessage([&] { c.transaction([&](DbContext& t) { putStamped(t, untitled, std::nullopt); }); });
      std::vector<ReadyPut<Activities>> puts;
      // A valid put stands before the faulty one, so the refusal has to come out of a batch that
      // has already begun with good data.
      puts.push_back(ActivitiesDao::readyActivity(sparse));
      puts.emplace_back(untitled, u"a9"_s, std::nullopt);
      const QString ready =
          errorMessage([&] { putAllStampedReady<Activities>(c, puts, std::nullopt, u"activity"_s); });
      return std::pair{usual, ready};
    }));
    QVERIFY(refusals);
    // This check also protects the comparison after it: errorMessage returns an empty text when
    // nothing is thrown, so two calls that both failed to refuse would otherwise count as equal.
    QVERIFY2(refusals->first.contains(u"title: is required on insert but absent"_s),
             qPrintable(refusals->first));
    QCOMPARE(refusals->second, refusals->first);
    QCOMPARE(byReady.value(u"SELECT COUNT(*) FROM activities WHERE id = 'a9'"_s), SqlValue(qint64(0)));
  }

  // An object in place of a list is Type, a list that is cut off is Format. The integer beyond 64
  // bits is Type as well, because the JSON itself is correct and only the value does not fit.
  void sqlErrorKindsAreDistinct() {
    QCOMPARE(errorKind([] { StringListConverter::fromText(u"{}"_s); }), SqlError::Kind::Type);
    QCOMPARE(errorKind([] { StringListConverter::fromText(u"[1,"_s); }), SqlError::Kind::Format);
    QCOMPARE(errorKind([] { IntListConverter::fromText(u"[18446744073709551615]"_s); }),
             SqlError::Kind::Type);
  }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include of the moc file
// must stay below the class, because the class is declared in this source file and its generated
// code needs the full declaration.
QTEST_GUILESS_MAIN(TestDatabaseTables)
#include "tst_database_tables.moc"

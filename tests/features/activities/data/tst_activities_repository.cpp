/*
 * Tests the activities repository against a real temporary database with a clock that moves only
 * on request. A fixture makes one workspace active and can plant rows in another through the DAO,
 * which skips the repository's checks. Tests then write through the repository and read the raw
 * row back, because its timestamp, version and deletion state decide how an edit fares in sync.
 * The recurring rules are that a write is stamped later than the row it replaces, that the stored
 * version outlives an edit, and that rows of another workspace stay untouched.
 */
#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/database_test_support.h"
#include "core/sync/shared/data_transformer.h"
#include "features/activities/data/activities_repository_impl.h"
#include "log_capture.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// The title is derived from the id, so a changed title reveals which copy of an activity was
// stored. No update time is set here.
Activity activity(const QString& id, std::optional<qint64> sortOrder = std::nullopt,
                  DateTime createdAt = DateTime::local(2024, 1, 1)) {
  Activity a;
  a.id = id;
  a.title = u"Title "_s + id;
  a.createdAt = createdAt;
  a.sortOrder = sortOrder;
  return a;
}

// Series and date are fixed. The update time lies months before the fixture's clock, so a stamp
// given by the repository can be told from this one.
ActivityException exceptionRow(const QString& id, std::optional<qint64> version = std::nullopt) {
  ActivityException e;
  e.id = id;
  e.seriesId = u"series"_s;
  e.originalDate = DateTime::local(2024, 3, 5);
  e.overrideTitle = u"Moved"_s;
  e.createdAt = DateTime::local(2024, 1, 1);
  e.updatedAt = DateTime::local(2024, 1, 1);
  e.version = version;
  return e;
}

QStringList ids(const QList<Activity>& activities) {
  QStringList out;
  for (const Activity& a : activities)
    out << a.id;
  return out;
}

// A database with workspace "w" active and an "other" workspace holding rows of its own.
struct Fixture {
  // Order matters: the workspace and the repository are built from the members above them.
  TempDatabase t;
  ActiveWorkspace workspace{*t.db};
  // Stands still at noon unless a test advances it, so two writes in a row see the same instant
  // and the repository itself has to order them.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 12));
  ActivitiesRepositoryImpl repository{*t.db, workspace, clock};
  ActivitiesDao& dao = t.db->activitiesDao();

  Fixture() { activate(u"w"_s); }
  void activate(const QString& id) { QVERIFY(await(workspace.setActive(id))); }
  // Writes a row straight into `workspaceId`, then returns to the previous workspace.
  void putIn(const QString& workspaceId, const ActivityModel& model) {
    // The DAO files a row under the active workspace, so planting a foreign row means switching
    // there and back.
    const QString back = workspace.currentId();
    activate(workspaceId);
    QVERIFY(await(dao.putActivity(model)));
    activate(back);
  }
  void putExceptionIn(const QString& workspaceId, const ActivityExceptionModel& model) {
    const QString back = workspace.currentId();
    activate(workspaceId);
    QVERIFY(await(dao.putException(model)));
    activate(back);
  }
  // Looks the row up by id whatever workspace is active, deleted rows included. The inner star
  // unwraps the query result and the outer one the optional, so the row must exist.
  ActivityModel stored(const QString& id) { return *(*await(dao.getActivity(id))); }
  std::optional<ActivityExceptionModel> storedException(const QString& id) {
    return *await(dao.getException(id));
  }
};

}  // namespace

// Each test builds its own Fixture, so no rows or clock changes carry over.
class TestActivitiesRepository : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void listsLiveActivitiesInDisplayOrder() {
    Fixture f;
    const DateTime yesterday = DateTime::local(2024, 5, 31);
    const DateTime today = DateTime::local(2024, 6, 1);
    // Added in mixed order so that insertion order cannot pass for sorting.
    for (const Activity& a :
         {activity(u"pos2"_s, 2), activity(u"old"_s, std::nullopt, yesterday), activity(u"pos0"_s, 0),
          activity(u"new"_s, std::nullopt, today), activity(u"pos1"_s, 1)})
      QVERIFY(await(f.repository.addActivity(a)));
    Activity gone = activity(u"gone"_s);
    QVERIFY(await(f.repository.addActivity(gone)));
    QVERIFY(await(f.repository.deleteActivity(u"gone"_s)));
    // Neither the deleted row nor this one of another workspace may appear in the list.
    f.putIn(u"other"_s, ActivityModel::fromEntity(activity(u"foreign"_s)));

    // Activities without a position come first, newest creation first, then the positioned ones
    // ascending: new (1 June), old (31 May), then 0, 1, 2.
    const QStringList expected{u"new"_s, u"old"_s, u"pos0"_s, u"pos1"_s, u"pos2"_s};
    QCOMPARE(ids(*await(f.repository.getActivities())), expected);

    Recorder<QList<Activity>> watched;
    watched.listen(f.repository.watchActivities());
    // Lets the watch deliver before its last value is read; it must agree with the one-off query.
    f.t.barrier();
    QVERIFY(!watched.values.isEmpty());
    QCOMPARE(ids(watched.values.last()), expected);
  }

  void rowsOfAnotherWorkspaceAreMissingAndLogged() {
    Fixture f;
    ActivityModel foreign = ActivityModel::fromEntity(activity(u"x"_s));
    // Gives the row a known update time, so the whole-row comparison at the end would notice even
    // a fresh stamp.
    foreign.updatedAt = DateTime::local(2024, 1, 2);
    f.putIn(u"other"_s, foreign);
    // Started after the row is planted, so it sees just the calls under test.
    LogCapture log;
    const Failure notFound = NotFoundFailure(u"Activity not found"_s);

    QCOMPARE(await(f.repository.getActivityById(u"x"_s)).error(), notFound);
    Activity edited = activity(u"x"_s);
    edited.title = u"changed"_s;
    QCOMPARE(await(f.repository.updateActivity(edited)).error(), notFound);
    QCOMPARE(await(f.repository.deleteActivity(u"x"_s)).error(), notFound);
    // An add under a foreign id would overwrite and restore that workspace's row.
    QCOMPARE(await(f.repository.addActivity(edited)).error(), notFound);
    // One line for each refused call: get, update, delete and add.
    QCOMPARE(log.count(u"[ActivitiesRepository] Rejected cross-workspace activity access for x"_s), 4);
    QCOMPARE(f.stored(u"x"_s), foreign);
    // Reads the column itself, as an add could have moved the row into the active workspace with
    // its content unchanged.
    QCOMPARE(f.t.value(u"SELECT workspace_id FROM activities WHERE id = 'x'"_s), SqlValue(u"other"_s));
  }

  void softDeletedActivity() {
    Fixture f;
    QVERIFY(await(f.repository.addActivity(activity(u"a"_s))));
    QVERIFY(await(f.repository.deleteActivity(u"a"_s)));
    // Reading treats a deleted activity as missing, yet an update still writes to it. The edit
    // carries no deletion flag, and the stored flag has to survive so that editing does not bring
    // the row back.
    QCOMPARE(await(f.repository.getActivityById(u"a"_s)).error(), NotFoundFailure(u"Activity not found"_s));
    Activity edited = activity(u"a"_s);
    edited.title = u"still here"_s;
    QVERIFY(await(f.repository.updateActivity(edited)));
    QCOMPARE(f.stored(u"a"_s).title, u"still here"_s);
    QVERIFY(f.stored(u"a"_s).isDeleted);
    // Deleting again succeeds and stamps the time again.
    f.clock->advance(std::chrono::seconds(5));
    QVERIFY(await(f.repository.deleteActivity(u"a"_s)));
    // The stored time now lies five seconds behind the clock, so the new stamp is exactly the
    // clock's time.
    QCOMPARE(f.stored(u"a"_s).updatedAt, f.clock->now());
    // Only an id without any row fails; a deleted one does not.
    QCOMPARE(await(f.repository.deleteActivity(u"none"_s)).error(), NotFoundFailure(u"Activity not found"_s));
  }

  void updateKeepsVersionAndAlwaysWritesAfterTheStoredTime_data() {
    QTest::addColumn<qint64>("storedOffsetSeconds");
    QTest::newRow("stored in the past") << qint64(-60);
    QTest::newRow("stored at the same instant") << qint64(0);
    QTest::newRow("stored by a clock running ahead") << qint64(3600);
  }
  void updateKeepsVersionAndAlwaysWritesAfterTheStoredTime() {
    QFETCH(qint64, storedOffsetSeconds);
    Fixture f;
    ActivityModel row = ActivityModel::fromEntity(activity(u"a"_s));
    // The row is written through the DAO to keep this chosen time, which the repository would
    // replace with its own stamp.
    const DateTime storedTime = f.clock->now().add(std::chrono::seconds(storedOffsetSeconds));
    row.updatedAt = storedTime;
    row.version = 7;
    QVERIFY(await(f.dao.putActivity(row)));

    Activity edited = activity(u"a"_s);
    edited.title = u"edited"_s;
    edited.updatedAt = f.clock->now();
    // A stale version from the caller: the stored 7 must win over this 2.
    edited.version = 2;
    QVERIFY(await(f.repository.updateActivityWithException(edited, exceptionRow(u"e"_s))));
    const ActivityModel stored = f.stored(u"a"_s);
    QCOMPARE(stored.title, u"edited"_s);
    QCOMPARE(stored.version, std::optional<qint64>(7));
    QVERIFY(stored.updatedAt->isAfter(storedTime));
    // Two steps past a stored row the clock has not passed: the first is where a merge of it is stamped.
    const DateTime expected = storedOffsetSeconds < 0 ? f.clock->now() : storedTime.add(Microseconds(2));
    // With the clock at 12:00:00, a row stored at 11:59:00 gives 12:00:00 exactly. One stored at
    // 12:00:00 gives 12:00:00.000002, and one stored at 13:00:00 gives 13:00:00.000002.
    QCOMPARE(stored.updatedAt->microsecondsSinceEpoch(), expected.microsecondsSinceEpoch());
    QVERIFY(f.storedException(u"e"_s).has_value());
  }

  // Every write is an edit of this device after the one it replaces, even when that row came from a device
  // whose clock runs an hour ahead: a write stamped with the clock alone would lose to the older edit.
  void everyWriteLandsAfterTheRowItReplaces_data() {
    QTest::addColumn<QString>("write");
    // The row name is also the value that selects the write in the test body.
    for (const char* write :
         {"add", "update", "delete", "reorder", "save exception", "update with exception", "clear exception"})
      QTest::newRow(write) << QString::fromLatin1(write);
  }
  void everyWriteLandsAfterTheRowItReplaces() {
    QFETCH(QString, write);
    Fixture f;
    const DateTime ahead = f.clock->now().add(std::chrono::hours(1));
    ActivityModel row = ActivityModel::fromEntity(activity(u"a"_s));
    row.updatedAt = ahead;
    // Both rows are planted through the DAO, so each write meets a stored time one hour ahead of
    // the clock.
    QVERIFY(await(f.dao.putActivity(row)));
    ActivityExceptionModel exceptionModel = ActivityExceptionModel::fromEntity(exceptionRow(u"e"_s));
    exceptionModel.updatedAt = ahead;
    QVERIFY(await(f.dao.putException(exceptionModel)));
    Activity edited = activity(u"a"_s);
    edited.title = u"edited"_s;

    if (write == u"add")
      QVERIFY(await(f.repository.addActivity(edited)));
    else if (write == u"update")
      QVERIFY(await(f.repository.updateActivity(edited)));
    else if (write == u"delete")
      QVERIFY(await(f.repository.deleteActivity(u"a"_s)));
    else if (write == u"reorder")
      QVERIFY(await(f.repository.reorderActivities({edited})));
    else if (write == u"save exception")
      QVERIFY(await(f.repository.saveException(exceptionRow(u"e"_s))));
    else if (write == u"update with exception")
      QVERIFY(await(f.repository.updateActivityWithException(edited, exceptionRow(u"e"_s))));
    else
      QVERIFY(await(f.repository.deleteException(u"e"_s)));

    // The combined update changes both rows and is checked on both. The other names containing
    // "exception" leave the activity alone, so its time is not checked for them.
    const bool ofException = write.contains(u"exception"_s);
    const bool ofActivity = !ofException || write == u"update with exception";
    if (ofActivity)
      QVERIFY(f.stored(u"a"_s).updatedAt->isAfter(ahead));
    if (ofException)
      QVERIFY(f.storedException(u"e"_s)->updatedAt.isAfter(ahead));
  }

  // Saving and clearing keep the version the cloud service last gave the row (a new row has none), so its
  // next push names the version its edit was made on; a version past the range is held at the highest.
  void exceptionWritesKeepTheServiceVersion_data() {
    // Text rather than a number, because the last row's value does not fit into qint64.
    QTest::addColumn<QByteArray>("serviceVersion");  // as the service sent it; empty: never synced
    QTest::addColumn<qint64>("kept");                // -1: none
    QTest::newRow("never synced") << QByteArray() << qint64(-1);
    QTest::newRow("service version") << QByteArray("4") << qint64(4);
    // The largest unsigned 64-bit value, 18446744073709551615, has to end up as
    // 9223372036854775807.
    QTest::newRow("past the range") << QByteArray("18446744073709551615")
                                    << std::numeric_limits<qint64>::max();
  }
  void exceptionWritesKeepTheServiceVersion() {
    QFETCH(QByteArray, serviceVersion);
    QFETCH(qint64, kept);
    // The -1 in the table stands for no version and becomes an empty optional.
    const std::optional<qint64> expected = kept < 0 ? std::nullopt : std::optional<qint64>(kept);
    Fixture f;
    if (serviceVersion.isEmpty()) {
      // The 41 comes from the caller, not from the service, so a new row must end up without a
      // version.
      QVERIFY(await(f.repository.saveException(exceptionRow(u"e"_s, 41))));
    } else {
      // The row goes through the sync reader, as a pulled one would, so the oversized number is
      // limited where wire data is read.
      const DataTransformer reader;
      const QByteArray row = R"({"id":"e","series_id":"series","original_date":"2024-03-05T00:00:00.000",)"
                             R"("updated_at":"2024-01-01T00:00:00.000Z","version":)" +
                             serviceVersion + '}';
      QVERIFY(await(f.dao.putException(reader.activityExceptionFromJson(WireValue::parse(row.constData())))));
    }

    const DateTime before = f.storedException(u"e"_s)->updatedAt;
    // The caller's 99 is ignored too; what was stored before stays.
    QVERIFY(await(f.repository.saveException(exceptionRow(u"e"_s, 99))));
    QCOMPARE(f.storedException(u"e"_s)->version, expected);
    QVERIFY(f.storedException(u"e"_s)->updatedAt >= f.clock->now());
    // The clock has not moved since the first save, so repeating its time is not enough: the
    // second write must land strictly later.
    QVERIFY(f.storedException(u"e"_s)->updatedAt.isAfter(before));
    // The second save replaced the row with the same id instead of adding one.
    QCOMPARE(await(f.repository.getExceptions())->size(), 1);
    // Clearing keeps the row and writes to it, which is why it can still be read and still carries
    // its version.
    QVERIFY(await(f.repository.deleteException(u"e"_s)));
    QVERIFY(f.storedException(u"e"_s)->toEntity().isCleared());
    QCOMPARE(f.storedException(u"e"_s)->version, expected);
  }

  void foreignExceptionRollsBackTheActivity() {
    Fixture f;
    QVERIFY(await(f.repository.addActivity(activity(u"a"_s))));
    // Kept for a whole-row comparison, which would also catch a changed timestamp after the
    // refused update.
    const ActivityModel before = f.stored(u"a"_s);
    const ActivityExceptionModel foreign = ActivityExceptionModel::fromEntity(exceptionRow(u"e"_s, 3));
    f.putExceptionIn(u"other"_s, foreign);
    // The foreign row is already in place, so the count covers the two refused writes alone.
    LogCapture log;
    const Failure notFound = NotFoundFailure(u"Activity exception not found"_s);

    QCOMPARE(await(f.repository.saveException(exceptionRow(u"e"_s))).error(), notFound);
    Activity edited = activity(u"a"_s);
    edited.title = u"edited"_s;
    // The activity belongs to the active workspace and its edit alone would succeed. The refused
    // exception must undo it, so both writes succeed or fail together.
    QCOMPARE(await(f.repository.updateActivityWithException(edited, exceptionRow(u"e"_s))).error(), notFound);
    QCOMPARE(f.stored(u"a"_s), before);
    QCOMPARE(*f.storedException(u"e"_s), foreign);
    QCOMPARE(log.count(u"Rejected cross-workspace activity exception write for e"_s), 2);

    // Deleting it from this workspace finds nothing and succeeds.
    QVERIFY(await(f.repository.deleteException(u"e"_s)));
    // Success here does not mean a write: the other workspace's row is still there.
    QVERIFY(f.storedException(u"e"_s).has_value());
    QVERIFY(await(f.repository.saveException(exceptionRow(u"mine"_s))));
    QVERIFY(await(f.repository.deleteException(u"mine"_s)));
    // The same call on a row of the active workspace does clear it.
    QVERIFY(f.storedException(u"mine"_s)->toEntity().isCleared());
  }

  // Clearing must reach other devices, so it is a newer write of a row that means "no exception".
  void clearedExceptionIsANewerWriteThatReadsAsNoRow() {
    Fixture f;
    QVERIFY(await(f.repository.saveException(exceptionRow(u"e"_s))));
    // A second starting point: an exception already marked as deleted must also turn into the
    // cleared form.
    ActivityException tombstone = exceptionRow(u"t"_s);
    tombstone.isDeleted = true;
    QVERIFY(await(f.repository.saveException(tombstone)));
    const ActivityExceptionModel before = *f.storedException(u"e"_s);
    // Listening starts after the setup saves, so just the two clearings below are recorded.
    Recorder<DbWriteEvent> events;
    events.listen(f.t.db->writeNotifier().events());
    Recorder<QList<ActivityException>> watched;
    watched.listen(f.repository.watchExceptions());

    // The clock has not moved: the clearing still lands after the stored write.
    QVERIFY(await(f.repository.deleteException(u"e"_s)));
    QVERIFY(await(f.repository.deleteException(u"t"_s)));
    f.t.barrier();

    const ActivityExceptionModel cleared = *f.storedException(u"e"_s);
    QVERIFY(cleared.toEntity().isCleared());
    // Series and original date stay, so the cleared row still tells which occurrence it is about.
    QCOMPARE(cleared.seriesId, before.seriesId);
    QCOMPARE(cleared.originalDate, before.originalDate);
    QVERIFY(cleared.updatedAt.isAfter(before.updatedAt));
    QCOMPARE(cleared.version, before.version);
    QVERIFY(f.storedException(u"t"_s)->toEntity().isCleared());
    // One event for each clearing, in call order, so the front one belongs to e. Its time must
    // equal the stored row's.
    QCOMPARE(events.values.size(), 2);
    QCOMPARE(events.values.front().entityId, u"e"_s);
    QCOMPARE(events.values.front().updatedAt, std::optional<DateTime>(cleared.updatedAt));
    // Both rows still exist in the table, but the query and the watch leave cleared ones out.
    QVERIFY(await(f.repository.getExceptions())->isEmpty());
    QVERIFY(watched.values.last().isEmpty());
  }

  void missingActivityWritesNoException() {
    Fixture f;
    // The exception would be valid by itself; the missing activity must keep it from being
    // written.
    QCOMPARE(
        await(f.repository.updateActivityWithException(activity(u"none"_s), exceptionRow(u"e"_s))).error(),
        NotFoundFailure(u"Activity not found"_s));
    QVERIFY(!f.storedException(u"e"_s).has_value());
  }

  void reorderPositionsUndatedActivitiesOnly() {
    Fixture f;
    Activity dated = activity(u"B"_s, 9);
    // The due date is what excludes B from reordering; its position 9 has to stay.
    dated.dueDate = CalendarDate(2024, 6, 3);
    for (const Activity& a : {activity(u"A"_s), dated, activity(u"C"_s), activity(u"D"_s)})
      QVERIFY(await(f.repository.addActivity(a)));
    f.putIn(u"other"_s, ActivityModel::fromEntity(activity(u"X"_s)));
    Activity staleCopy = activity(u"A"_s);
    staleCopy.title = u"not used"_s;
    // The list is A, B, X, C. A gets 0, B is passed over without using a number, X uses 1 but is
    // foreign and not written, and C gets 2. D is not in the list and stays without a position.
    QVERIFY(await(f.repository.reorderActivities({staleCopy, dated, activity(u"X"_s), activity(u"C"_s)})));
    QCOMPARE(f.stored(u"A"_s).sortOrder, std::optional<qint64>(0));
    // Only the position is taken from the passed copy; the other title it carries is dropped.
    QCOMPARE(f.stored(u"A"_s).title, u"Title A"_s);
    QCOMPARE(f.stored(u"C"_s).sortOrder, std::optional<qint64>(2));  // X used up position 1
    QCOMPARE(f.stored(u"B"_s).sortOrder, std::optional<qint64>(9));
    QCOMPARE(f.stored(u"D"_s).sortOrder, std::optional<qint64>());
    QCOMPARE(f.stored(u"X"_s).sortOrder, std::optional<qint64>());
  }

  void watchFollowsTheActiveWorkspace() {
    Fixture f;
    QVERIFY(await(f.repository.addActivity(activity(u"mine"_s))));
    f.putIn(u"other"_s, ActivityModel::fromEntity(activity(u"theirs"_s)));
    Recorder<QList<Activity>> activities;
    Recorder<QList<ActivityException>> exceptions;
    // Both watches start while w is active and are kept across the switch, so they have to change
    // workspace by themselves.
    activities.listen(f.repository.watchActivities());
    exceptions.listen(f.repository.watchExceptions());
    // A workspace switch re-subscribes through a cancel and a fresh query, more hops than a barrier covers
    // on a busy machine: wait for the state itself.
    const auto lastIds = [&] {
      // Gives an empty list until the first delivery, as last() on an empty list is not allowed.
      return activities.values.isEmpty() ? QStringList{} : ids(activities.values.last());
    };
    QTRY_COMPARE_WITH_TIMEOUT(lastIds(), QStringList{u"mine"_s}, 10000);
    f.activate(u"other"_s);
    QTRY_COMPARE_WITH_TIMEOUT(lastIds(), QStringList{u"theirs"_s}, 10000);
    f.t.barrier();
    QVERIFY(exceptions.values.last().isEmpty());
    QVERIFY(await(f.repository.saveException(exceptionRow(u"e"_s))));
    // The save goes to the workspace made active above, so the count of 1 shows that the exception
    // watch has moved there too.
    QTRY_COMPARE_WITH_TIMEOUT(exceptions.values.last().size(), 1, 10000);
  }

  void storageErrorsBecomeFixedFailures() {
    Fixture f;
    // Without the tables each call hits a real SQL error. It must come back as a failure with a
    // fixed text for that operation, not as the database's own message.
    QVERIFY(f.t.exec(u"DROP TABLE activities"_s));
    QVERIFY(f.t.exec(u"DROP TABLE activity_exceptions"_s));
    QCOMPARE(await(f.repository.getActivities()).error(), DatabaseFailure(u"Failed to load activities"_s));
    QCOMPARE(await(f.repository.getExceptions()).error(), DatabaseFailure(u"Failed to load exceptions"_s));
    // A storage error must stay distinct from a missing row, which gives NotFoundFailure for the
    // same call.
    QCOMPARE(await(f.repository.getActivityById(u"a"_s)).error(),
             DatabaseFailure(u"Failed to load activity"_s));
    QCOMPARE(await(f.repository.addActivity(activity(u"a"_s))).error(),
             DatabaseFailure(u"Failed to add activity"_s));
    QCOMPARE(await(f.repository.updateActivity(activity(u"a"_s))).error(),
             DatabaseFailure(u"Failed to update activity"_s));
    // The combined update has its own text, so it cannot be mistaken for a failed plain update.
    QCOMPARE(await(f.repository.updateActivityWithException(activity(u"a"_s), exceptionRow(u"e"_s))).error(),
             DatabaseFailure(u"Failed to update activity with its exception"_s));
    QCOMPARE(await(f.repository.deleteActivity(u"a"_s)).error(),
             DatabaseFailure(u"Failed to delete activity"_s));
    QCOMPARE(await(f.repository.reorderActivities({activity(u"a"_s)})).error(),
             DatabaseFailure(u"Failed to reorder activities"_s));
    QCOMPARE(await(f.repository.saveException(exceptionRow(u"e"_s))).error(),
             DatabaseFailure(u"Failed to save exception"_s));
    QCOMPARE(await(f.repository.deleteException(u"e"_s)).error(),
             DatabaseFailure(u"Failed to delete exception"_s));
  }
};

// The watches and futures need an event loop but no window system.
QTEST_GUILESS_MAIN(TestActivitiesRepository)
#include "tst_activities_repository.moc"

/*
 * Exercises the data access objects over a real SQLite file: puts, batches, reads by id, deletes,
 * write announcements, watched queries, the active workspace and the meta entries. A test creates
 * its own database in a temporary directory, so nothing carries over from one test to the next.
 * Statements run on the database's worker while the test waits for the returned task.
 * Announcements and watched results arrive separately, so tests call barrier() before they look at
 * recorded events or values. Raw SQL is used to make changes the access objects would not make,
 * and it must be followed by a notification before watchers see it.
 */
#include "database_test_support.h"

#include "core/async/stream_operators.h"
#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/knowledge_dao.h"
#include "core/database/sql_connection.h"
#include "core/database/sql_error.h"
#include "core/database/tags_dao.h"
#include "support/wait.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// The model has no workspace set here: the put decides it, from the current workspace or from an
// explicit argument. The times are fixed so that two activities with the same id and title are
// equal.
ActivityModel activity(const QString& id, const QString& title = u"t"_s) {
  ActivityModel m;
  m.id = id;
  m.title = title;
  m.createdAt = DateTime::utc(2024, 1, 1);
  m.updatedAt = DateTime::utc(2024, 1, 2);
  return m;
}

// The series and date are the same for each exception, so the id alone tells them apart. The
// update time, 3 January, differs from the 2 January of activity(), and the announcement test
// relies on that value.
ActivityExceptionModel exception(const QString& id, std::optional<qint64> status = std::nullopt,
                                 bool tombstone = false) {
  ActivityExceptionModel m;
  m.id = id;
  m.seriesId = u"s"_s;
  m.originalDate = DateTime::local(2024, 3, 5);
  m.createdAt = DateTime::utc(2024, 1, 1);
  m.updatedAt = DateTime::utc(2024, 1, 3);
  m.overrideStatus = status;
  m.isDeleted = tombstone;
  return m;
}

KnowledgeItemModel page(const QString& id, const QString& title = u"p"_s) {
  KnowledgeItemModel m;
  m.id = id;
  m.title = title;
  m.content = u"c"_s;
  m.createdAt = DateTime::utc(2024, 1, 1);
  return m;
}

// Sorted, so that callers can compare which rows are present without depending on row order.
// Expected lists must therefore be written in sorted order too.
QStringList ids(const QList<ActivityModel>& models) {
  QStringList out;
  for (const auto& m : models)
    out << m.id;
  out.sort();
  return out;
}

// Keeps the order of arrival, unlike ids(), because the order of announcements is part of what is
// tested. An entry reads like "activity:a1".
QStringList eventTexts(const QList<DbWriteEvent>& events) {
  QStringList out;
  for (const auto& e : events)
    out << e.entityType + u':' + e.entityId;
  return out;
}

// Gives true only if the call fails with the Closed kind; a normal result or another SqlError
// gives false. The call is taken by reference, so the caller must keep it alive until this task
// has finished.
QCoro::Task<bool> awaitClosed(detail::SqlCall<int>& call) {
  try {
    co_await call;
  } catch (const SqlError& error) {
    co_return error.kind() == SqlError::Kind::Closed;
  }
  co_return false;
}

}  // namespace

class TestDatabaseDaos : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A put of an existing id updates the row's content but not its workspace: a1 is created under
  // A, renamed while B is current, and must be found renamed and still in A.
  void singlePutStampsNewRowsAndKeepsTheWorkspaceOfExistingOnes() {
    TempDatabase t;
    ActivitiesDao& dao = t.db->activitiesDao();
    // Before a workspace is loaded, new rows belong to none.
    QVERIFY(await(dao.putActivity(activity(u"orphan"_s))));
    t.db->setCurrentWorkspaceId(u"A"_s);
    QVERIFY(await(dao.putActivity(activity(u"a1"_s))));
    t.db->setCurrentWorkspaceId(u"B"_s);
    QVERIFY(await(dao.putActivity(activity(u"a1"_s, u"renamed"_s))));
    const auto pair = await(dao.getActivityWithWorkspace(u"a1"_s)).value();
    QCOMPARE(pair->workspaceId, u"A"_s);
    QCOMPARE(pair->model.title, u"renamed"_s);
    QCOMPARE(await(dao.getActivityWithWorkspace(u"orphan"_s)).value()->workspaceId, u""_s);

    // Reads ignore workspaces and deletion marks.
    ActivityModel deleted = activity(u"gone"_s);
    // This row is both deleted and in workspace B. It must still be found by id and in the list of
    // B, which shows that these reads do not filter on the deletion mark.
    deleted.isDeleted = true;
    QVERIFY(await(dao.putActivity(deleted)));
    QCOMPARE(await(dao.getActivity(u"gone"_s)).value()->isDeleted, true);
    QCOMPARE(ids(await(dao.getActivitiesInWorkspace(u"B"_s)).value()), QStringList{u"gone"_s});
    // A missing id is a successful read without a model, not a failure.
    QCOMPARE(await(dao.getActivity(u"missing"_s)).value(), std::nullopt);

    // The same rules for exceptions and pages.
    QVERIFY(await(dao.putException(exception(u"e1"_s))));
    // By now B owns e1, so switching to C before the second put shows whether the update moves it.
    // The page below repeats the pattern with C and D.
    t.db->setCurrentWorkspaceId(u"C"_s);
    QVERIFY(await(dao.putException(exception(u"e1"_s, 1))));
    const auto e = await(dao.getExceptionWithWorkspace(u"e1"_s)).value();
    QCOMPARE(e->workspaceId, u"B"_s);
    QCOMPARE(e->model.overrideStatus, std::optional<qint64>(1));
    KnowledgeDao& knowledge = t.db->knowledgeDao();
    QVERIFY(await(knowledge.put(page(u"p1"_s))));
    t.db->setCurrentWorkspaceId(u"D"_s);
    QVERIFY(await(knowledge.put(page(u"p1"_s, u"new"_s))));
    const auto p = await(knowledge.getByIdWithWorkspace(u"p1"_s)).value();
    QCOMPARE(p->workspaceId, u"C"_s);
    QCOMPARE(p->model.title, u"new"_s);
  }

  // Without a workspace, a batch follows the rule of single puts: a1 stays in A and new1 takes the
  // current B. With C given, a1 moves there and new2 starts there, which leaves new1 alone in B.
  void batchPutMovesRowsOnlyWhenGivenAWorkspace() {
    TempDatabase t;
    ActivitiesDao& dao = t.db->activitiesDao();
    t.db->setCurrentWorkspaceId(u"A"_s);
    QVERIFY(await(dao.putActivity(activity(u"a1"_s))));
    t.db->setCurrentWorkspaceId(u"B"_s);
    QVERIFY(await(dao.putAllActivities({activity(u"a1"_s, u"x"_s), activity(u"new1"_s)})));
    QVERIFY(await(dao.putAllActivities({activity(u"a1"_s, u"y"_s), activity(u"new2"_s)}, u"C"_s)));
    const auto groups = await(dao.getAllActivitiesByWorkspace()).value();
    // The row of a1 was inserted first and keeps its place when updated, so its group C comes
    // before B. A put that deleted and inserted the row again would turn this order round.
    QCOMPARE(groups.workspaceIds(), (QStringList{u"C"_s, u"B"_s}));  // first met in scan (insertion) order
    QCOMPARE(ids(groups.models(u"B"_s)), QStringList{u"new1"_s});
    QCOMPARE(ids(groups.models(u"C"_s)), (QStringList{u"a1"_s, u"new2"_s}));
    QCOMPARE(await(dao.getActivity(u"a1"_s)).value()->title, u"y"_s);

    // B is still the current workspace, so p1 starts there. The batch without a workspace leaves
    // it in B, and the one with Z moves it.
    KnowledgeDao& knowledge = t.db->knowledgeDao();
    QVERIFY(await(knowledge.put(page(u"p1"_s))));
    QVERIFY(await(knowledge.putAll({page(u"p1"_s, u"kept"_s)})));
    QCOMPARE(await(knowledge.getByIdWithWorkspace(u"p1"_s)).value()->workspaceId, u"B"_s);
    QVERIFY(await(knowledge.putAll({page(u"p1"_s, u"moved"_s)}, u"Z"_s)));
    QCOMPARE(await(knowledge.getByIdWithWorkspace(u"p1"_s)).value()->workspaceId, u"Z"_s);
    QCOMPARE(await(knowledge.getInWorkspace(u"Z"_s)).value().size(), 1);

    const auto exceptions = await(dao.putAllExceptions({exception(u"e1"_s), exception(u"e2"_s)}, u"W"_s));
    QVERIFY(exceptions);
    QCOMPARE(await(dao.getExceptionsInWorkspace(u"W"_s)).value().size(), 2);
  }

  // Ids are bound as one JSON list: texts JSON escapes or that look like JSON must come back as themselves.
  void readingByIdsGivesExactlyTheStoredRowsAmongThem() {
    TempDatabase t;
    ActivitiesDao& dao = t.db->activitiesDao();
    t.db->setCurrentWorkspaceId(u"A"_s);
    // Besides quotes, backslashes and control characters, the list holds the empty string and a
    // text that is itself a JSON array. Each must work as an ordinary id.
    const QStringList stored{u"plain"_s,          u"quote\"d"_s, u"back\\slash"_s,
                             u"tab\tnew\nline"_s, u"\u0001"_s,   u"é ünï 📅"_s,
                             u"[\"x\"]"_s,        u""_s,         u"Case"_s};
    QList<ActivityModel> activities;
    QList<ActivityExceptionModel> exceptions;
    QList<KnowledgeItemModel> pages;
    // The id is part of the title, so a row returned under the wrong key is noticed below.
    for (const QString& id : stored) {
      activities << activity(id, u"title "_s + id);
      exceptions << exception(id);
      pages << page(id, u"title "_s + id);
    }
    QVERIFY(await(dao.putAllActivities(activities)));
    QVERIFY(await(dao.putAllExceptions(exceptions)));
    QVERIFY(await(t.db->knowledgeDao().putAll(pages)));
    QList<TagModel> tags;
    for (const QString& id : stored) {
      TagModel tag;
      tag.id = id;
      tag.name = u"title "_s + id;
      tag.createdAt = DateTime::utc(2024, 1, 1);
      tag.updatedAt = DateTime::utc(2024, 1, 1);
      tags << tag;
    }
    QVERIFY(await(t.db->tagsDao().putAll(tags)));

    QStringList asked = stored;
    asked << u"missing"_s << u"case"_s << u"plain"_s
          << u"\\u0001"_s;  // absent, other case, twice, escaped form
    // The static forms take the context of a running job, so the four reads share one trip to the
    // worker. Each gives a map from id to model.
    const auto read = await(t.db->run([asked](DbContext& context) {
      return std::tuple{ActivitiesDao::getActivitiesByIds(context, asked),
                        ActivitiesDao::getExceptionsByIds(context, asked),
                        KnowledgeDao::getByIds(context, asked), TagsDao::getByIds(context, asked)};
    }));
    QVERIFY(read);
    const auto& [byActivity, byException, byPage, byTag] = *read;
    QStringList want = stored;
    want.sort();
    // Both key lists are sorted before the comparison, so the order of the maps does not matter.
    QStringList got = byActivity.keys();
    got.sort();
    QCOMPARE(got, want);
    got = byException.keys();
    got.sort();
    QCOMPARE(got, want);
    got = byPage.keys();
    got.sort();
    QCOMPARE(got, want);
    got = byTag.keys();
    got.sort();
    QCOMPARE(got, want);
    // Looking up an absent key gives a default model, so these checks rest on the key comparisons
    // above, most of all for the empty id.
    for (const QString& id : stored) {
      QCOMPARE(byActivity.value(id).title, u"title "_s + id);
      QCOMPARE(byPage.value(id).title, u"title "_s + id);
      QCOMPARE(byException.value(id).id, id);
      QCOMPARE(byTag.value(id).name, u"title "_s + id);
    }
    // An empty list of ids must give an empty map and not a malformed query.
    const auto none = await(
        t.db->run([](DbContext& context) { return ActivitiesDao::getActivitiesByIds(context, {}).size(); }));
    QCOMPARE(none.value(), 0);
  }

  // Four exceptions cover the cases: done and doneB have status 2 in different workspaces, tomb
  // has status 2 but is deleted, and other has status 1. The query by status must return the first
  // two, so it skips deleted rows but looks across workspaces.
  void exceptionQueriesAndDeletes() {
    TempDatabase t;
    ActivitiesDao& dao = t.db->activitiesDao();
    t.db->setCurrentWorkspaceId(u"A"_s);
    QVERIFY(await(dao.putAllExceptions(
        {exception(u"done"_s, 2), exception(u"tomb"_s, 2, true), exception(u"other"_s, 1)})));
    t.db->setCurrentWorkspaceId(u"B"_s);
    QVERIFY(await(dao.putException(exception(u"doneB"_s, 2))));
    QStringList found;
    const auto completed = await(dao.getExceptionsWithStatusOverride(2));
    for (const auto& e : completed.value())
      found << e.id;
    found.sort();
    QCOMPARE(found, (QStringList{u"done"_s, u"doneB"_s}));

    // The delete matches id and workspace together. A pair that matches no row is still a success,
    // which is why the row itself is read back afterwards.
    QVERIFY(await(dao.deleteExceptionInWorkspace(u"done"_s, u"B"_s)));  // not there: nothing happens
    QVERIFY(await(dao.getException(u"done"_s)).value());
    QVERIFY(await(dao.deleteExceptionInWorkspace(u"done"_s, u"A"_s)));
    QVERIFY(!await(dao.getException(u"done"_s)).value());
    // A is still listed after the delete because tomb and other remain in it.
    QCOMPARE(await(dao.getAllExceptionsByWorkspace()).value().workspaceIds(), (QStringList{u"A"_s, u"B"_s}));
    QVERIFY(await(dao.clearAllExceptions()));
    QVERIFY(await(dao.getAllExceptions()).value().isEmpty());
  }

  void writesAreAnnouncedInOrderAfterTheyAreDurable() {
    TempDatabase t;
    // A second connection sees only committed rows: each event must find its row there.
    SqlConnection observer(t.db->path());
    // Maps the announced entity type to its table; types other than the two named are looked up in
    // activities. The id must be found exactly once.
    auto committed = [&](const DbWriteEvent& e) {
      const QString table = e.entityType == u"knowledge"_s            ? u"knowledge_items"_s
                            : e.entityType == u"activity_exception"_s ? u"activity_exceptions"_s
                                                                      : u"activities"_s;
      qint64 count = 0;
      observer.query(u"SELECT COUNT(*) FROM "_s + table + u" WHERE id = ?"_s, {e.entityId},
                     [&](const SqlStatement& s) { count = s.int64(0); });
      return count == 1;
    };
    QList<DbWriteEvent> events;
    bool allDurable = true;
    // The row is looked up at the moment of delivery. A check at the end would not do, since e1
    // and p1 are removed further down. Once one lookup fails, allDurable stays false.
    StreamSubscription sub = t.db->writeNotifier().events().listen([&](const DbWriteEvent& e) {
      events.append(e);
      allDurable = allDurable && committed(e);
    });

    ActivitiesDao& dao = t.db->activitiesDao();
    // Without an update time the event must carry none either, which events[0] confirms below.
    ActivityModel undated = activity(u"a1"_s);
    undated.updatedAt.reset();
    QVERIFY(await(dao.putActivity(undated)));
    QVERIFY(await(dao.putException(exception(u"e1"_s))));
    // b1 is in the batch twice and must be announced twice: one event per put, not per distinct
    // row.
    QVERIFY(await(dao.putAllActivities({activity(u"b1"_s), activity(u"b2"_s), activity(u"b1"_s)})));
    // An empty batch succeeds and adds no event.
    QVERIFY(await(dao.putAllExceptions({})));
    QVERIFY(await(t.db->knowledgeDao().put(page(u"p1"_s))));
    // Inside a transaction the announcements wait for the commit.
    const auto both = await(t.db->transaction([](DbContext& c) {
      ActivitiesDao::putActivity(c, activity(u"t1"_s));
      ActivitiesDao::putException(c, exception(u"t2"_s));
    }));
    QVERIFY(both);
    // Neither reads, deletes, clears nor workspace moves are announced.
    QVERIFY(await(dao.getAllActivities()));
    // e1 was put before a workspace was set, so the empty workspace matches and the row is really
    // deleted. With another workspace nothing would be removed and the missing event would prove
    // nothing.
    QVERIFY(await(dao.deleteExceptionInWorkspace(u"e1"_s, u""_s)));
    QVERIFY(await(t.db->assignOrphanRowsToWorkspace(u"w"_s)));
    QVERIFY(await(t.db->knowledgeDao().clearAll()));
    // Waits for late deliveries, so that an unwanted event from the calls just above would be in
    // the list before it is compared.
    t.barrier();
    QCOMPARE(eventTexts(events), (QStringList{u"activity:a1"_s, u"activity_exception:e1"_s, u"activity:b1"_s,
                                              u"activity:b2"_s, u"activity:b1"_s, u"knowledge:p1"_s,
                                              u"activity:t1"_s, u"activity_exception:t2"_s}));
    QCOMPARE(events[0].updatedAt, std::nullopt);
    QCOMPARE(events[1].updatedAt, std::optional<DateTime>(DateTime::utc(2024, 1, 3)));
    QVERIFY(allDurable);
    QCoro::waitFor(sub.cancel());
  }

  // A trigger refuses the id 'bad', which lets a test fail at a chosen point of a batch or
  // transaction. In the multi-row cases a good row is written before the bad one, so there is
  // something to take back.
  void failedBatchesAndTransactionsStoreAndAnnounceNothing() {
    TempDatabase t;
    QVERIFY(
        t.exec(uR"(CREATE TRIGGER refuse BEFORE INSERT ON activities WHEN NEW.id = 'bad'
                       BEGIN SELECT RAISE(ABORT, 'refused'); END)"_s));
    QList<DbWriteEvent> events;
    StreamSubscription sub =
        t.db->writeNotifier().events().listen([&](const DbWriteEvent& e) { events.append(e); });
    ActivitiesDao& dao = t.db->activitiesDao();

    const auto batch = await(dao.putAllActivities({activity(u"ok"_s), activity(u"bad"_s)}));
    QVERIFY(!batch);
    QVERIFY(batch.error().message.contains(u"refused"_s));
    QCOMPARE(batch.error().kind, FailureKind::Database);

    // A failed Result rolls back, and so does an exception; the failure passes through unchanged.
    const auto refused = await(t.db->transaction([](DbContext& c) -> Result<int> {
      ActivitiesDao::putActivity(c, activity(u"x1"_s));
      return fail(NotFoundFailure(u"Activity exception not found"_s));
    }));
    QCOMPARE(refused, Result<int>(fail(NotFoundFailure(u"Activity exception not found"_s))));
    // The refused put throws out of the lambda. The transaction turns this into a failed Result
    // after undoing x2.
    const auto thrown = await(t.db->transaction([](DbContext& c) {
      ActivitiesDao::putActivity(c, activity(u"x2"_s));
      ActivitiesDao::putActivity(c, activity(u"bad"_s));
    }));
    QVERIFY(!thrown);
    // A batch inside a transaction is a savepoint: the outer rollback takes it back too.
    const auto nested = await(t.db->transaction([](DbContext& c) {
      ActivitiesDao::putAllActivities(c, {activity(u"n1"_s), activity(u"n2"_s)}, std::nullopt);
      ActivitiesDao::putActivity(c, activity(u"bad"_s));
    }));
    QVERIFY(!nested);
    // A failed inner batch is taken back alone, its announcements with it, when the caller goes on.
    const auto partial = await(t.db->transaction([](DbContext& c) {
      try {
        ActivitiesDao::putAllActivities(c, {activity(u"i1"_s), activity(u"bad"_s)}, std::nullopt);
      } catch (const SqlError&) {
      }
      ActivitiesDao::putActivity(c, activity(u"kept"_s));
    }));
    QVERIFY(partial);
    t.barrier();
    // Across the five attempts above, kept is the only row that may be announced or stored.
    QCOMPARE(eventTexts(events), QStringList{u"activity:kept"_s});
    QCOMPARE(ids(await(dao.getAllActivities()).value()), QStringList{u"kept"_s});
    QVERIFY(await(dao.clearAllActivities()));
    // Empties the record so that the check after the next put sees new events only.
    events.clear();
    // A failing single put announces nothing either.
    QVERIFY(!await(dao.putActivity(activity(u"bad"_s))));
    t.barrier();
    QVERIFY(events.isEmpty());
    QVERIFY(await(dao.getAllActivities()).value().isEmpty());
    QCoro::waitFor(sub.cancel());
  }

  // Failures inside a job must come back to the caller without ending the worker. Both a failing
  // statement and a plain C++ exception are followed by a normal put and read to show that it
  // still runs.
  void workerSurvivesFailedStatements() {
    TempDatabase t;
    const Result<void> bad = t.exec(u"SELECT * FROM no_such_table"_s);
    QVERIFY(!bad);
    QVERIFY(bad.error().message.contains(u"no such table"_s));
    // An exception that is not an SqlError becomes a DatabaseFailure with the text of what().
    const auto thrown = await(t.db->run([](DbContext&) -> int { throw std::runtime_error("boom"); }));
    QCOMPARE(thrown.error(), DatabaseFailure(u"boom"_s));
    QVERIFY(await(t.db->activitiesDao().putActivity(activity(u"a"_s))));
    QCOMPARE(await(t.db->activitiesDao().getAllActivities()).value().size(), 1);

    // After close(), a call must return a failure and not wait for a worker that no longer
    // answers.
    QCoro::waitFor(t.db->close());
    const auto closed = await(t.db->activitiesDao().getAllActivities());
    QVERIFY(!closed);
    QVERIFY(closed.error().message.contains(u"closed"_s));
  }

  void aCallAwaitedAfterTheDatabaseIsGoneFailsInsteadOfWaiting() {
    QTemporaryDir dir;
    auto db = std::make_unique<AppDatabase>(u"test"_s, dir.path());
    // The qualified name selects run() of the base class, which hands the job an SqlConnection and
    // returns the bare call that awaitClosed takes. The call is deliberately not awaited before
    // the database is destroyed.
    auto call = db->SqlDatabase::run([](SqlConnection&) { return 1; });
    db.reset();
    QCOMPARE(QCoro::waitFor(awaitClosed(call)), true);
  }

  void aFileThatCannotBeOpenedFailsEveryCall() {
    QTemporaryDir dir;
    // The folder does not exist, so SQLite cannot create the file in it. The constructor still
    // returns, and the error shows up in the calls made afterwards.
    AppDatabase db(u"test"_s, dir.filePath(u"missing/folder"_s));
    const auto read = await(db.getMeta(u"k"_s));
    QVERIFY(!read);
    QCOMPARE(read.error().kind, FailureKind::Database);
    Recorder<QList<ActivityModel>> watched;
    watched.listen(db.activitiesDao().watchActivitiesInWorkspace(u""_s));
    // Used only to wait until the worker has dealt with the watch. Its own result is ignored, as
    // it fails for the same reason.
    QCoro::waitFor(db.run([](DbContext&) {}));
    flush();
    QCOMPARE(watched.errors.size(), 1);
    QVERIFY(watched.values.isEmpty());
  }

  // The number of recorded values counts the runs of the query: one on listening, then one more
  // for each change that should be seen. An unchanged count after barrier() shows that the query
  // was not delivered again.
  void watchedQueriesFollowWritesToTheirTableOnly() {
    TempDatabase t;
    t.db->setCurrentWorkspaceId(u"A"_s);
    ActivitiesDao& dao = t.db->activitiesDao();
    QVERIFY(await(dao.putActivity(activity(u"a1"_s))));
    Recorder<QList<ActivityModel>> watched;
    watched.listen(dao.watchActivitiesInWorkspace(u"A"_s));
    t.barrier();
    QCOMPARE(watched.values.size(), 1);
    QCOMPARE(ids(watched.values.last()), QStringList{u"a1"_s});

    QVERIFY(await(dao.putActivity(activity(u"a2"_s))));
    t.barrier();
    QCOMPARE(watched.values.size(), 2);
    QCOMPARE(ids(watched.values.last()), (QStringList{u"a1"_s, u"a2"_s}));

    // Writes to other tables leave it alone.
    QVERIFY(await(dao.putException(exception(u"e1"_s))));
    QVERIFY(await(t.db->knowledgeDao().put(page(u"p1"_s))));
    QVERIFY(await(t.db->setMeta(u"k"_s, u"v"_s)));
    t.barrier();
    QCOMPARE(watched.values.size(), 2);

    // A rolled-back write runs nothing again.
    QVERIFY(!await(t.db->transaction([](DbContext& c) {
      ActivitiesDao::putActivity(c, activity(u"undone"_s));
      throw std::runtime_error("abandoned");
    })));
    t.barrier();
    QCOMPARE(watched.values.size(), 2);

    // Raw statements are not seen until the database is told.
    QVERIFY(t.exec(u"DELETE FROM activities WHERE id = 'a1'"_s));
    t.barrier();
    QCOMPARE(watched.values.size(), 2);
    // This one call also makes up for the raw delete above: the new run no longer finds a1.
    t.db->notifyWorkspaceScopedTablesChanged();
    t.barrier();
    QCOMPARE(watched.values.size(), 3);
    QCOMPARE(ids(watched.values.last()), QStringList{u"a2"_s});

    // After cancel, the put of a3 must leave the count at 3.
    watched.cancel();
    QVERIFY(await(dao.putActivity(activity(u"a3"_s))));
    t.barrier();
    QCOMPARE(watched.values.size(), 3);
    QVERIFY(watched.errors.isEmpty());
  }

  // A re-run reuses the models of rows it saw before; after any change its list is still what a fresh
  // read gives, in the same order.
  void watchedRowsMatchAFreshReadAfterEachChange_data() {
    QTest::addColumn<QStringList>("statements");
    // Only the title changes, while the version and update time stay as they were. Reuse of a
    // cached model that relied on those two would give the old title.
    QTest::newRow("one column, same version and time")
        << QStringList{u"UPDATE activities SET title = 'renamed' WHERE id = 'a2'"_s};
    // After the swap the same texts are present as before, but on other rows, so a model must be
    // matched to its own row and not just to known values.
    QTest::newRow("texts swapped between rows") << QStringList{
        u"UPDATE activities SET title = CASE id WHEN 'a1' THEN 't3' WHEN 'a3' THEN 't1' "
        "ELSE title END"_s};
    QTest::newRow("a list column") << QStringList{
        u"UPDATE activities SET tag_ids = '[\"x\"]' WHERE id = 'a1'"_s};
    // a2 disappears and a3 turns into a4, so an id is lost and one appears that was not in the
    // cache.
    QTest::newRow("removed and added") << QStringList{u"DELETE FROM activities WHERE id = 'a2'"_s,
                                                      u"UPDATE activities SET id = 'a4' WHERE id = 'a3'"_s};
    // '{}' is valid JSON but not a list, so a1 cannot be read and drops out of the result. The
    // second statement must bring it back.
    QTest::newRow("unreadable, then repaired")
        << QStringList{u"UPDATE activities SET tag_ids = '{}' WHERE id = 'a1'"_s,
                       u"UPDATE activities SET tag_ids = '[]' WHERE id = 'a1'"_s};
    QTest::newRow("a number written as text")
        << QStringList{u"UPDATE activities SET sort_order = '7' WHERE id = 'a3'"_s};
  }
  void watchedRowsMatchAFreshReadAfterEachChange() {
    QFETCH(QStringList, statements);
    TempDatabase t;
    ActivitiesDao& dao = t.db->activitiesDao();
    QVERIFY(await(dao.putAllActivities(
        {activity(u"a1"_s, u"t1"_s), activity(u"a2"_s, u"t2"_s), activity(u"a3"_s, u"t3"_s)})));
    Recorder<QList<ActivityModel>> watched;
    watched.listen(dao.watchActivitiesInWorkspace(u""_s));
    t.barrier();
    // Each statement gets its own notification and barrier, so that it leads to one delivery and
    // is compared before the next change.
    for (const QString& statement : statements) {
      QVERIFY(t.exec(statement));
      t.db->notifyWorkspaceScopedTablesChanged();
      t.barrier();
      QCOMPARE(watched.values.last(), await(dao.getActivitiesInWorkspace(u""_s)).value());
    }
    // A put after raw changes, through the cache as well.
    QVERIFY(await(dao.putActivity(activity(u"a1"_s, u"put"_s))));
    t.barrier();
    QCOMPARE(watched.values.last(), await(dao.getActivitiesInWorkspace(u""_s)).value());
    // One value on listening, one for each statement and one for the final put: the row with two
    // statements gives 4.
    QCOMPARE(watched.values.size(), statements.size() + 2);
    QVERIFY(watched.errors.isEmpty());
    watched.cancel();
  }

  void aBurstOfWritesGivesOneReRun() {
    TempDatabase t;
    KnowledgeDao& dao = t.db->knowledgeDao();
    Recorder<QList<KnowledgeItemModel>> watched;
    watched.listen(dao.watchInWorkspace(u""_s));
    t.barrier();
    QCOMPARE(watched.values.size(), 1);

    // Hold the worker so the three writes are queued together.
    QSemaphore gate;
    // The job blocks the worker until the gate opens. It holds the gate by reference, so it must
    // be awaited before the function returns.
    auto hold = t.db->run([&gate](DbContext&) { gate.acquire(); });
    // The tasks start when they are called, so the three writes are in the queue before the gate
    // is released. Awaiting them one at a time would allow a new run after each.
    auto w1 = dao.put(page(u"p1"_s));
    auto w2 = dao.put(page(u"p2"_s));
    auto w3 = dao.putAll({page(u"p3"_s)});
    gate.release();
    QVERIFY(await(std::move(hold)));
    QVERIFY(await(std::move(w1)) && await(std::move(w2)) && await(std::move(w3)));
    t.barrier();
    // The first value and a single new run, which already holds the pages of all three writes.
    QCOMPARE(watched.values.size(), 2);
    QCOMPARE(watched.values.last().size(), 3);
    watched.cancel();
  }

  void watchedQueryReportsErrorsAndGoesOn() {
    TempDatabase t;
    QVERIFY(await(t.db->activitiesDao().putActivity(activity(u"a"_s))));
    Recorder<QList<ActivityModel>> watched;
    watched.listen(t.db->activitiesDao().watchActivitiesInWorkspace(u""_s));
    t.barrier();
    QCOMPARE(watched.values.size(), 1);
    // An unreadable row is left out of the list; it is no error of the query.
    QVERIFY(t.exec(u"UPDATE activities SET tag_ids = '{}'"_s));
    // The only row is now unreadable, so the next value is an empty list and the error count stays
    // at 0.
    t.db->notifyWorkspaceScopedTablesChanged();
    t.barrier();
    QCOMPARE(watched.errors.size(), 0);
    QCOMPARE(watched.values.size(), 2);
    QVERIFY(watched.values.last().isEmpty());
    // A query that fails is reported, and the stream goes on: the repaired row is delivered again.
    QVERIFY(t.exec(u"ALTER TABLE activities RENAME TO activities_gone"_s));
    t.db->notifyWorkspaceScopedTablesChanged();
    t.barrier();
    QCOMPARE(watched.errors.size(), 1);
    QVERIFY(t.exec(u"ALTER TABLE activities_gone RENAME TO activities"_s));
    QVERIFY(t.exec(u"UPDATE activities SET tag_ids = '[]'"_s));
    // One notification after both repairs, so there is one more value and no run against the
    // half-repaired state.
    t.db->notifyWorkspaceScopedTablesChanged();
    t.barrier();
    QCOMPARE(watched.values.size(), 3);
    QCOMPARE(watched.values.last().size(), 1);
    watched.cancel();
  }

  // Two recorders watch the active id: early listens before the switch and late after it. Together
  // they show that a listener first gets the current id and then only real changes.
  void activeWorkspaceLoadsSwitchesAndStores() {
    TempDatabase t;
    ActiveWorkspace active(*t.db);
    QVERIFY(await(active.load()));
    QCOMPARE(active.currentId(), u""_s);
    QVERIFY(await(t.db->activitiesDao().putActivity(activity(u"orphan"_s))));

    Recorder<QString> early;
    early.listen(active.watchId());
    t.barrier();
    // The watched rows follow the active workspace.
    Recorder<QList<ActivityModel>> rows;
    // When the id changes, switchMap drops the watch on the old workspace and listens to the new
    // one, so orphan must vanish from the rows once w1 is active.
    rows.listen(switchMap(active.watchId(), [&t](const QString& workspaceId) {
      return t.db->activitiesDao().watchActivitiesInWorkspace(workspaceId);
    }));
    t.barrier();
    QCOMPARE(ids(rows.values.last()), QStringList{u"orphan"_s});

    // Switching also sets the database's current workspace. That is why the put below lands in w1
    // without naming it.
    QVERIFY(await(active.setActive(u"w1"_s)));
    QCOMPARE(t.db->currentWorkspaceId(), u"w1"_s);
    QVERIFY(await(t.db->activitiesDao().putActivity(activity(u"mine"_s))));
    t.barrier();
    QCOMPARE(ids(rows.values.last()), QStringList{u"mine"_s});

    Recorder<QString> late;
    late.listen(active.watchId());
    QVERIFY(await(active.setActive(u"w1"_s)));  // the same id: nothing stored, nothing emitted
    t.barrier();
    QCOMPARE(early.values, (QList<QString>{u""_s, u"w1"_s}));
    QCOMPARE(late.values, QList<QString>{u"w1"_s});
    QCOMPARE(await(t.db->getMeta(u"active_workspace_id"_s)).value(), std::optional<QString>(u"w1"_s));

    // A new scope reads the stored id back.
    ActiveWorkspace next(*t.db);
    QVERIFY(await(next.load()));
    QCOMPARE(next.currentId(), u"w1"_s);

    // Disposing must end the id streams, which both recorders see as done.
    QCoro::waitFor(active.dispose());
    t.barrier();
    QVERIFY(early.done && late.done);
    rows.cancel();
    early.cancel();
    late.cancel();
  }

  void activeWorkspaceLoadStopsWhenTheDatabaseGoesMidRead() {
    TempDatabase t;
    QVERIFY(await(t.db->setMeta(u"active_workspace_id"_s, u"w1"_s)));
    ActiveWorkspace active(*t.db);
    // The read is started but not awaited, so it is still pending when the database is destroyed
    // on the next line.
    QCoro::Task<Result<void>> loading = active.load();
    t.db.reset();
    // The load must end with a failure. The stored w1 must not be taken over, so the current id
    // stays empty.
    const Result<void> loaded = test::wait(std::move(loading));
    QVERIFY(!loaded);
    QCOMPARE(active.currentId(), u""_s);
  }

  void metaEntries() {
    TempDatabase t;
    QCOMPARE(await(t.db->getMeta(u"last_sync_at"_s)).value(), std::nullopt);
    QVERIFY(await(t.db->setMeta(u"last_sync_at"_s, u"1"_s)));
    // A second value for the same key replaces the first, so the table holds one row afterwards.
    QVERIFY(await(t.db->setMeta(u"last_sync_at"_s, u"2"_s)));
    QCOMPARE(t.value(u"SELECT COUNT(*) FROM app_meta"_s), SqlValue(qint64(1)));
    QCOMPARE(await(t.db->getMeta(u"last_sync_at"_s)).value(), std::optional<QString>(u"2"_s));
    // Deleting a key that does not exist is a success.
    QVERIFY(await(t.db->deleteMeta(u"never"_s)));

    // Of these six keys, "sync_cursor:w1" and the bare "sync_cursor:" must go. An SQL LIKE with
    // this prefix would also take "syncXcursor:w3", where "_" matches the X, and "SYNC_CURSOR:w2",
    // as it ignores ASCII case by default.
    for (const QString& key : {u"sync_cursor:w1"_s, u"sync_cursor:"_s, u"SYNC_CURSOR:w2"_s,
                               u"syncXcursor:w3"_s, u"sync_cursor"_s, u"desktop_tabs"_s})
      QVERIFY(await(t.db->setMeta(key, u"x"_s)));
    QVERIFY(await(t.db->deleteMetaWithPrefix()));
    // Only keys that begin with exactly "sync_cursor:" go; "_" is no wildcard and case counts.
    QCOMPARE(t.rows(u"SELECT key FROM app_meta ORDER BY key"_s),
             (QList<QList<SqlValue>>{{u"SYNC_CURSOR:w2"_s},
                                     {u"desktop_tabs"_s},
                                     {u"last_sync_at"_s},
                                     {u"syncXcursor:w3"_s},
                                     {u"sync_cursor"_s}}));
    QVERIFY(await(t.db->deleteMeta(u"last_sync_at"_s)));
    QCOMPARE(await(t.db->getMeta(u"last_sync_at"_s)).value(), std::nullopt);
  }

  // Meta entries and exceptions alone still count as no user data. A single activity ends that,
  // even one that is deleted and belongs to another workspace.
  void hasNoUserDataCountsEveryActivityAndPage() {
    TempDatabase t;
    QCOMPARE(await(t.db->hasNoUserData()).value(), true);
    QVERIFY(await(t.db->setMeta(u"desktop_window"_s, u"{}"_s)));
    QVERIFY(await(t.db->activitiesDao().putException(exception(u"e"_s))));
    QCOMPARE(await(t.db->hasNoUserData()).value(), true);
    ActivityModel deleted = activity(u"a"_s);
    deleted.isDeleted = true;
    t.db->setCurrentWorkspaceId(u"elsewhere"_s);
    QVERIFY(await(t.db->activitiesDao().putActivity(deleted)));
    QCOMPARE(await(t.db->hasNoUserData()).value(), false);
    // The activities are cleared first, so that the page alone decides the last answer.
    QVERIFY(await(t.db->activitiesDao().clearAllActivities()));
    QVERIFY(await(t.db->knowledgeDao().put(page(u"p"_s))));
    QCOMPARE(await(t.db->hasNoUserData()).value(), false);
  }

  // One row without a workspace is put into each of the three tables, plus an activity in "other"
  // that neither the move nor the purge may touch.
  void workspaceRowsMoveAndPurge() {
    TempDatabase t;
    ActivitiesDao& dao = t.db->activitiesDao();
    QVERIFY(await(dao.putActivity(activity(u"orphan"_s))));
    QVERIFY(await(dao.putException(exception(u"orphanE"_s))));
    QVERIFY(await(t.db->knowledgeDao().put(page(u"orphanP"_s))));
    t.db->setCurrentWorkspaceId(u"other"_s);
    QVERIFY(await(dao.putActivity(activity(u"foreign"_s))));

    Recorder<QList<ActivityModel>> inW;
    inW.listen(dao.watchActivitiesInWorkspace(u"w"_s));
    t.barrier();
    QCOMPARE(inW.values.size(), 1);
    QVERIFY(await(t.db->moveWorkspaceRows(u"w"_s, u"w"_s)));  // equal ids: nothing runs
    t.barrier();
    QCOMPARE(inW.values.size(), 1);

    QVERIFY(await(t.db->assignOrphanRowsToWorkspace(u"w"_s)));
    t.barrier();
    QCOMPARE(inW.values.size(), 2);
    QCOMPARE(ids(inW.values.last()), QStringList{u"orphan"_s});
    // Each subselect gives a single value: the exceptions and pages tables hold one row each, and
    // the activity is picked by id.
    QCOMPARE(
        t.rows(
             uR"(SELECT (SELECT workspace_id FROM activity_exceptions), (SELECT workspace_id FROM knowledge_items),
                       (SELECT workspace_id FROM activities WHERE id = 'foreign'))"_s)
            .front(),
        (QList<SqlValue>{u"w"_s, u"w"_s, u"other"_s}));

    QVERIFY(await(t.db->purgeWorkspaceRows(u"w"_s)));
    t.barrier();
    QCOMPARE(inW.values.size(), 3);
    QVERIFY(inW.values.last().isEmpty());
    // The one remaining activity is foreign; the rows moved to w are gone from all three tables.
    QCOMPARE(t.rows(uR"(SELECT (SELECT COUNT(*) FROM activities), (SELECT COUNT(*) FROM activity_exceptions),
                       (SELECT COUNT(*) FROM knowledge_items))"_s)
                 .front(),
             (QList<SqlValue>{qint64(1), qint64(0), qint64(0)}));
    inW.cancel();
  }
};

// Creates a QCoreApplication without a GUI, which provides the event loop that waiting for tasks
// and deliveries depends on.
QTEST_GUILESS_MAIN(TestDatabaseDaos)
#include "tst_database_daos.moc"

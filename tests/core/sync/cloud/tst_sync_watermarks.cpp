/*
 * Checks what decides where a workspace's next pull starts and when a sync cycle may begin.
 * SyncWatermarks keeps a cursor per workspace under "sync_cursor:<id>" and the last sync time
 * under "last_sync_at" in the database's meta values, with full-pull requests held in memory on
 * top. WorkspaceScopeGate holds waiting coroutines until it is opened, times out or is destroyed.
 * Captured log lines tell a timeout from a normal release.
 */
#include "core/database/database_test_support.h"
#include "core/database/tags_dao.h"
#include "core/sync/cloud/sync_watermarks.h"
#include "core/sync/cloud/workspace_scope_gate.h"
#include "features/activities/data/log_capture.h"
#include "support/wait.h"

#include <QTest>
#include <QTimer>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

struct Fixture {
  TempDatabase t;
  SyncWatermarks marks{*t.db};

  // The outer dereference unwraps the database result; the optional left over is empty when the
  // workspace has to pull everything.
  std::optional<QString> cursor(const QString& workspace) { return *test::wait(marks.cursorFor(workspace)); }
  std::optional<QString> meta(const QString& key) { return *await(t.db->getMeta(key)); }
  // Without at least one user row a stored cursor is ignored, so tests that expect a cursor back
  // call this first.
  void addUserData() {
    TagModel tag;
    tag.id = u"t"_s;
    tag.name = u"t"_s;
    tag.isDeleted = true;  // deleted rows are user data too
    QVERIFY(await(t.db->tagsDao().put(tag)));
  }
};

}  // namespace

class TestSyncWatermarks : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void emptyStoreAlwaysPullsEverything() {
    Fixture f;
    QVERIFY(await(f.t.db->setMeta(u"sync_cursor:w1"_s, u"c1"_s)));
    QCOMPARE(f.cursor(u"w1"_s), std::nullopt);  // wiped data, stale cursor: pull it all
    f.addUserData();
    QCOMPARE(f.cursor(u"w1"_s), std::optional<QString>(u"c1"_s));
    // The cursor of one workspace is never lent to another: w2 has none and starts from the
    // beginning.
    QCOMPARE(f.cursor(u"w2"_s), std::nullopt);
  }

  void cursorsAreRecordedAndForgotten() {
    Fixture f;
    f.addUserData();
    QVERIFY(test::wait(f.marks.recordCursor(u"w1"_s, u"c1"_s)));
    QVERIFY(test::wait(f.marks.recordCursor(u"w2"_s, u"d1"_s)));
    // An answer without a cursor keeps the previous one.
    QVERIFY(test::wait(f.marks.recordCursor(u"w1"_s, std::nullopt)));
    // An empty string is treated like a missing cursor; storing it would lose c1.
    QVERIFY(test::wait(f.marks.recordCursor(u"w1"_s, u""_s)));
    QCOMPARE(f.cursor(u"w1"_s), std::optional<QString>(u"c1"_s));
    QCOMPARE(f.meta(u"sync_cursor:w1"_s), std::optional<QString>(u"c1"_s));

    // Set so that the reset by requestFullPull can be seen in lastSyncAt() below.
    QVERIFY(test::wait(f.marks.recordSyncedAt(DateTime::utc(2024, 6, 1, 12))));
    f.marks.requestFullPull(u"w1"_s);
    QCOMPARE(f.cursor(u"w1"_s), std::nullopt);
    QCOMPARE(f.cursor(u"w2"_s), std::optional<QString>(u"d1"_s));
    QVERIFY(!f.marks.lastSyncAt());
    QCOMPARE(f.meta(u"sync_cursor:w1"_s), std::optional<QString>(u"c1"_s));  // memory only
    // A newly recorded cursor ends the full-pull request, so the next pull is incremental again
    // from c2.
    QVERIFY(test::wait(f.marks.recordCursor(u"w1"_s, u"c2"_s)));
    QCOMPARE(f.cursor(u"w1"_s), std::optional<QString>(u"c2"_s));

    QVERIFY(test::wait(f.marks.forget(u"w2"_s)));
    QCOMPARE(f.meta(u"sync_cursor:w2"_s), std::nullopt);
    QCOMPARE(f.cursor(u"w2"_s), std::nullopt);

    QVERIFY(test::wait(f.marks.recordSyncedAt(DateTime::utc(2024, 6, 2))));
    // Differs from the cursor keys just at the character after "sync_cursor", so forgetAll must
    // match the colon too and leave this value alone.
    QVERIFY(await(f.t.db->setMeta(u"sync_cursor_x"_s, u"kept"_s)));
    QVERIFY(test::wait(f.marks.forgetAll()));
    QCOMPARE(f.meta(u"sync_cursor:w1"_s), std::nullopt);
    QCOMPARE(f.meta(u"last_sync_at"_s), std::nullopt);
    QCOMPARE(f.meta(u"sync_cursor_x"_s), std::optional<QString>(u"kept"_s));
    QVERIFY(!f.marks.lastSyncAt());
    QCOMPARE(f.cursor(u"w1"_s), std::nullopt);
  }

  void lastSyncTimeLoads_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("parsed");
    // Six fractional digits must survive parsing and printing unchanged.
    QTest::newRow("server time") << u"2024-06-01T12:00:00.000123Z"_s << true;
    QTest::newRow("unparsable") << u"yesterday"_s << false;
  }
  void lastSyncTimeLoads() {
    QFETCH(QString, stored);
    QFETCH(bool, parsed);
    Fixture f;
    QVERIFY(await(f.t.db->setMeta(u"last_sync_at"_s, stored)));
    LogCapture log;
    // A second instance over the same database, so the time can come only from load().
    SyncWatermarks fresh(*f.t.db);
    QVERIFY(test::wait(fresh.load()));
    QCOMPARE(fresh.lastSyncAt().has_value(), parsed);
    if (parsed)
      QCOMPARE(fresh.lastSyncAt()->toIso8601String(), stored);
    // A value that cannot be parsed leaves the time empty and logs one line, while load() itself
    // still succeeds.
    QCOMPARE(log.count(u"[SyncWatermarks] Failed to parse lastSyncAt: "_s), parsed ? 0 : 1);
  }

  void gateReleasesWaitersWhenOpened() {
    WorkspaceScopeGate gate;
    LogCapture log;
    bool released = false;
    // The gate and the flag are parameters because a coroutine's frame keeps those, whereas
    // captures live in the lambda object.
    auto wait = [](WorkspaceScopeGate& g, bool* done) -> QCoro::Task<void> {
      auto waiting = g.waitUntilOpen([] { return u"w1"_s; });
      co_await waiting;
      *done = true;
    };
    QCoro::Task<void> first = wait(gate, &released);
    QTest::qWait(20);
    QVERIFY(!released);
    // Opens from the event loop that test::wait is running, as the test itself is blocked there.
    QTimer::singleShot(10, [&gate] { gate.open(); });
    test::wait(std::move(first));
    QVERIFY(released);
    gate.open();  // twice is harmless
    QVERIFY(gate.isOpen());
    // An open gate returns a finished task and does not need the workspace callback, so an empty
    // one will do.
    QVERIFY(gate.waitUntilOpen({}).isReady());
    QCOMPARE(log.count(u"WorkspaceScopeGate"_s), 0);
  }

  void gateTimesOutAndStaysClosed() {
    WorkspaceScopeGate gate(std::chrono::milliseconds(50));
    LogCapture log;
    QString active = u"w1"_s;
    test::wait(gate.waitUntilOpen([&active] { return active; }));
    QCOMPARE(log.count(u"[WorkspaceScopeGate] Workspace reconcile has not settled in 0.05s; syncing against "
                       u"\"w1\" anyway"_s),
             1);
    // Timing out lets that one waiter through but does not open the gate, so the next call waits
    // again and names the workspace active by then.
    QVERIFY(!gate.isOpen());
    active = u"w2"_s;
    test::wait(gate.waitUntilOpen([&active] { return active; }));
    QCOMPARE(log.count(u"syncing against \"w2\" anyway"_s), 1);
    QCOMPARE(QString::number(double(WorkspaceScopeGate::kWaitLimit.count()) / 1000.0), u"100"_s);
  }

  // A coordinator that goes while a cycle waits releases the cycle, which finds its owner gone.
  void gateGoneReleasesItsWaiters() {
    auto gate = std::make_unique<WorkspaceScopeGate>();
    LogCapture log;
    QCoro::Task<void> waiting = gate->waitUntilOpen([] { return u"w1"_s; });
    // Destroys the gate while the coroutine is suspended in it; the waiter must resume without a
    // timeout line.
    QTimer::singleShot(10, [&gate] { gate.reset(); });
    test::wait(std::move(waiting));
    QCOMPARE(log.count(u"WorkspaceScopeGate"_s), 0);
  }
};

QTEST_GUILESS_MAIN(TestSyncWatermarks)
#include "tst_sync_watermarks.moc"

/*
 * Tests the decisions of SyncCoordinator: which mode and switch it reads at start, when LAN
 * starts, what a refresh answers, how bursts of edits and workspace changes turn into cycles, and
 * what becomes of an edit saved while an answer is applied. The tests build their own devices
 * against one local server, which is reset before each test. Cloud cycles are observed from
 * outside, as POSTs the server counted on the sync route, and LAN through FakeLan's counters.
 * Stored settings must be in the secure store before init(), which reads them.
 */
#include "cloud_sync_device.h"

#include <QTest>

#include <latch>

using namespace quelta;
using namespace quelta::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kSyncAll = CloudTestServer::api(u"/sync/all"_s);

}  // namespace

class TestSyncCoordinator : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;

  // Waits until no cycle has started for longer than the queue's and the automatic sync's delays together,
  // and gives the number of cycles so far.
  int quietCycleCount() {
    // An interval passes as quiet only if the count did not move in it. Starting at 1 and then
    // reading 2 and 2, this returns 2 after two waits, about three seconds. The 1500 ms must stay
    // above the buffer and automatic sync delays of the calling test, at most 300 + 500 ms here,
    // or a cycle still pending would be missed.
    int count = server_->count(u"POST"_s, kSyncAll);
    for (;;) {
      QTest::qWait(1500);
      const int now = server_->count(u"POST"_s, kSyncAll);
      if (now == count)
        return count;
      count = now;
    }
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  void init() { server_->reset(); }

  void initReadsTheStoredModeAndSwitch_data() {
    QTest::addColumn<QString>("storedMode");  // empty: nothing stored
    QTest::addColumn<QString>("storedSwitch");
    QTest::addColumn<SyncMode>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing stored") << QString() << QString() << SyncMode::cloud << true;
    QTest::newRow("switched off") << u"hybrid"_s << u"false"_s << SyncMode::hybrid << false;
    QTest::newRow("only the exact text turns it off") << u"lan"_s << u"False"_s << SyncMode::lan << true;
    // Mode names match by exact case: "LAN" is not "lan", so the coordinator falls back to the
    // cloud.
    QTest::newRow("unknown mode") << u"LAN"_s << u"true"_s << SyncMode::cloud << true;
  }
  void initReadsTheStoredModeAndSwitch() {
    QFETCH(QString, storedMode);
    QFETCH(QString, storedSwitch);
    QFETCH(SyncMode, mode);
    QFETCH(bool, enabled);
    Device d(server_->origin());
    if (!storedMode.isEmpty())
      d.secure->values.insert(u"sync_mode"_s, storedMode);
    if (!storedSwitch.isEmpty())
      d.secure->values.insert(u"sync_enabled"_s, storedSwitch);
    test::wait(d.sync->init());
    QCOMPARE(d.sync->syncMode(), mode);
    QCOMPARE(d.sync->isSyncEnabled(), enabled);
    QCOMPARE(d.sync->syncAvailable().value(), false);  // no account, LAN not started yet
  }

  void lanStartsAfterInitInItsModesEvenWithTheSwitchOff_data() {
    QTest::addColumn<QString>("storedName");
    QTest::newRow("default name") << QString();
    QTest::newRow("stored name") << u"Kitchen laptop"_s;
  }
  void lanStartsAfterInitInItsModesEvenWithTheSwitchOff() {
    QFETCH(QString, storedName);
    Device d(server_->origin());
    d.secure->values.insert(u"sync_mode"_s, u"lan"_s);
    d.secure->values.insert(u"sync_enabled"_s, u"false"_s);
    if (!storedName.isEmpty())
      d.secure->values.insert(u"lan_device_name"_s, storedName);
    test::wait(d.sync->init());
    // init() prepares the identity itself but leaves the start to a later moment, 50 ms on in
    // these devices, so starts is still 0 here and has to be polled for.
    QCOMPARE(d.lan.prewarms, 1);
    QCOMPARE(d.lan.starts, 0);
    QTRY_COMPARE(d.lan.starts, 1);
    const QString deviceId = test::wait(d.auth->getDeviceId());
    QCOMPARE(d.lan.startedAs.first, deviceId);
    // Without a stored name the device is called after its id: one beginning 3f9a1c27 gives
    // Quelta-3f9a1c.
    QCOMPARE(d.lan.startedAs.second, storedName.isEmpty() ? u"Quelta-"_s + deviceId.left(6) : storedName);
    QCOMPARE(d.lan.startedMode, SyncMode::lan);
    // Switching to the cloud stops it.
    test::wait(d.sync->setSyncMode(SyncMode::cloud));
    QCOMPARE(d.lan.stops, 1);
    QCOMPARE(d.secure->values.value(u"sync_mode"_s), u"cloud"_s);
  }

  void refreshNowAnswers_data() {
    QTest::addColumn<SyncMode>("mode");
    QTest::addColumn<bool>("lanStarts");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<SyncOutcome>("outcome");
    QTest::addColumn<bool>("available");
    QTest::newRow("lan, LAN not running") << SyncMode::lan << false << true << SyncOutcome::skipped << false;
    QTest::newRow("lan, LAN running") << SyncMode::lan << true << true << SyncOutcome::synced << true;
    QTest::newRow("hybrid, signed out, LAN running")
        << SyncMode::hybrid << true << false << SyncOutcome::synced << true;
    QTest::newRow("hybrid, signed in, LAN not running")
        << SyncMode::hybrid << false << true << SyncOutcome::synced << true;
    QTest::newRow("cloud, signed out") << SyncMode::cloud << true << false << SyncOutcome::noAccount << false;
    QTest::newRow("cloud, signed in") << SyncMode::cloud << true << true << SyncOutcome::synced << true;
  }
  void refreshNowAnswers() {
    QFETCH(SyncMode, mode);
    QFETCH(bool, lanStarts);
    QFETCH(bool, signedIn);
    QFETCH(SyncOutcome, outcome);
    QFETCH(bool, available);
    Device d(server_->origin());
    if (signedIn)
      d.signIn(true);
    else
      QVERIFY(test::wait(d.active->setActive(u"local-workspace"_s)));
    d.makeCoordinator(10s);  // no automatic cycle gets in the way
    d.sync->markWorkspaceScopeReady();
    // Set before the mode, because setSyncMode() starts LAN and FakeLan reads the flag at that
    // moment; init() is not called in this test.
    d.lan.startSucceeds = lanStarts;
    test::wait(d.sync->setSyncMode(mode));
    QCOMPARE(d.sync->syncAvailable().value(), available);
    QCOMPARE(test::wait(d.sync->refreshNow()), outcome);
    QCOMPARE(d.lan.syncRequests, mode == SyncMode::cloud ? 0 : 1);
    // An account in LAN mode still sends nothing to the cloud, while hybrid with an account gives
    // one LAN request and one POST.
    QCOMPARE(server_->count(u"POST"_s, kSyncAll), signedIn && mode != SyncMode::lan ? 1 : 0);
  }

  void aBurstOfLocalEditsMakesOneCycleAndOneLanNotice() {
    Device d(server_->origin());
    d.signIn(true);
    d.makeCoordinator(500ms, 300ms);  // the real delays: a slow machine must not split the burst
    d.secure->values.insert(u"sync_mode"_s, u"hybrid"_s);
    d.sync->markWorkspaceScopeReady();
    test::wait(d.sync->init());
    QTRY_COMPARE(d.lan.starts, 1);
    // The baseline is taken once the initial sync has died down; otherwise a late cycle of it
    // could be counted as the burst's.
    const int before = quietCycleCount();
    QVERIFY(before >= 1);  // the initial sync
    const int noticesBefore = d.lan.changesQueued;
    for (int i = 0; i < 5; ++i) {
      // The same row with a later minute each time, so five real edits end as one queue key,
      // activity:a1.
      d.putActivity(u"a1"_s, u"edit %1"_s.arg(i), DateTime::utc(2026, 2, 1, 12, i));
    }
    QCOMPARE(quietCycleCount(), before + 1);
    QCOMPARE(d.lan.changesQueued, noticesBefore + 1);
    QVERIFY(d.pending().isEmpty());
  }

  void onlyAChangedActiveWorkspaceSchedulesACycle() {
    Device d(server_->origin());
    d.signIn(true);
    d.sync->markWorkspaceScopeReady();
    test::wait(d.sync->init());
    const int before = quietCycleCount();
    QVERIFY(test::wait(d.active->setActive(d.workspace())));
    QCOMPARE(quietCycleCount(), before);
    QVERIFY(test::wait(d.active->setActive(u"another-workspace"_s)));
    QCOMPARE(quietCycleCount(), before + 1);
  }

  void aLocalEditMadeWhileTheAnswerIsAppliedSurvivesAndStaysQueued_data() {
    QTest::addColumn<bool>("editFirst");
    QTest::newRow("edit saved before the answer arrives, still on its way to the queue") << true;
    QTest::newRow("edit saved after the answer arrived") << false;
  }
  void aLocalEditMadeWhileTheAnswerIsAppliedSurvivesAndStaysQueued() {
    QFETCH(bool, editFirst);
    Device d(server_->origin());
    Device other(server_->origin());
    d.signIn(true);
    other.signIn(false);
    d.sync->markWorkspaceScopeReady();
    other.sync->markWorkspaceScopeReady();
    d.putTag(u"t1"_s, u"first"_s, DateTime::utc(2026, 2, 1, 12, 1));
    d.settle();
    QCOMPARE(d.syncNow(), SyncOutcome::synced);
    QCOMPARE(other.syncNow(), SyncOutcome::synced);
    other.putTag(u"t1"_s, u"from the other device"_s, DateTime::utc(2026, 2, 1, 12, 2));
    other.settle();
    QCOMPARE(other.syncNow(), SyncOutcome::synced);  // the service now holds a higher version
    // Copied before the cycle starts, so the edit is based on version 1 while the service already
    // holds version 2. Its time, 12:03, is later than the other device's 12:02, which makes it the
    // edit that has to win.
    TagModel mine = *test::wait(d.db->tagsDao().getById(u"t1"_s)).value();
    mine.name = u"mine"_s;
    mine.updatedAt = DateTime::utc(2026, 2, 1, 12, 3);

    // The worker is held while the answer comes back, so the edit's job runs just before or just after
    // the first job the cycle sends on the answer, while its announcement is still on its way.
    server_->hold(kSyncAll, 400);
    const int posts = server_->count(u"POST"_s, kSyncAll);
    auto cycle = d.sync->syncAll();
    // The request must have reached the service before the worker is blocked: the cycle reads its
    // queue through the database and would otherwise stall before sending.
    QTRY_COMPARE(server_->count(u"POST"_s, kSyncAll), posts + 1);
    // The job holds its own reference, so the latch exists for as long as the worker may wait on
    // it.
    auto gate = std::make_shared<std::latch>(1);
    auto held = d.db->run([gate](DbContext&) { gate->wait(); });
    std::optional<QCoro::Task<Result<void>>> saving;
    if (editFirst)
      saving.emplace(d.db->tagsDao().put(mine));
    // Longer than the 400 ms hold, so the answer has arrived and the cycle's first job on it waits
    // behind the blocked one. A save started before this wait runs ahead of that job; one started
    // after it runs behind.
    QTest::qWait(800);
    if (!editFirst)
      saving.emplace(d.db->tagsDao().put(mine));
    gate->count_down();
    QVERIFY(test::wait(std::move(held)));
    QCOMPARE(test::wait(std::move(cycle)), SyncOutcome::synced);
    QVERIFY(test::wait(std::move(*saving)));
    d.settle();

    QCOMPARE(test::wait(d.db->tagsDao().getById(u"t1"_s)).value()->name, u"mine"_s);
    QVERIFY(d.pending().contains(u"tag:t1"_s));
  }

  void restoringDataShowsWhileAnEmptyStoreIsFilled_data() {
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty store") << true;
    QTest::newRow("store with data") << false;
  }
  void restoringDataShowsWhileAnEmptyStoreIsFilled() {
    QFETCH(bool, empty);
    Device d(server_->origin());
    d.signIn(true);
    d.sync->markWorkspaceScopeReady();
    if (!empty)
      d.putTag(u"t1"_s, u"mine"_s, DateTime::utc(2026, 2, 1));
    QList<bool> seen;
    // Listens for changes, not for the current value, which is why a store with data leaves the
    // list empty instead of holding one false.
    auto watch = d.sync->restoringData().changes().listen([&seen](bool value) { seen.append(value); });
    test::wait(d.sync->runInitialSync());
    QTest::qWait(50);
    QCOMPARE(seen, empty ? (QList<bool>{true, false}) : QList<bool>{});
    // d is declared before seen and so outlives it; without the cancel, a change during teardown
    // could append to a list already destroyed.
    test::wait(watch.cancel());
  }
};

QTEST_GUILESS_MAIN(TestSyncCoordinator)
#include "tst_sync_coordinator.moc"

#include "cloud_sync_device.h"

#include <QTest>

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
    QCOMPARE(d.lan.prewarms, 1);
    QCOMPARE(d.lan.starts, 0);
    QTRY_COMPARE(d.lan.starts, 1);
    const QString deviceId = test::wait(d.auth->getDeviceId());
    QCOMPARE(d.lan.startedAs.first, deviceId);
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
    d.lan.startSucceeds = lanStarts;
    test::wait(d.sync->setSyncMode(mode));
    QCOMPARE(d.sync->syncAvailable().value(), available);
    QCOMPARE(test::wait(d.sync->refreshNow()), outcome);
    QCOMPARE(d.lan.syncRequests, mode == SyncMode::cloud ? 0 : 1);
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
    const int before = quietCycleCount();
    QVERIFY(before >= 1);  // the initial sync
    const int noticesBefore = d.lan.changesQueued;
    for (int i = 0; i < 5; ++i) {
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
    auto watch = d.sync->restoringData().changes().listen([&seen](bool value) { seen.append(value); });
    test::wait(d.sync->runInitialSync());
    QTest::qWait(50);
    QCOMPARE(seen, empty ? (QList<bool>{true, false}) : QList<bool>{});
    test::wait(watch.cancel());
  }
};

QTEST_GUILESS_MAIN(TestSyncCoordinator)
#include "tst_sync_coordinator.moc"

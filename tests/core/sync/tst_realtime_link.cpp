/*
 * Runs RealtimeLink over a real WebSocketService and a test server, with the coordinator replaced
 * by a struct of switches and counters. A typical test signs in, makes the link, drives it by a
 * connect, a clock jump, a recovery or a fed network report, and compares the counters with what
 * the hub has seen. The auth service, clock, socket and coordinator are new for every row; the
 * link is made inside the test because its hooks capture that row's coordinator. Where nothing
 * more should happen, the test waits a fixed time before it compares.
 */
#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/storage/secure_key_value_store.h"
#include "core/sync/realtime_link.h"
#include "core/sync/sync_mode.h"

#include "features/activities/data/log_capture.h"
#include "support/cloud_test_server.h"
#include "support/socket_hub_control.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTest>

#include <stdexcept>

using namespace quelta;
using namespace std::chrono_literals;
using test::CloudTestServer;
using test::SocketHubControl;

namespace {

// System time plus an offset that only the test changes, so the gap between two readings can look
// long while real timers keep their pace.
class JumpingClock final : public Clock {
 public:
  DateTime now() const override { return system_.now().add(offset_); }
  void jump(Microseconds by) { offset_ += by; }

 private:
  SystemClock system_;
  Microseconds offset_{0};
};

// Reports fed by the test in place of the platform's.
class FedReports final : public ConnectivityReports {
 public:
  void listen(Listener listener) override { listener_ = std::move(listener); }
  // Without a listener a later report is dropped by the null check instead of calling an empty
  // function.
  void stop() override { listener_ = nullptr; }
  void report(const QList<ConnectionKind>& kinds) {
    if (listener_)
      listener_(kinds);
  }

 private:
  Listener listener_;
};

// The coordinator's side, as counts.
struct Coordinator {
  // The hooks read these switches at each call, so a test can change them after the link is made
  // and the next step of the link sees the new value.
  SyncMode mode = SyncMode::cloud;
  bool enabled = true;
  bool online = true;
  bool hasReconciler = true;
  std::chrono::milliseconds onlineCheck{0};  // how long the network check takes
  std::chrono::milliseconds initialSyncTakes{0};
  bool initialSyncFails = false;
  // Raised only when a sync runs to its end; a sync that throws raises initialSyncs alone.
  int initialSyncsEnded = 0;
  int autoSyncs = 0;
  int initialSyncs = 0;
  int reconciles = 0;
  int updates = 0;
};

}  // namespace

class TestRealtimeLink : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  std::unique_ptr<SocketHubControl> hub_;
  std::shared_ptr<SecureKeyValueStore> store_ = std::make_shared<SecureKeyValueStore>(
      QStringLiteral("QueltaRealtimeLinkTest-%1").arg(QCoreApplication::applicationPid()));
  std::shared_ptr<AuthService> auth_;
  std::unique_ptr<ApiClient> api_;
  std::shared_ptr<JumpingClock> clock_;
  std::shared_ptr<WebSocketService> socket_;
  std::shared_ptr<Coordinator> coordinator_;
  // Not owned: the link holds the object, so this pointer may be used only while link_ exists.
  FedReports* reports_ = nullptr;
  std::unique_ptr<RealtimeLink> link_;

  void signIn() {
    test::wait(auth_->registerAccount(QStringLiteral("emmy@example.org"), QStringLiteral("Emmy"),
                                      QStringLiteral("noether-1882")));
  }
  // Builds link_ from the current auth_, socket_, coordinator_ and clock_, so init must have run.
  // The clock is the one the socket uses too, so one jump is seen by both.
  RealtimeLink& makeLink(RealtimeLinkTimings timings = {}) {
    // The hooks hold the counts, not the test, as the coordinator's operations would.
    std::shared_ptr<Coordinator> c = coordinator_;
    RealtimeLinkHooks hooks;
    hooks.mode = [c] { return c->mode; };
    hooks.enabled = [c] { return c->enabled; };
    hooks.isOnline = [c]() -> QCoro::Task<bool> {
      if (c->onlineCheck > 0ms) {
        auto sleeping = QCoro::sleepFor(c->onlineCheck);
        co_await sleeping;
      }
      co_return c->online;
    };
    hooks.scheduleAutoSync = [c] { ++c->autoSyncs; };
    hooks.runInitialSync = [c]() -> QCoro::Task<void> {
      // Counted before the sleep, so that a test can tell a sync that has started from one that
      // has ended.
      ++c->initialSyncs;
      if (c->initialSyncTakes > 0ms) {
        auto sleeping = QCoro::sleepFor(c->initialSyncTakes);
        co_await sleeping;
      }
      if (c->initialSyncFails)
        throw std::runtime_error("the first cycle failed");
      ++c->initialSyncsEnded;
    };
    hooks.handleIncomingWsData = [c](const nlohmann::json&, std::optional<QString>) { ++c->updates; };
    hooks.workspaceReconciler = [c]() -> std::function<QCoro::Task<void>()> {
      if (!c->hasReconciler)
        return nullptr;
      return [c]() -> QCoro::Task<void> {
        // Counts a reconcile when the returned function runs, not when the link merely asks
        // whether there is one.
        ++c->reconciles;
        co_return;
      };
    };
    auto reports = std::make_unique<FedReports>();
    // Taken before the move below, which leaves the unique_ptr empty.
    reports_ = reports.get();
    link_ =
        std::make_unique<RealtimeLink>(auth_, socket_, std::move(hooks), std::move(reports), timings, clock_);
    return *link_;
  }
  // Needs a signed-in account and a made link. It waits for the socket's own state and then for
  // the hub's count, since the two ends need not change at the same moment.
  void connectLink() {
    test::wait(link_->connectIfSignedIn());
    QTRY_VERIFY(socket_->isConnected());
    QTRY_COMPARE(hub_->state().authenticated, 1);
  }

 private Q_SLOTS:
  void initTestCase() {
    server_ = std::make_unique<CloudTestServer>();
    hub_ = std::make_unique<SocketHubControl>(server_->origin());
  }
  void cleanupTestCase() { test::wait(store_->deleteAll()); }

  void init() {
    server_->reset();
    hub_->reset();
    test::wait(store_->deleteAll());
    auth_ = std::make_shared<AuthService>(store_);
    api_ = std::make_unique<ApiClient>(auth_, CloudOrigin::parse(server_->origin()));
    auth_->attachHttpClient(api_->client());
    clock_ = std::make_shared<JumpingClock>();
    WebSocketTimings timings;
    // No regular ping falls within a test, so a ping the hub counts comes from the link's
    // recovery.
    timings.pingInterval = 60s;
    // Far above the 5 s jump of the watchdog test, so the socket does not take that jump for a
    // wake and the reconnect there is the link's doing.
    timings.wakeGap = 180s;
    timings.reconnectBase = 20ms;
    socket_ = std::make_shared<WebSocketService>(auth_, CloudOrigin::parse(server_->origin()).webSocketUrl(),
                                                 timings, clock_);
    coordinator_ = std::make_shared<Coordinator>();
  }
  void cleanup() {
    // The link goes first because it uses the socket and the auth service; the shared objects are
    // then let go from user to used.
    link_.reset();
    socket_.reset();
    api_.reset();
    auth_.reset();
  }

  void syncModeTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<SyncMode>("mode");
    QTest::newRow("cloud") << QStringLiteral("cloud") << SyncMode::cloud;
    QTest::newRow("lan") << QStringLiteral("lan") << SyncMode::lan;
    QTest::newRow("hybrid") << QStringLiteral("hybrid") << SyncMode::hybrid;
    // The match is case-sensitive, and a text that is not recognised falls back to cloud, as the
    // empty one does.
    QTest::newRow("upper case") << QStringLiteral("LAN") << SyncMode::cloud;
    QTest::newRow("empty") << QString() << SyncMode::cloud;
  }
  void syncModeTexts() {
    QFETCH(QString, text);
    QFETCH(SyncMode, mode);
    QCOMPARE(syncModeFromText(text), mode);
    QCOMPARE(syncModeFromText(syncModeToText(mode)), mode);
  }

  void connectsOnlyWhenSignedInWithCloudSyncOn_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<SyncMode>("mode");
    QTest::addColumn<bool>("connects");
    QTest::newRow("cloud") << true << true << SyncMode::cloud << true;
    QTest::newRow("hybrid") << true << true << SyncMode::hybrid << true;
    QTest::newRow("lan") << true << true << SyncMode::lan << false;
    QTest::newRow("no account") << true << false << SyncMode::cloud << false;
    QTest::newRow("sync off") << false << true << SyncMode::cloud << false;
  }
  void connectsOnlyWhenSignedInWithCloudSyncOn() {
    QFETCH(bool, enabled);
    QFETCH(bool, signedIn);
    QFETCH(SyncMode, mode);
    QFETCH(bool, connects);
    if (signedIn)
      signIn();
    coordinator_->enabled = enabled;
    coordinator_->mode = mode;
    makeLink();
    test::wait(link_->connectIfSignedIn());
    QCOMPARE(coordinator_->initialSyncs, connects ? 1 : 0);
    if (connects) {
      QTRY_COMPARE(hub_->state().authenticated, 1);
      QTRY_COMPARE(coordinator_->autoSyncs, 1);  // on connected
      hub_->push({{"type", "sync_required"}});
      hub_->push({{"type", "data_update"}, {"data", nlohmann::json::object()}});
      // Pushed second, the update also serves as a marker: notices are handled in order, so once
      // it is counted the sync_required before it has raised autoSyncs from 1 to 2, and that needs
      // no wait of its own.
      QTRY_COMPARE(coordinator_->updates, 1);
      QCOMPARE(coordinator_->autoSyncs, 2);
      link_->disconnect();
      QVERIFY(!socket_->isConnected());
      QTRY_COMPARE(hub_->state().open, 0);
    } else {
      // There is no event to wait for here, so a wrongly opened channel gets 200 ms to show
      // itself.
      QTest::qWait(200);
      QCOMPARE(hub_->state().auths, 0);
      QVERIFY(!socket_->isConnected() && !socket_->isConnecting());
      QCOMPARE(coordinator_->autoSyncs, 0);
    }
  }

  void aLateWatchdogTickForcesAReconnect_data() {
    QTest::addColumn<bool>("late");
    QTest::newRow("ticks on time") << false;
    QTest::newRow("tick after a sleep") << true;
  }
  void aLateWatchdogTickForcesAReconnect() {
    QFETCH(bool, late);
    signIn();
    makeLink({20ms, 1s});
    connectLink();
    link_->start();
    // Read after the connect, so that the comparisons below count only what the watchdog sets off.
    const int syncsBefore = coordinator_->autoSyncs;
    if (late)
      clock_->jump(Microseconds(std::chrono::seconds(5)));
    if (late) {
      QTRY_COMPARE(hub_->state().auths, 2);
      QTRY_COMPARE(hub_->state().authenticated, 1);
      QVERIFY(coordinator_->autoSyncs >= syncsBefore + 2);  // the recovery's and the reconnect's
      QCOMPARE(coordinator_->reconciles, 1);
    } else {
      QTest::qWait(200);
      QCOMPARE(hub_->state().auths, 1);
      QCOMPARE(coordinator_->autoSyncs, syncsBefore);
      QCOMPARE(coordinator_->reconciles, 0);
    }
  }

  void aRegainedNetworkRecovers_data() {
    QTest::addColumn<SyncMode>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("open");  // the channel before the report
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("auths");  // seen by the service in all
    QTest::addColumn<int>("pings");  // seen by the service in all
    QTest::addColumn<int>("reconciles");
    QTest::addColumn<int>("syncs");  // scheduled by the recovery
    // One auth comes from connectLink in every row. Here the recovery finds the channel open, so
    // it adds a ping instead of a second auth.
    QTest::newRow("open channel gets a ping") << SyncMode::cloud << true << true << true << 1 << 1 << 1 << 1;
    QTest::newRow("closed channel connects") << SyncMode::hybrid << true << false << true << 2 << 0 << 1 << 1;
    // Only the reconcile depends on the network check; the ping and the scheduled sync happen
    // without it.
    QTest::newRow("offline skips the reconcile")
        << SyncMode::cloud << true << true << false << 1 << 1 << 0 << 1;
    // The channel is still open from the connect made in cloud mode, yet in lan mode the recovery
    // leaves it alone: no ping and no sync, just the reconcile.
    QTest::newRow("lan only reconciles") << SyncMode::lan << true << true << true << 1 << 0 << 1 << 0;
    QTest::newRow("sync off") << SyncMode::cloud << false << true << true << 1 << 0 << 0 << 0;
  }
  void aRegainedNetworkRecovers() {
    QFETCH(SyncMode, mode);
    QFETCH(bool, enabled);
    QFETCH(bool, open);
    QFETCH(bool, online);
    QFETCH(int, auths);
    QFETCH(int, pings);
    QFETCH(int, reconciles);
    QFETCH(int, syncs);
    signIn();
    makeLink();
    connectLink();
    link_->start();
    if (!open) {
      socket_->disconnect();
      QTRY_COMPARE(hub_->state().open, 0);
    }
    // Set only now, because connectLink would not get a channel in lan mode or with sync off.
    coordinator_->mode = mode;
    coordinator_->enabled = enabled;
    coordinator_->online = online;
    const int syncsBefore = coordinator_->autoSyncs;

    reports_->report({ConnectionKind::none});
    reports_->report({ConnectionKind::wifi});
    reports_->report({ConnectionKind::wifi});  // the same again: ignored
    // The first pair waits until the expected counts are reached, and the pair after the pause
    // catches one too many, such as a second recovery from the repeated report.
    QTRY_COMPARE(hub_->state().auths, auths);
    QTRY_COMPARE(hub_->state().pings, pings);
    QTest::qWait(200);
    QCOMPARE(hub_->state().auths, auths);
    QCOMPARE(hub_->state().pings, pings);
    QCOMPARE(coordinator_->reconciles, reconciles);
    // A channel that connected again schedules its own sync too.
    QCOMPARE(coordinator_->autoSyncs - syncsBefore, syncs + (auths == 2 ? 1 : 0));
  }

  // The first sync waits for the workspace scope that start-up releases after the connect step: the step
  // goes on without it, a failure is still logged, and a link closed meanwhile is not touched.
  void theFirstSyncRunsBesideTheConnectStep_data() {
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("closedMeanwhile");
    QTest::newRow("ends") << false << false;
    QTest::newRow("fails") << true << false;
    // This row fails as well, so that there is an error the closed link could have logged; without
    // it the check for no log line would prove nothing.
    QTest::newRow("link closed") << true << true;
  }
  void theFirstSyncRunsBesideTheConnectStep() {
    QFETCH(bool, fails);
    QFETCH(bool, closedMeanwhile);
    const testing::LogCapture log;
    signIn();
    makeLink();
    coordinator_->initialSyncTakes = 100ms;
    coordinator_->initialSyncFails = fails;
    auto connecting = link_->connectIfSignedIn();
    QTRY_VERIFY(connecting.isReady());
    // One started and none ended shows that the connect step returned while the sync was still in
    // its 100 ms sleep.
    QCOMPARE(coordinator_->initialSyncs, 1);
    QCOMPARE(coordinator_->initialSyncsEnded, 0);
    if (closedMeanwhile)
      link_.reset();
    QTest::qWait(300);
    // The failing hook throws before the count, so both failing rows stay at 0, whether or not the
    // link still exists.
    QCOMPARE(coordinator_->initialSyncsEnded, fails ? 0 : 1);
    QCOMPARE(log.count(QStringLiteral("Failed to wire WebSocket on startup")),
             fails && !closedMeanwhile ? 1 : 0);
  }

  void aLinkClosedWhileRecoveringTouchesNothing() {
    signIn();
    makeLink();
    connectLink();
    coordinator_->onlineCheck = 50ms;
    const int syncsBefore = coordinator_->autoSyncs;
    auto recovering = link_->recover(true);
    // The 50 ms network check holds the recovery at a suspension point, which is where the link
    // must be destroyed for this test to mean anything.
    QVERIFY(!recovering.isReady());
    link_.reset();
    QTest::qWait(200);
    // The task has to finish by itself after the link is gone, without scheduling a sync or
    // authenticating again.
    QVERIFY(recovering.isReady());
    QCOMPARE(coordinator_->autoSyncs, syncsBefore);
    QCOMPARE(hub_->state().auths, 1);
  }
};

QTEST_GUILESS_MAIN(TestRealtimeLink)
#include "tst_realtime_link.moc"

/*
 * Tests the sync part of the settings screen by driving SyncSettingsController against ports held
 * in memory. A test fills the fake's fields, builds and loads a controller, runs one of its
 * coroutines to the end, then compares the recorded port calls, the controller's state and its
 * signals. Loading reads the fields, so a value set afterwards reaches the controller only through
 * a poll, a notice or a further port call. Raising the latency holds a call open, which lets a
 * test tap twice or destroy the controller meanwhile.
 */
#include "features/settings/sync/sync_settings_controller.h"

#include "core/storage/key_value_store.h"

#include "support/stream_recorder.h"
#include "support/ticking_clock.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// The account as the screen sees it, recording every call in order; each asynchronous call takes
// `latency` so a test can act while one waits.
class FakePorts final : public SyncSettingsPorts {
 public:
  // Holds one entry per action, added before the wait, so the order is the one in which calls
  // began. Plain reads such as isAuthenticated, trustedDevices and readDeviceName add nothing, and
  // the expected lists leave them out.
  QStringList calls;
  bool authenticated = true;
  bool syncEnabled = false;
  SyncMode mode = SyncMode::cloud;
  LanStatus lan;
  QList<TrustedDevice> trusted;
  std::optional<QString> deviceName;
  bool storeUnavailable = false;
  std::optional<PairingCode> code = PairingCode{u"123456"_s, u"conn-1"_s, u"ab cd"_s};
  bool confirmAnswer = true;
  std::chrono::milliseconds latency{0};
  std::function<void()> syncStarted, syncCompleted;
  std::function<void(const QString&)> syncFailed;
  std::function<void(int)> peerCountChanged;
  std::function<void()> peersChanged;
  std::optional<PairingCode> confirmedWith;

  QCoro::Task<void> pause() { co_await QCoro::sleepFor(latency); }

  QCoro::Task<bool> isAuthenticated() override {
    co_await pause();
    co_return authenticated;
  }
  QCoro::Task<std::optional<QVariantMap>> profile() override {
    co_await pause();
    co_return QVariantMap{{u"name"_s, u"Ada"_s}, {u"email"_s, u"ada@example.org"_s}};
  }
  QCoro::Task<void> logout() override {
    calls.append(u"logout"_s);
    co_await pause();
  }
  void switchAccount() override { calls.append(u"switchAccount"_s); }
  bool isSyncEnabled() const override { return syncEnabled; }
  QCoro::Task<void> setSyncEnabled(bool on) override {
    calls.append(on ? u"setSyncEnabled(true)"_s : u"setSyncEnabled(false)"_s);
    co_await pause();
    syncEnabled = on;
  }
  SyncMode syncMode() const override { return mode; }
  QCoro::Task<void> setSyncMode(SyncMode next) override {
    calls.append(u"setSyncMode(%1)"_s.arg(syncModeToText(next)));
    co_await pause();
    mode = next;
  }
  void startForcedSync() override { calls.append(u"forcedSync"_s); }
  std::optional<DateTime> lastSyncAt() const override { return DateTime::utc(2026, 5, 4, 9, 30); }
  void setSyncNotices(std::function<void()> started, std::function<void()> completed,
                      std::function<void(const QString&)> failed) override {
    // Kept so that a test can fire the notices by hand. Destroying the controller must leave them
    // empty, which flowsOutliveTheScreen checks.
    syncStarted = std::move(started);
    syncCompleted = std::move(completed);
    syncFailed = std::move(failed);
  }
  void connectRealtime() override { calls.append(u"connect"_s); }
  void disconnectRealtime() override { calls.append(u"disconnect"_s); }
  bool isRealtimeConnected() const override { return false; }
  LanStatus lanStatus() const override { return lan; }
  QCoro::Task<std::optional<PairingCode>> startPairing(QString deviceId) override {
    calls.append(u"startPairing(%1)"_s.arg(deviceId));
    co_await pause();
    co_return std::optional<PairingCode>(code);
  }
  QCoro::Task<bool> confirmPairing(QString deviceId, PairingCode shown) override {
    calls.append(u"confirmPairing(%1)"_s.arg(deviceId));
    confirmedWith = shown;
    co_await pause();
    if (confirmAnswer)
      trusted.append(TrustedDevice{deviceId, u"Laptop"_s, u"key"_s, std::nullopt});
    co_return confirmAnswer;
  }
  QCoro::Task<void> revokeDevice(QString deviceId) override {
    calls.append(u"revokeDevice(%1)"_s.arg(deviceId));
    co_await pause();
  }
  QCoro::Task<QList<TrustedDevice>> trustedDevices() override {
    co_await pause();
    co_return QList<TrustedDevice>(trusted);
  }
  QCoro::Task<void> stopLan() override {
    calls.append(u"stopLan"_s);
    co_await pause();
  }
  void setLanNotices(std::function<void(int)> countChanged, std::function<void()> changed) override {
    peerCountChanged = std::move(countChanged);
    peersChanged = std::move(changed);
  }
  QCoro::Task<std::optional<QString>> readDeviceName() override {
    co_await pause();
    if (storeUnavailable)
      throw KeyValueStoreUnavailable(u"read(lan_device_name)"_s, u"locked"_s);
    // A copy: GCC 12 moves from a member named in co_return.
    co_return std::optional<QString>(deviceName);
  }
  QCoro::Task<void> writeDeviceName(QString name) override {
    calls.append(u"writeDeviceName(%1)"_s.arg(name));
    co_await pause();
    // The call is already recorded when this throws, but the name is not yet assigned, so a failed
    // write shows up in calls while the old name stays.
    if (storeUnavailable)
      throw KeyValueStoreUnavailable(u"write(lan_device_name)"_s, u"locked"_s);
    deviceName = name;
  }
};

DiscoveredPeer peer(const QString& id, const QString& name) {
  DiscoveredPeer p;
  p.did = id;
  p.name = name;
  return p;
}

}  // namespace

class TestSyncSettingsController : public QObject {
  Q_OBJECT

  std::shared_ptr<FakePorts> ports_;

  // Loads the controller, then drops the calls made so far, so a test's expected list starts at
  // its own action. Fields that loading should see must be set before this. The interval of one
  // hour keeps the poll timer quiet; tests call pollLanStatus themselves.
  std::unique_ptr<SyncSettingsController> make(std::chrono::milliseconds poll = std::chrono::hours(1)) {
    auto controller = std::make_unique<SyncSettingsController>(
        ports_, std::make_shared<test::TickingClock>(DateTime::utc(2026, 5, 4, 10, 0)), false, poll);
    test::wait(controller->load());
    ports_->calls.clear();
    return controller;
  }

 private Q_SLOTS:
  // Runs before each test function and, where there is a _data table, before every row, so no
  // recorded call or setting carries over.
  void init() { ports_ = std::make_shared<FakePorts>(); }

  void loadingReadsEveryValueAndSurvivesALockedStore() {
    ports_->deviceName = u"Desk"_s;
    ports_->lan.discovered = {peer(u"d1"_s, u"Laptop"_s)};
    auto controller = make();
    QVERIFY(controller->state().signedIn);
    QCOMPARE(controller->state().deviceName, u"Desk"_s);
    QVERIFY(controller->state().profile.has_value());
    QCOMPARE(controller->state().lan.discovered.size(), 1);

    ports_ = std::make_shared<FakePorts>();
    // The fake still reports a signed-in account and a profile, so finding neither in the state
    // proves that a failing name read holds back the whole load and not just the name.
    ports_->storeUnavailable = true;
    auto locked = make();
    QVERIFY(!locked->state().signedIn);  // the initial values stay
    QVERIFY(!locked->state().profile.has_value());
  }

  // The calls column is the exact order expected. Switching on writes the flag first; cloud and
  // hybrid then connect and force a sync, while lan and hybrid set the mode last, so hybrid makes
  // all four calls. The refused column marks the signed-out rows that need an account: lan works
  // without one, cloud and hybrid do not.
  void toggleFollowsAccountAndMode_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<SyncMode>("mode");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("refused");
    QTest::newRow("signed in, cloud, on")
        << true << SyncMode::cloud << true
        << QStringList{u"setSyncEnabled(true)"_s, u"connect"_s, u"forcedSync"_s} << false;
    QTest::newRow("signed out, lan, on")
        << false << SyncMode::lan << true << QStringList{u"setSyncEnabled(true)"_s, u"setSyncMode(lan)"_s}
        << false;
    QTest::newRow("signed in, hybrid, on")
        << true << SyncMode::hybrid << true
        << QStringList{u"setSyncEnabled(true)"_s, u"connect"_s, u"forcedSync"_s, u"setSyncMode(hybrid)"_s}
        << false;
    QTest::newRow("signed out, cloud, on") << false << SyncMode::cloud << true << QStringList{} << true;
    QTest::newRow("signed out, hybrid, on") << false << SyncMode::hybrid << true << QStringList{} << true;
    QTest::newRow("off, lan") << false << SyncMode::lan << false
                              << QStringList{u"setSyncEnabled(false)"_s, u"disconnect"_s} << false;
  }
  void toggleFollowsAccountAndMode() {
    QFETCH(bool, signedIn);
    QFETCH(SyncMode, mode);
    QFETCH(bool, value);
    QFETCH(QStringList, calls);
    QFETCH(bool, refused);
    ports_->authenticated = signedIn;
    ports_->mode = mode;
    // Starts from the opposite value so that the toggle is a real change and a refusal is visible:
    // with value true, a refused toggle must leave the state at false.
    ports_->syncEnabled = !value;
    auto controller = make();
    QSignalSpy toasts(controller.get(), &SyncSettingsController::toast);
    test::wait(controller->toggleSync(value));
    QCOMPARE(ports_->calls, calls);
    QCOMPARE(controller->state().syncEnabled, refused ? !value : value);
    if (refused) {
      QCOMPARE(toasts.count(), 1);
      QCOMPARE(toasts.first().at(1).toString(), u"Log in to enable sync"_s);
    }
  }

  // The poll stores the LAN status only when a value differs; names and order of peers count.
  void pollRebuildsOnlyOnChange() {
    // One of the two discovered peers is connected, matching the peer count of 1. Loading has
    // already stored this status, so the first poll finds no difference.
    ports_->lan = {
        true, 1, {peer(u"d1"_s, u"Laptop"_s), peer(u"d2"_s, u"Phone"_s)}, {{u"d1"_s, u"Laptop"_s}}};
    auto controller = make();
    QSignalSpy changed(controller.get(), &SyncSettingsController::changed);
    controller->pollLanStatus();
    QCOMPARE(changed.count(), 0);

    // The same two peers in swapped order count as a change, so the total goes from 0 to 1;
    // polling again with nothing new leaves it at 1.
    ports_->lan.discovered = {peer(u"d2"_s, u"Phone"_s), peer(u"d1"_s, u"Laptop"_s)};
    controller->pollLanStatus();
    QCOMPARE(changed.count(), 1);
    controller->pollLanStatus();
    QCOMPARE(changed.count(), 1);

    ports_->lan.connectedNames = {{u"d1"_s, u"Laptop (renamed)"_s}};
    controller->pollLanStatus();
    QCOMPARE(changed.count(), 2);
    ports_->lan.discovered[0].name = u"Phone 2"_s;
    controller->pollLanStatus();
    QCOMPARE(changed.count(), 3);
  }

  // Units round down and change at exact limits: 3599 s is 59 full minutes, 86340 s is 23 full
  // hours, and 86400 s becomes 1d. At seven days the text is a date: 4 May 2026 minus 7 days gives
  // 27.4.2026, without a leading zero. A time in the future reads as "Just now" rather than a
  // negative age.
  void relativeTimes_data() {
    QTest::addColumn<qint64>("elapsedSeconds");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("text");
    QTest::newRow("future") << qint64(-30) << false << "Just now";
    QTest::newRow("59 s") << qint64(59) << false << "Just now";
    QTest::newRow("60 s") << qint64(60) << false << "1 min ago";
    QTest::newRow("59 min 59 s") << qint64(3599) << false << "59 min ago";
    QTest::newRow("24 h") << qint64(86400) << false << "1d ago";
    QTest::newRow("23 h 59 min") << qint64(86340) << false << "23h ago";
    QTest::newRow("7 d") << qint64(7 * 86400) << false << "27.4.2026";
    QTest::newRow("60 s, russian") << qint64(60) << true << u"1 мин назад"_s;
    QTest::newRow("2 h, russian") << qint64(7200) << true << u"2 ч назад"_s;
    QTest::newRow("3 d, russian") << qint64(3 * 86400) << true << u"3 дн назад"_s;
  }
  void relativeTimes() {
    QFETCH(qint64, elapsedSeconds);
    QFETCH(bool, russian);
    QFETCH(QString, text);
    const DateTime now = DateTime::local(2026, 5, 4, 12, 0);
    const DateTime then = DateTime::fromMicrosecondsSinceEpoch(
        now.microsecondsSinceEpoch() - elapsedSeconds * 1'000'000, false);
    QCOMPARE(SyncSettingsController::formatDateTime(then, now, russian), text);
  }

  // A blank answer is trimmed to nothing and dropped before any write. A restart is stopLan
  // followed by setSyncMode with the same mode, and it is expected only in the row where sync is
  // on and the mode is lan; with sync off or in cloud mode the write is the only call.
  void deviceNameIsTrimmedAndRestartsLanOnlyWhenItRuns_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<SyncMode>("mode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("blank") << true << SyncMode::lan << "   " << QStringList{};
    QTest::newRow("lan, on") << true << SyncMode::lan << "  Desk  "
                             << QStringList{u"writeDeviceName(Desk)"_s, u"stopLan"_s, u"setSyncMode(lan)"_s};
    QTest::newRow("lan, off") << false << SyncMode::lan << "Desk" << QStringList{u"writeDeviceName(Desk)"_s};
    QTest::newRow("cloud, on") << true << SyncMode::cloud << "Desk"
                               << QStringList{u"writeDeviceName(Desk)"_s};
  }
  void deviceNameIsTrimmedAndRestartsLanOnlyWhenItRuns() {
    QFETCH(bool, enabled);
    QFETCH(SyncMode, mode);
    QFETCH(QString, answer);
    QFETCH(QStringList, calls);
    ports_->syncEnabled = enabled;
    ports_->mode = mode;
    auto controller = make();
    test::wait(controller->saveDeviceName(answer));
    QCOMPARE(ports_->calls, calls);
    QCOMPARE(controller->state().deviceName, calls.isEmpty() ? QString() : u"Desk"_s);
  }

  // A failed write ends the change before anything is shown or restarted.
  void aLockedStoreKeepsTheOldName() {
    ports_->syncEnabled = true;
    ports_->mode = SyncMode::lan;
    ports_->deviceName = u"Old"_s;
    auto controller = make();
    // Set after make, because a store locked during loading would keep "Old" from ever reaching
    // the state.
    ports_->storeUnavailable = true;
    test::wait(controller->saveDeviceName(u"New"_s));
    QCOMPARE(ports_->calls, QStringList{u"writeDeviceName(New)"_s});
    QCOMPARE(controller->state().deviceName, u"Old"_s);
  }

  // "Match" confirms the very code the dialog showed; a second tap while the flow is open does nothing.
  void pairingConfirmsTheShownCodeOnce() {
    ports_->lan.discovered = {peer(u"d1"_s, u"Laptop"_s)};
    // Keeps the first flow waiting inside startPairing while the second begins. It is set before
    // make, so loading is slowed as well.
    ports_->latency = std::chrono::milliseconds(20);
    auto controller = make();
    QSignalSpy shown(controller.get(), &SyncSettingsController::pairingCodeShown);
    QSignalSpy toasts(controller.get(), &SyncSettingsController::toast);
    // A QCoro task starts running at once, up to its first wait. The first call has therefore
    // already recorded startPairing when the second one begins and finds d1 busy.
    QCoro::Task<void> first = controller->pairWithPeer(u"d1"_s);
    QCoro::Task<void> second = controller->pairWithPeer(u"d1"_s);
    test::wait(std::move(first));
    test::wait(std::move(second));
    QCOMPARE(ports_->calls, QStringList{u"startPairing(d1)"_s});
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().at(1).toString(), u"Laptop"_s);
    QCOMPARE(shown.first().at(2).toString(), u"123456"_s);
    // Still open while the dialog shows: another tap is ignored.
    test::wait(controller->pairWithPeer(u"d1"_s));
    QCOMPARE(ports_->calls.size(), 1);

    // The flow stays open until this answer. Confirming makes the fake trust d1, which then leaves
    // availablePeers although the network still lists it in discovered.
    test::wait(controller->answerPairing(u"d1"_s, true));
    QVERIFY(ports_->confirmedWith == ports_->code);
    QCOMPARE(toasts.last().at(1).toString(), u"Device paired"_s);
    QVERIFY(controller->isTrusted(u"d1"_s));
    QVERIFY(controller->availablePeers().isEmpty());
    QVERIFY(!controller->isPairing(u"d1"_s));
  }

  // Names and ids come from whoever reaches the network: the dialog names the device readably, or says
  // it does not know it.
  void pairingDialogNamesTheDeviceReadably_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("shown");
    QTest::newRow("its name") << u"Laptop"_s << u"d1"_s << false << u"Laptop"_s;
    QTest::newRow("a name that draws nothing") << u"\u200B\u3164\U000E0041"_s << u"d1"_s << false << u"d1"_s;
    QTest::newRow("an id with marks that reorder") << QString() << u"d\u202E1\u2066"_s << false << u"d1"_s;
    QTest::newRow("nothing readable") << u"\u2060"_s << u"\u200B"_s << false << u"Unknown device"_s;
    QTest::newRow("nothing readable, in Russian")
        << u"\u2060"_s << u"\u200B"_s << true << u"Неизвестное устройство"_s;
  }
  void pairingDialogNamesTheDeviceReadably() {
    QFETCH(QString, name);
    QFETCH(QString, deviceId);
    QFETCH(bool, russian);
    QFETCH(QString, shown);
    ports_->lan.discovered = {peer(deviceId, name)};
    // Built directly because make always passes false for the language flag.
    SyncSettingsController controller(ports_,
                                      std::make_shared<test::TickingClock>(DateTime::utc(2026, 5, 4, 10, 0)),
                                      russian, std::chrono::hours(1));
    test::wait(controller.load());
    QSignalSpy dialogs(&controller, &SyncSettingsController::pairingCodeShown);
    test::wait(controller.pairWithPeer(deviceId));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.first().at(1).toString(), shown);
    QCOMPARE(SyncSettingsController::deviceTitle(name, deviceId, russian), shown);
  }

  void pairingFailuresAndRefusals() {
    ports_->lan.discovered = {peer(u"d1"_s, u"Laptop"_s)};
    auto controller = make();
    QSignalSpy toasts(controller.get(), &SyncSettingsController::toast);

    // Without a code no dialog opens, so no answer can come to end the flow. It has to close by
    // itself, or the next pairWithPeer for d1 would be ignored.
    ports_->code.reset();
    test::wait(controller->pairWithPeer(u"d1"_s));
    QCOMPARE(toasts.last().at(1).toString(), u"Failed to connect for pairing"_s);
    QVERIFY(!controller->isPairing(u"d1"_s));

    ports_->code = PairingCode{u"654321"_s, u"conn-2"_s, u"ef"_s};
    test::wait(controller->pairWithPeer(u"d1"_s));
    // A rejection closes the flow without calling confirmPairing. The check below must come before
    // the last step, which adds that very entry to the same list.
    test::wait(controller->answerPairing(u"d1"_s, false));
    QVERIFY(!ports_->calls.contains(u"confirmPairing(d1)"_s));
    QVERIFY(!controller->isPairing(u"d1"_s));

    // The session changed meanwhile: the service refuses the shown code.
    ports_->confirmAnswer = false;
    test::wait(controller->pairWithPeer(u"d1"_s));
    test::wait(controller->answerPairing(u"d1"_s, true));
    QCOMPARE(toasts.last().at(1).toString(), u"Failed to complete pairing"_s);
    QVERIFY(!controller->isTrusted(u"d1"_s));
  }

  // The screen going while the logout waits still switches the account; a screen going during a pairing
  // wait is not touched again.
  void flowsOutliveTheScreen() {
    ports_->lan.discovered = {peer(u"d1"_s, u"Laptop"_s)};
    auto controller = make();
    ports_->latency = std::chrono::milliseconds(30);
    // Both tasks run to their first wait here, so logout and startPairing are recorded before the
    // controller is destroyed. What follows the wait may use only what the coroutine itself keeps
    // alive, such as the ports, on which the logout flow then calls switchAccount.
    QCoro::Task<void> leaving = controller->logout();
    QCoro::Task<void> pairing = controller->pairWithPeer(u"d1"_s);
    controller.reset();
    // The test holds the ports too, so they outlive the controller; a notice left in place could
    // call into a destroyed object.
    QVERIFY(!ports_->syncStarted && !ports_->peerCountChanged);
    test::wait(std::move(leaving));
    test::wait(std::move(pairing));
    QCOMPARE(ports_->calls, (QStringList{u"logout"_s, u"startPairing(d1)"_s, u"switchAccount"_s}));
  }

  void noticesUpdateTheScreen() {
    auto controller = make();
    QSignalSpy toasts(controller.get(), &SyncSettingsController::toast);
    ports_->syncStarted();
    ports_->syncFailed(u"No internet connection"_s);
    ports_->syncCompleted();
    QCOMPARE(toasts.count(), 3);
    QCOMPARE(toasts.at(0).at(1).toString(), u"Sync started..."_s);
    QCOMPARE(toasts.at(1).at(1).toString(), u"No internet connection"_s);
    QCOMPARE(toasts.at(2).at(1).toString(), u"Sync completed"_s);
    // The fake's lastSyncAt answers 9:30 and the test clock is set to 10:00, both UTC, hence 30
    // minutes.
    QCOMPARE(controller->formatLastSync(), u"30 min ago"_s);

    ports_->lan = {true, 1, {peer(u"d1"_s, u"Laptop"_s)}, {{u"d1"_s, u"Laptop"_s}}};
    // Changing the fake's status tells the controller nothing until a notice fires. This one
    // refreshes the peer count and the connected names but leaves discovered empty; that list
    // follows only with peersChanged.
    ports_->peerCountChanged(1);
    QCOMPARE(controller->state().lan.peerCount, 1);
    QCOMPARE(controller->state().lan.connectedNames.size(), 1);
    QVERIFY(controller->state().lan.discovered.isEmpty());
    ports_->peersChanged();
    QCOMPARE(controller->state().lan.discovered.size(), 1);
  }
};

QTEST_MAIN(TestSyncSettingsController)
#include "tst_sync_settings_controller.moc"

/*
 * Runs pairing between real LAN services in one process and checks the codes, the messages and the
 * trusted devices that come out. A Screen joins a controller to one device's service and store and
 * spies on its signals. A test taps by starting pairWithPeer(), waits for the code to show and
 * ends the flow with answerPairing(). Devices are started and listed to each other first, since a
 * peer has to be discovered before it can be paired.
 */
#include "features/settings/sync/service_sync_settings_ports.h"
#include "features/settings/sync/sync_settings_controller.h"

#include "core/sync/lan/lan_device.h"

#include <QSignalSpy>
#include <QTest>

using namespace quelta;
using namespace quelta::test;
using namespace Qt::StringLiterals;

namespace {

// The sync settings screen of one device, over that device's real LAN service and secure store.
struct Screen {
  // Its guard goes to the ports as accountAlive. As the first member it is destroyed last, after
  // the controller.
  Lifetime account;
  std::unique_ptr<SyncSettingsController> controller;
  std::unique_ptr<QSignalSpy> codes;
  std::unique_ptr<QSignalSpy> toasts;

  // Keeps only a plain pointer to the service, so the device must outlive the Screen; the tests
  // declare the devices first.
  explicit Screen(LanDevice& device) {
    SyncSettingsServices services;
    services.lan = device.service.get();
    services.store = device.store;
    services.accountAlive = account.guard();
    controller = std::make_unique<SyncSettingsController>(
        std::make_shared<ServiceSyncSettingsPorts>(std::move(services)),
        std::make_shared<TickingClock>(DateTime::utc(2026, 1, 1)), false, std::chrono::milliseconds(50));
    codes = std::make_unique<QSignalSpy>(controller.get(), &SyncSettingsController::pairingCodeShown);
    toasts = std::make_unique<QSignalSpy>(controller.get(), &SyncSettingsController::toast);
  }
  // Argument 2 of the signal is the code. A code must already have been shown at index `i`.
  QString shownCode(int i = 0) const { return codes->at(i).at(2).toString(); }
  QStringList messages() const {
    QStringList all;
    for (const QList<QVariant>& toast : *toasts)
      all.append(toast.at(1).toString());
    return all;
  }
};

}  // namespace

// Two real LAN services on loopback, each with its screen: what the user compares and confirms.
class TestSyncSettingsPairing : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void bothScreensShowOneCodeAndASecondTapIsIgnored() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    a.lists(b);
    b.lists(a);
    Screen onA(a), onB(b);
    QTRY_COMPARE(onA.controller->availablePeers().size(), 1);

    // A QCoro task runs as soon as it is called, so the second tap arrives while the first is
    // still waiting on the network.
    QCoro::Task<void> first = onA.controller->pairWithPeer(b.id);
    QCoro::Task<void> second = onA.controller->pairWithPeer(b.id);
    QTRY_COMPARE(onA.codes->size(), 1);
    // QTRY_COMPARE returns at the first code; the extra time lets a wrongly started second one
    // show up.
    QTest::qWait(100);
    QCOMPARE(onA.codes->size(), 1);
    QCOMPARE(onA.messages().count(u"Connecting for pairing…"_s), 1);
    QCOMPARE(onA.codes->at(0).at(1).toString(), u"Desk device-b"_s);

    QTRY_COMPARE(onB.controller->availablePeers().size(), 1);
    // B shows a code only once its own user taps. The two codes must match, because that is what
    // the users compare.
    QCoro::Task<void> fromB = onB.controller->pairWithPeer(a.id);
    QTRY_COMPARE(onB.codes->size(), 1);
    QCOMPARE(onB.shownCode(), onA.shownCode());
    QCOMPARE(onA.shownCode().size(), 6);

    wait(onA.controller->answerPairing(b.id, true));
    QVERIFY(onA.messages().contains(u"Device paired"_s));
    QVERIFY(onA.controller->isTrusted(b.id));
    QVERIFY(onA.controller->availablePeers().isEmpty());
    // A tap after the flow ended starts a new one.
    QVERIFY(!onA.controller->isPairing(b.id));

    // "Don't match" on the other side trusts nothing there.
    wait(onB.controller->answerPairing(a.id, false));
    QVERIFY(!onB.controller->isTrusted(a.id));
    // Checks the store as well as the controller: A's consent alone must leave nothing behind on
    // B.
    QVERIFY(wait(b.trusted.all()).isEmpty());
  }

  void aSessionReplacedAfterTheCodeWasShownIsRefused() {
    // The impostor shares b's id but is a separate device, so the id alone cannot tell them apart.
    LanDevice a(u"device-a"_s), b(u"device-b"_s), impostor(u"device-b"_s);
    a.start();
    b.start();
    impostor.start();
    a.lists(b);
    Screen onA(a);
    QCoro::Task<void> tapping = onA.controller->pairWithPeer(b.id);
    QTRY_COMPARE(onA.codes->size(), 1);

    // b goes; another host claims its id while the dialog still shows b's code.
    wait(b.service->stop());
    QTest::qWait(200);
    impostor.lists(a);
    // Now the session a holds under b's id leads to the impostor, while the screen still shows the
    // code agreed with b.
    QVERIFY(wait(impostor.service->startPairing(a.id)));
    QVERIFY(wait(a.service->startPairing(b.id)));

    wait(onA.controller->answerPairing(b.id, true));
    QVERIFY(onA.messages().contains(u"Failed to complete pairing"_s));
    QVERIFY(!onA.messages().contains(u"Device paired"_s));
    QVERIFY(wait(a.trusted.all()).isEmpty());
    // The refused session must not count as a connected peer either.
    QCOMPARE(a.service->peerCount(), 0);
  }
};

QTEST_GUILESS_MAIN(TestSyncSettingsPairing)
#include "tst_sync_settings_pairing.moc"

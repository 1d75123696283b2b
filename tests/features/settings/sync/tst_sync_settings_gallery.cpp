/*
 * Renders the sync settings page in a real window over scripted ports, drives it with mouse and
 * keyboard, and saves screenshots of what results. The QML page asks GalleryModels for its view
 * model, which wraps a controller built on ShownPorts; GalleryModels keeps a pointer to it, so the
 * tests can compare the screen with the controller's state. One window and one set of ports serve
 * all the tests, so each test sets the theme and clicks the mode tile it needs instead of relying
 * on what ran before.
 */
#include "features/settings/sync/sync_settings_view_model.h"

#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"
#include "support/ticking_clock.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

// A statically linked QML module has to be referenced like this; otherwise the linker may drop the
// plugin and the page's import would not resolve.
Q_IMPORT_QML_PLUGIN(Quelta_SyncSettingsPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// A word joiner and a zero-width space: the string has two characters, so it is not empty, yet it
// draws nothing. Object names built from it can still be found, because the lookup compares
// characters.
const QString kBlankId = u"\u2060\u200B"_s;

// A signed-in account with LAN sync running: two paired devices (one online) and two to pair, one of them
// announcing a name and an id that draw nothing.
class ShownPorts final : public SyncSettingsPorts {
 public:
  // The only state these ports change: setSyncMode() writes it and syncMode() reads it back, so a
  // click on a tile has a lasting effect across tests.
  SyncMode mode = SyncMode::hybrid;
  QCoro::Task<bool> isAuthenticated() override { co_return true; }
  QCoro::Task<std::optional<QVariantMap>> profile() override {
    co_return QVariantMap{{u"name"_s, u"ada lovelace"_s}, {u"email"_s, u"ada@example.org"_s}};
  }
  QCoro::Task<void> logout() override { co_return; }
  void switchAccount() override {}
  bool isSyncEnabled() const override { return true; }
  QCoro::Task<void> setSyncEnabled(bool) override { co_return; }
  SyncMode syncMode() const override { return mode; }
  QCoro::Task<void> setSyncMode(SyncMode next) override {
    mode = next;
    co_return;
  }
  void startForcedSync() override {}
  // Five minutes before the 12:00 that GalleryModels::make() gives its clock, so the pictures do
  // not depend on the day of the run.
  std::optional<DateTime> lastSyncAt() const override { return DateTime::utc(2026, 1, 1, 11, 55); }
  // The callbacks are dropped, so these ports never announce a sync by themselves.
  void setSyncNotices(std::function<void()>, std::function<void()>,
                      std::function<void(const QString&)>) override {}
  void connectRealtime() override {}
  void disconnectRealtime() override {}
  bool isRealtimeConnected() const override { return true; }
  // "dev-l" is both discovered and connected, and trustedDevices() lists it too, so the page has
  // to leave it out of the devices on offer. "dev-k" and the blank one are not trusted and remain.
  LanStatus lanStatus() const override {
    LanStatus status;
    status.running = true;
    status.peerCount = 1;
    status.discovered = {DiscoveredPeer{u"Desk laptop"_s, u"dev-l"_s, u"127.0.0.1"_s, 1},
                         DiscoveredPeer{u"Kitchen tablet"_s, u"dev-k"_s, u"127.0.0.1"_s, 2},
                         DiscoveredPeer{u"\u200B\u3164"_s, kBlankId, u"127.0.0.1"_s, 3}};
    status.connectedNames = {{u"dev-l"_s, u"Desk laptop"_s}};
    return status;
  }
  // The same code comes back at once for whichever peer is asked for, so the dialog opens without
  // any network.
  QCoro::Task<std::optional<PairingCode>> startPairing(QString) override {
    co_return PairingCode{u"482913"_s, u"c1"_s, u"ab"_s};
  }
  QCoro::Task<bool> confirmPairing(QString, PairingCode) override { co_return true; }
  QCoro::Task<void> revokeDevice(QString) override { co_return; }
  // "dev-p" has no name and is not among the discovered devices: it is the offline one, and it
  // exercises the fallback to the id.
  QCoro::Task<QList<TrustedDevice>> trustedDevices() override {
    co_return QList<TrustedDevice>{{u"dev-l"_s, u"Desk laptop"_s, u"k"_s, std::nullopt},
                                   {u"dev-p"_s, QString(), u"k"_s, std::nullopt}};
  }
  QCoro::Task<void> stopLan() override { co_return; }
  void setLanNotices(std::function<void(int)>, std::function<void()>) override {}
  QCoro::Task<std::optional<QString>> readDeviceName() override { co_return u"Studio desktop"_s; }
  QCoro::Task<void> writeDeviceName(QString) override { co_return; }
};

// Finds an item by object name among the visual descendants (delegates and popups have no object parent
// to search through).
QQuickItem* findItem(QQuickItem* from, const QString& name) {
  // Depth first, the starting item included, and the first match wins. Hidden items match as well,
  // so finding one does not prove that it is shown.
  if (!from)
    return nullptr;
  if (from->objectName() == name)
    return from;
  for (QQuickItem* child : from->childItems())
    if (QQuickItem* found = findItem(child, name))
      return found;
  return nullptr;
}

}  // namespace

// Makes the page's view model; QML calls make(owner).
class GalleryModels : public QObject {
  Q_OBJECT
 public:
  std::shared_ptr<ShownPorts> ports = std::make_shared<ShownPorts>();
  // Becomes null by itself when the view model is destroyed, so the tests never follow a dangling
  // pointer.
  QPointer<SyncSettingsViewModel> last;
  Q_INVOKABLE QObject* make(QObject* owner) {
    auto controller = std::make_unique<SyncSettingsController>(
        ports, std::make_shared<test::TickingClock>(DateTime::utc(2026, 1, 1, 12)), false);
    last = new SyncSettingsViewModel(std::move(controller), owner);
    // An object returned from an invokable method can fall to the QML garbage collector; C++
    // ownership rules that out while the tests still use it.
    QQmlEngine::setObjectOwnership(last, QQmlEngine::CppOwnership);
    return last;
  }
};

// Pictures of the sync settings page in each mode and of the pairing dialog, in light and dark.
class TestSyncSettingsGallery : public QObject {
  Q_OBJECT

  QQuickItem* find(const QString& name) { return findItem(window_.view().contentItem(), name); }

 private Q_SLOTS:
  void initTestCase() {
    // Has to come before show(), which loads the QML that imports this singleton.
    qmlRegisterSingletonInstance("SyncGallery", 1, 0, "GalleryModels", &models_);
    const QString failure = window_.show(QStringLiteral(SYNC_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The account arrives through the ports' tasks, after the page has loaded, so it is polled
    // for. `last` is tested first because it is null until the page calls make().
    QTRY_VERIFY(models_.last && models_.last->showAccount());
  }

  // Three modes in two themes give six rows. Light and dark of one mode follow each other, so the
  // dark row clicks a tile that is already selected and must leave the mode as it is.
  void pages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ThemeController::Mode>("theme");
    QTest::addColumn<QString>("mode");
    for (const QString& mode : {u"cloud"_s, u"lan"_s, u"hybrid"_s}) {
      QTest::addRow("light %s", qPrintable(mode))
          << u"light-"_s + mode << ThemeController::Mode::Light << mode;
      QTest::addRow("dark %s", qPrintable(mode)) << u"dark-"_s + mode << ThemeController::Mode::Dark << mode;
    }
  }
  void pages() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, theme);
    QFETCH(QString, mode);
    window_.setTheme(theme, ThemeController::Variant::Black);
    // A real click on the mode's tile.
    QQuickItem* tile = find(u"modeTile_"_s + mode);
    QVERIFY(tile);
    // mouseClick() wants window coordinates, so the point 40,20 inside the tile is mapped to the
    // scene first. The tile must lie within the window for the click to reach it.
    QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, tile->mapToScene(QPointF(40, 20)).toPoint());
    QTRY_COMPARE(models_.last->mode(), mode);
    // Hybrid shows both sections, cloud hides the LAN one and lan hides the cloud one.
    QTRY_COMPARE(find(u"lanSection"_s)->isVisible(), mode != u"cloud"_s);
    QCOMPARE(find(u"cloudSection"_s)->isVisible(), mode != u"lan"_s);
    if (mode != u"cloud"_s) {
      // A paired device stored without a name is listed under its id; the paired one is not offered again.
      QVERIFY(find(u"pairedRow_dev-p"_s));
      QVERIFY(find(u"availableRow_dev-k"_s));
      QVERIFY(!find(u"availableRow_dev-l"_s));
      QCOMPARE(find(u"availableRow_"_s + kBlankId)->property("title").toString(), u"Unknown device"_s);
    }
    // Keeps the event loop running for a while, so that pending layout and drawing can finish
    // before the window is grabbed.
    QTest::qWait(250);
    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"sync-settings-"_s + name));
  }

  // The helper's rows have to supply the columns "name" and "mode", since QFETCH finds a column by
  // the variable's name.
  void pairingDialog_data() { test::addLightAndDarkRows(); }
  void pairingDialog() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    window_.setTheme(mode, ThemeController::Variant::Black);
    // Nearby devices are listed only when the mode includes LAN, and an earlier row may have left
    // the page in another mode.
    QQuickItem* tile = find(u"modeTile_hybrid"_s);
    QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, tile->mapToScene(QPointF(40, 20)).toPoint());
    QTRY_VERIFY(find(u"availableRow_dev-k"_s));
    QQuickItem* row = find(u"availableRow_dev-k"_s);
    QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, row->mapToScene(QPointF(60, 20)).toPoint());
    QTRY_VERIFY(models_.last->controller().isPairing(u"dev-k"_s));
    QTest::qWait(400);
    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"sync-pairing-dialog-"_s + name));
    // Escape answers "Don't match": the flow ends and the device stays available.
    QTest::keyClick(&window_.view(), Qt::Key_Escape);
    QTRY_VERIFY(!models_.last->controller().isPairing(u"dev-k"_s));
  }

  // A device whose name and id draw nothing is offered, and compared, as an unknown device.
  void aDeviceWithNothingReadableIsCalledUnknown() {
    window_.setTheme(ThemeController::Mode::Light, ThemeController::Variant::Black);
    QQuickItem* tile = find(u"modeTile_lan"_s);
    QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, tile->mapToScene(QPointF(40, 20)).toPoint());
    QTRY_VERIFY(find(u"availableRow_"_s + kBlankId));
    QQuickItem* row = find(u"availableRow_"_s + kBlankId);
    // A spy records only what is emitted after it is built, so it has to exist before the click.
    QSignalSpy shown(&models_.last->controller(), &SyncSettingsController::pairingCodeShown);
    QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, row->mapToScene(QPointF(60, 20)).toPoint());
    QTRY_COMPARE(shown.count(), 1);
    // Argument 1 is the peer's name. The announced one is not an empty string, so a plain check
    // for emptiness would not lead to this text.
    QCOMPARE(shown.first().at(1).toString(), u"Unknown device"_s);
    QTest::qWait(400);
    QVERIFY(test::saveScreenshot(window_.view().grabWindow(), QStringLiteral(SCREENSHOT_DIR),
                                 u"sync-pairing-dialog-unknown-device"_s));
    QTest::keyClick(&window_.view(), Qt::Key_Escape);
    QTRY_VERIFY(!models_.last->controller().isPairing(kBlankId));
  }

  void cleanupTestCase() { window_.close(); }

 private:
  // Declared before window_ and so destroyed after it: the page in the window uses this object
  // through the registered singleton.
  GalleryModels models_;
  test::ThemedWindow window_;
};

QTEST_MAIN(TestSyncSettingsGallery)
#include "tst_sync_settings_gallery.moc"

#include "app/bootstrap/app_bootstrap.h"
#include "app/bootstrap/app_shell.h"
#include "app/di/sync_wiring.h"
#include "app/router/app_router.h"
#include "app/router/resolved_entity.h"
#include "app/shell/desktop_session_store.h"
#include "app_test_environment.h"
#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/database/app_database.h"
#include "core/database/database_files.h"
#include "core/services/first_run/first_run_service.h"
#include "core/storage/key_value_store.h"
#include "core/sync/cloud/sync_coordinator.h"
#include "core/workspaces/workspace_bootstrap.h"
#include "features/activities/data/activities_repository.h"
#include "features/activities/notifications/desktop_notification_service.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/detail_host/activity_detail_host.h"
#include "features/activities/state/activities_bloc.h"
#include "features/settings/settings_bloc.h"
#include "support/cloud_test_server.h"
#include "support/wait.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

#if defined(__SANITIZE_ADDRESS__)
// Freed memory is overwritten, so an object read after it is gone fails loudly also where the read
// happens inside a library built without the sanitizer.
extern "C" const char* __asan_default_options() {
  return "max_free_fill_size=4096:free_fill_byte=1";
}
#endif

namespace {

QStringList& logLines() {
  static QStringList lines;
  return lines;
}

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  logLines() << message;
}

bool logged(const QString& text) {
  for (const QString& line : logLines()) {
    if (line.contains(text))
      return true;
  }
  return false;
}

QCoro::Task<void> writeSecret(const QString& key, const QString& value) {
  SecureKeyValueStore store(test::testKeyringName());
  auto writing = store.write(key, value);
  co_await writing;
}

// Fails once the gate opens; `started` tells the test that the switch is under way.
QCoro::Task<void> failWhenOpened(QFuture<void> gate, std::shared_ptr<bool> started) {
  *started = true;
  co_await gate;
  throw std::runtime_error("the switch broke");
}

// Notes that the switch ran.
QCoro::Task<void> noteRun(std::shared_ptr<bool> ran) {
  *ran = true;
  co_return;
}

// Opens once the test says so; what waits on it goes on inside the emit.
class Gate final : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void opened();
};

}  // namespace

// The start sequence, the account's services and the account switch against a temporary home, the
// real keyring and real database files.
class TestAccountScope : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  std::shared_ptr<test::Journal> journal_;

  AccountEnvironment environment(std::shared_ptr<int> failUserIdReads = std::make_shared<int>(0)) {
    return test::testEnvironment(home_->path(), journal_, std::move(failUserIdReads));
  }

 private Q_SLOTS:
  void initTestCase() { qInstallMessageHandler(captureLog); }

  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    journal_ = std::make_shared<test::Journal>();
    logLines().clear();
  }

  void theStartRunsItsStepsInOrder() {
    AppBootstrap bootstrap(environment());
    test::wait(bootstrap.run());
    AccountServices* services = bootstrap.services();
    QVERIFY(services);
    QVERIFY(!services->userId());
    const QStringList built = services->built();
    QCOMPARE(built.mid(0, 5), (QStringList{u"KeyValueStore"_s, u"FirstRunService"_s, u"AppDatabase"_s,
                                           u"ActiveWorkspace"_s, u"DesktopSessionStore"_s}));
    // Each account step builds what it needs when it runs.
    QVERIFY(built.indexOf(u"WorkspaceBootstrap"_s) < built.indexOf(u"ThemeCubit"_s));
    QVERIFY(built.indexOf(u"ThemeCubit"_s) < built.indexOf(u"NotificationService"_s));
    QVERIFY(built.indexOf(u"NotificationService"_s) < built.indexOf(u"SyncCoordinator"_s));
    QCOMPARE(journal_->entries.mid(0, 2), (QStringList{u"sync init"_s, u"window init"_s}));
    // The activities the first frame shows are read by the start itself, before any view asks for them,
    // and so are the settings the shell waits for before it makes its pages, read ahead of them on the
    // one connection.
    QVERIFY(built.contains(u"SettingsBloc"_s));
    QTRY_VERIFY(std::holds_alternative<ActivitiesLoaded>(services->activitiesBloc().state()));
    QVERIFY(std::holds_alternative<SettingsLoaded>(services->settingsBloc().state()));
    test::wait(bootstrap.waitForBackgroundSteps());
    // Without an account the reconcile has nothing to wait for, and the cloud gate opens.
    QVERIFY(journal_->entries.contains(u"sync scope ready"_s));
    QVERIFY(QFile::exists(QDir(environment().databaseDirectory).filePath(u"quelta_guest.sqlite"_s)));
    QVERIFY(!logged(u"Failed to"_s));
    // Nothing that no step asked for was built.
    for (const QString& name :
         {u"LanSyncService"_s, u"WebSocketService"_s, u"BackupService"_s, u"AppRouter"_s})
      QVERIFY2(!built.contains(name), qPrintable(name));
    test::wait(bootstrap.shutdown());
  }

  void aFailingStepIsLoggedAndTheStartGoesOn_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("nextStep");
    QTest::newRow("sync") << u"sync init"_s << u"Failed to initialize sync"_s << u"window init"_s;
    QTest::newRow("desktop window") << u"window init"_s << u"Failed to initialize desktop window"_s
                                    << QString();
  }
  void aFailingStepIsLoggedAndTheStartGoesOn() {
    QFETCH(QString, failing);
    QFETCH(QString, warning);
    QFETCH(QString, nextStep);
    journal_->failing << failing;
    AppBootstrap bootstrap(environment());
    test::wait(bootstrap.run());
    QVERIFY(logged(warning));
    if (!nextStep.isEmpty())
      QVERIFY(journal_->entries.contains(nextStep));
    test::wait(bootstrap.shutdown());
  }

  // The first plan of reminders waits for the account's content, so its reads of every activity do not
  // hold the content's back; it still comes when no content is shown in time; an account switched away
  // while it waits plans nothing.
  void remindersArePlannedAfterTheContent() {
    AppBootstrap bootstrap(environment(),
                           BootstrapTimings{std::chrono::seconds(30), std::chrono::milliseconds(300)});
    test::wait(bootstrap.run());
    auto first = bootstrap.services()->notificationService();
    QTest::qWait(50);
    QCOMPARE(first->runsStarted(), 0);
    bootstrap.services()->markContentShown();
    QTRY_COMPARE(first->runsStarted(), 1);

    test::wait(bootstrap.switchAccount());
    auto second = bootstrap.services()->notificationService();
    QVERIFY(second != first);
    QTRY_COMPARE_WITH_TIMEOUT(second->runsStarted(), 1, 3000);

    test::wait(bootstrap.switchAccount());
    auto third = bootstrap.services()->notificationService();
    test::wait(bootstrap.switchAccount());
    QTest::qWait(500);
    QCOMPARE(third->runsStarted(), 0);
    QCOMPARE(first->runsStarted(), 1);
    QCOMPARE(second->runsStarted(), 1);
    test::wait(bootstrap.shutdown());
  }

  void aFailingNotificationStepIsLoggedAndSyncStillRuns() {
    AccountEnvironment failing = environment();
    failing.makeNotifier = []() -> std::unique_ptr<DesktopNotifier> {
      throw std::runtime_error("no notification server");
    };
    AppBootstrap bootstrap(std::move(failing));
    test::wait(bootstrap.run());
    QVERIFY(logged(u"Failed to initialize notifications"_s));
    QVERIFY(journal_->entries.contains(u"sync init"_s));
    QVERIFY(!bootstrap.services()->isBuilt(u"NotificationService"_s));
    // Disposal does not build it to dispose it.
    test::wait(bootstrap.shutdown());
    QVERIFY(!logged(u"Failed to dispose"_s));
  }

  // The switch disposes in order, skips what was never built, goes on past a failing step, and wires
  // the account the keyring names now.
  void aSwitchDisposesInOrderAndRebuilds() {
    AppBootstrap bootstrap(environment());
    test::wait(bootstrap.run());
    AccountServices* old = bootstrap.services();
    old->webSocketService();
    old->lanSync();
    journal_->failing << u"lan stop"_s;
    const LifetimeGuard oldScope = old->guard();
    const LifetimeGuard oldDatabase = old->database().guard();
    journal_->entries.clear();

    test::wait(writeSecret(KeyValueKeys::userId, u"user-1"_s));
    test::wait(bootstrap.switchAccount());

    journal_->entries.removeAll(u"sync scope ready"_s);
    QCOMPARE(journal_->entries, (QStringList{u"window dispose"_s, u"sync dispose"_s, u"lan stop"_s,
                                             u"sync init"_s, u"window reattach"_s}));
    QVERIFY(logged(u"Failed to dispose LAN sync; continuing"_s));
    QVERIFY(!oldScope);
    QVERIFY(!oldDatabase);
    AccountServices* fresh = bootstrap.services();
    QCOMPARE(fresh->userId(), std::optional<QString>(u"user-1"_s));
    QVERIFY(
        fresh->database().path().endsWith(DatabaseFiles::databaseNameForAccount(u"user-1"_s) + u".sqlite"_s));
    QVERIFY(!fresh->isBuilt(u"LanSyncService"_s));
    test::wait(bootstrap.shutdown());
  }

  // A save still waiting when the account switches (a page's autosave delay, an open panel) is written
  // into the old account's database before it closes, as at quit.
  void aSwitchWritesPendingSavesBeforeTheAccountCloses() {
    AppBootstrap bootstrap(environment());
    test::wait(bootstrap.run());
    AccountServices* old = bootstrap.services();
    const LifetimeGuard oldDatabase = old->database().guard();
    bool storedWhileOpen = false;
    PendingSaves::Registration saver = old->pendingSaves().onFlush([&, saves = &old->pendingSaves()] {
      auto writing = std::make_shared<PendingSaves::Hold>(saves->hold());
      QTimer::singleShot(20, [&, writing] {
        storedWhileOpen = bool(oldDatabase);
        journal_->note(u"page saved"_s);
      });
    });
    journal_->entries.clear();

    test::wait(bootstrap.switchAccount());

    QVERIFY(storedWhileOpen);
    QVERIFY(journal_->entries.indexOf(u"page saved"_s) >= 0);
    QVERIFY(journal_->entries.indexOf(u"page saved"_s) < journal_->entries.indexOf(u"window dispose"_s));
    test::wait(bootstrap.shutdown());
  }

  // Work of the old account that is still waiting when the switch runs stops at its next await: a
  // navigation, a record being resolved for a page, a pending placement save. Run under ASan.
  void nothingOfTheOldScopeTouchesTheNewOne() {
    AppBootstrap bootstrap(environment());
    test::wait(bootstrap.run());
    AccountServices* old = bootstrap.services();
    test::wait(old->authService()->setGuestMode());
    AppRouter* oldRouter = old->router();
    QCoro::Task<bool> navigating = oldRouter->navigate(u"/settings"_s);
    ResolvedEntity entity;
    entity.setRouter(oldRouter);
    entity.setKind(u"tag"_s);
    entity.setEntityId(u"t-1"_s);
    // A save scheduled by the old account checks its scope and writes only while the account is open.
    int written = 0;
    QTimer save;
    save.setSingleShot(true);
    QObject::connect(&save, &QTimer::timeout, [guard = old->guard(), old, &written] {
      if (guard) {
        QCoro::Task<Result<void>> writing = old->database().setMeta(u"desktop_window"_s, u"{}"_s);
        ++written;
      }
    });
    save.start(0);

    test::wait(bootstrap.switchAccount());
    QVERIFY(!test::wait(std::move(navigating)));
    QCOMPARE(written, 0);
    // A page of the old account lost its router with the account: a retry reaches nothing.
    QVERIFY(entity.router() == nullptr);
    const ResolvedEntity::Status before = entity.status();
    entity.retry();
    QCOMPARE(entity.status(), before);
    // The new account's database never saw the old account's save.
    const auto stored = test::wait(bootstrap.services()->database().getMeta(u"desktop_window"_s));
    QVERIFY(stored && !stored->has_value());
    test::wait(bootstrap.shutdown());
  }

  // The activity panel's leave prompt stays open over the window after the panel went, and its form's
  // state holder stays open for it; a log-out finishing meanwhile takes the account's activities with it.
  // The answer that comes after the switch writes nothing and reaches nothing of the old account. Run
  // under ASan.
  void aLeavePromptAnsweredAfterTheSwitchWritesNothing() {
    AppBootstrap bootstrap(environment());
    test::wait(bootstrap.run());
    AccountServices* old = bootstrap.services();
    Activity series;
    series.id = u"run"_s;
    series.title = u"Run"_s;
    series.periodicity = ActivityPeriodicity::daily;
    series.dueDate = CalendarDate(2026, 1, 1);
    series.createdAt = DateTime::local(2026, 1, 1);

    auto feed = std::make_unique<ActivitiesFeed>(old->activitiesBloc());
    auto host = std::make_unique<ActivityDetailHost>();
    host->setFeed(feed.get());
    host->setActivity(ActivityValue(series));
    host->setInitialDueDate(QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    host->setAutoSave(true);
    Gate answer;
    int asked = 0;
    host->setLeavePrompt([&]() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
      ++asked;
      auto opened = qCoro(&answer, &Gate::opened);
      co_await opened;
      co_return ActivitySeriesEditChoice::thisOnly;
    });
    host->start();
    TextEditingValue typed;
    typed.text = u"Run far"_s;
    host->titleController()->setValue(typed);
    host->routeLeaving();
    QCOMPARE(asked, 1);
    // The panel and its view go; the prompt stays.
    host.reset();
    feed.reset();

    test::wait(writeSecret(KeyValueKeys::userId, u"user-1"_s));
    test::wait(bootstrap.switchAccount());
    Q_EMIT answer.opened();
    const auto rows = test::wait(bootstrap.services()->activitiesRepository()->getExceptions());
    QVERIFY(rows && rows->isEmpty());
    test::wait(bootstrap.shutdown());
  }

  void twoQuickSwitchesRunOnce() {
    AppBootstrap bootstrap(environment());
    AppShell shell(bootstrap);
    QVERIFY(test::wait(shell.start()));
    journal_->entries.clear();
    QCoro::Task<void> first = shell.runSwitch([&bootstrap] { return bootstrap.switchAccount(); });
    QCoro::Task<void> second = shell.runSwitch([&bootstrap] { return bootstrap.switchAccount(); });
    QCOMPARE(shell.phase(), AppShell::Phase::Switching);
    test::wait(std::move(second));
    test::wait(std::move(first));
    QCOMPARE(journal_->entries.count(u"sync init"_s), 1);
    QCOMPARE(shell.phase(), AppShell::Phase::Ready);
    QCOMPARE(shell.generation(), 2);
    test::wait(bootstrap.shutdown());
  }

  // The shell's switch writes the pending saves while the account's views still stand (they hold the open
  // panel's "write now"). The window closing meanwhile stops the switch there, the account left open.
  void theShellSettlesPendingSavesBeforeTheViewsGo() {
    AppBootstrap bootstrap(environment());
    auto shell = std::make_unique<AppShell>(bootstrap);
    QVERIFY(test::wait(shell->start()));
    AccountServices* old = bootstrap.services();
    auto writing = std::make_shared<std::optional<PendingSaves::Hold>>();
    PendingSaves::Registration saver = old->pendingSaves().onFlush(
        [writing, saves = &old->pendingSaves()] { writing->emplace(saves->hold()); });
    auto ran = std::make_shared<bool>(false);
    QCoro::Task<void> switching = shell->runSwitch([ran] { return noteRun(ran); });
    QVERIFY(writing->has_value());
    QCOMPARE(shell->phase(), AppShell::Phase::Ready);
    shell.reset();
    writing->reset();
    test::wait(std::move(switching));
    QVERIFY(!*ran);
    QCOMPARE(bootstrap.services(), old);
    test::wait(bootstrap.shutdown());
  }

  // A switch into an account whose data cannot be opened fails; "Log out" still reaches guest use.
  void aFailedSwitchCanLogOutToGuest() {
    auto failReads = std::make_shared<int>(0);
    AppBootstrap bootstrap(environment(failReads));
    AppShell shell(bootstrap);
    QVERIFY(test::wait(shell.start()));
    test::wait(writeSecret(KeyValueKeys::userId, u"user-2"_s));
    *failReads = 1;
    test::wait(shell.runSwitch([&bootstrap] { return bootstrap.switchAccount(); }));
    QCOMPARE(shell.phase(), AppShell::Phase::SwitchFailed);
    QVERIFY(logged(u"Account switch failed"_s));
    QVERIFY(shell.router() == nullptr);

    test::wait(shell.runSwitch([&bootstrap] { return bootstrap.signOutToGuest(); }));
    QCOMPARE(shell.phase(), AppShell::Phase::Ready);
    QVERIFY(!bootstrap.services()->userId());
    QVERIFY(bootstrap.services()->database().path().endsWith(u"quelta_guest.sqlite"_s));
    test::wait(bootstrap.shutdown());
  }

  // The window closes while a switch waits; the switch fails afterwards and must not reach the shell.
  void aSwitchFailingAfterTheShellClosedLeavesItAlone() {
    AppBootstrap bootstrap(environment());
    auto shell = std::make_unique<AppShell>(bootstrap);
    QPromise<void> gate;
    gate.start();
    auto started = std::make_shared<bool>(false);
    QCoro::Task<void> switching =
        shell->runSwitch([future = gate.future(), started] { return failWhenOpened(future, started); });
    QTRY_VERIFY(*started);
    shell.reset();
    gate.finish();
    test::wait(std::move(switching));
    QVERIFY(logged(u"Account switch failed"_s));
  }

  // A signed-in account whose workspace is still provisional: the cloud gate opens when the reconcile
  // has taken longer than the limit, and the reconcile itself still ends later.
  void aSlowReconcileReleasesTheGateAtTheLimit() {
    test::CloudTestServer server;
    AccountEnvironment cloud = environment();
    cloud.origin = CloudOrigin::parse(server.origin());
    AppBootstrap bootstrap(cloud, BootstrapTimings{std::chrono::milliseconds(100)});
    test::wait(bootstrap.run());
    {
      auto auth = std::make_shared<AuthService>(cloud.makeKeyValueStore());
      ApiClient api(auth, cloud.origin);
      auth->attachHttpClient(api.client());
      test::wait(auth->registerAccount(u"slow@example.test"_s, u"Slow"_s, u"a long enough password"_s));
    }
    server.delay(test::CloudTestServer::api(u"/workspaces"_s), 1500);
    journal_->entries.clear();
    test::wait(bootstrap.switchAccount());
    AccountServices* services = bootstrap.services();
    QVERIFY(services->userId());
    QTRY_VERIFY(journal_->entries.contains(u"sync scope ready"_s));
    QVERIFY(!services->workspaceBootstrap().confirmed());
    QVERIFY(logged(u"Workspace reconcile still running after 30s; releasing the cloud gate without it"_s));
    QTRY_VERIFY_WITH_TIMEOUT(services->workspaceBootstrap().confirmed(), 10000);
    test::wait(bootstrap.shutdown());
  }

  // The app's own sync wiring: start-up builds the coordinator over the account's services and LAN sync
  // beside it, the coordinator (in the LAN mode) starts LAN sync, and disposal stops both.
  void theStandardWiringStartsAndStopsCloudAndLanSync() {
    SyncWiring wiring;
    wiring.lanStartDelay = std::chrono::milliseconds(20);
    wiring.discovery.interfaceName = u"lo"_s;
    wiring.discovery.multicastTtl = 0;
    wiring.lan.transport.listenAddress = QHostAddress(QHostAddress::LocalHost);
    wiring.lan.browseDelay = std::chrono::milliseconds(10);
    wiring.lan.firstDialDelay = std::chrono::milliseconds(20);
    AccountEnvironment standard = environment();
    standard.makeSyncCoordinator = [wiring](AccountServices& services) {
      return makeAccountCloudSync(services, wiring);
    };
    standard.makeLanSync = [wiring](AccountServices& services) {
      return makeAccountLanSync(services, wiring);
    };
    AppBootstrap bootstrap(standard);
    test::wait(bootstrap.run());
    // Set after the first start, whose fresh-install purge empties the store; the switch reads it.
    test::wait(writeSecret(u"sync_mode"_s, u"lan"_s));
    test::wait(bootstrap.switchAccount());
    AccountServices* services = bootstrap.services();
    SyncCoordinator* coordinator = services->cloudSyncCoordinator();
    QVERIFY(coordinator);
    QCOMPARE(coordinator->syncMode(), SyncMode::lan);
    QVERIFY(services->isBuilt(u"LanSyncService"_s));
    std::shared_ptr<sync::LanSyncControl> lan = services->lanSync();
    QTRY_VERIFY(lan->isRunning());
    test::wait(bootstrap.waitForBackgroundSteps());
    test::wait(services->dispose());
    QVERIFY(!lan->isRunning());
    // The start's own waits run out and see the stop, so nothing of the run is left suspended.
    QTest::qWait(100);
    QVERIFY(!logged(u"Failed to"_s));
    lan.reset();
    test::wait(writeSecret(u"sync_mode"_s, u"cloud"_s));
    test::wait(bootstrap.shutdown());
  }

  void developerModeOutlivesAnAccountSwitch() {
    AppBootstrap bootstrap(environment());
    test::wait(bootstrap.run());
    test::wait(bootstrap.services()->developerMode().setEnabled(true));
    test::wait(bootstrap.switchAccount());
    QVERIFY(test::wait(bootstrap.services()->developerMode().isEnabled()));
    test::wait(bootstrap.shutdown());
  }

  // The next start of the app reads back the tabs and the window's place before the shell asks for them.
  void theDesktopSessionSurvivesARestart() {
    TabSession tabs;
    tabs.tabs = {TabSessionEntry{u"activities"_s, {}},
                 TabSessionEntry{u"knowledge"_s, {OpenRecord{u"knowledgeEditor"_s, u"1718000000000"_s}}}};
    tabs.activeIndex = 1;
    WindowPlacement placement;
    placement.x = 40;
    placement.y = 60;
    placement.width = 900;
    placement.height = 700;
    {
      AppBootstrap first(environment());
      test::wait(first.run());
      DesktopSessionStore& store = first.services()->desktopSessionStore();
      QVERIFY(!store.tabSession());
      QVERIFY(test::wait(store.saveTabSession(tabs)));
      QVERIFY(test::wait(store.saveWindowPlacement(placement)));
      test::wait(first.shutdown());
    }
    AppBootstrap second(environment());
    test::wait(second.run());
    const DesktopSessionStore& store = second.services()->desktopSessionStore();
    QCOMPARE(store.tabSession(), std::optional<TabSession>(tabs));
    QCOMPARE(store.windowPlacement(), std::optional<WindowPlacement>(placement));
    test::wait(second.shutdown());
  }
};

QTEST_GUILESS_MAIN(TestAccountScope)
#include "tst_account_scope.moc"

/*
 * Builds the settings screen's view model by filling a set of ports with small coroutines, through
 * which the screen reaches the account's backup, sync, notification and sign-in services. Most
 * ports hold a plain account pointer with a lifetime guard and check the guard before each use,
 * since the screen may outlast the account. The sign-in ports share ownership of their service
 * instead. After the account closes, a port either returns a neutral value or throws, depending on
 * whether its caller could mistake silence for success.
 */
#include "app/bootstrap/shell_settings_screen.h"

#include "app/di/account_services.h"
#include "core/services/first_run/first_run_service.h"
#include "core/sync/cloud/sync_coordinator.h"
#include "features/activities/data/activities_repository.h"
#include "features/activities/notifications/desktop_notification_service.h"
#include "features/settings/presentation/settings_screen.h"

#include <QQmlEngine>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Ports returning Task<void> have no error value, so a failed result must become an exception or
// the caller would take the step as done.
void throwIfFailed(const Result<void>& result) {
  if (!result)
    throw std::runtime_error(result.error().message.toStdString());
}

// Only builds the exception; the ports throw it themselves.
std::runtime_error accountGone() {
  return std::runtime_error("the account was closed");
}

}  // namespace

QObject* makeShellSettingsScreen(AccountServices& services, std::function<void()> switchAccount,
                                 QObject* owner) {
  // Use this pointer only after `alive` has been checked in the same call. The captures live in
  // the lambda object, not in the coroutine's frame, so the ports read them before their first
  // co_await.
  AccountServices* account = &services;
  const LifetimeGuard alive = services.guard();
  SettingsScreen::Ports ports;
  ports.write = SettingsHelper::changeSettingsWriter(services.settingsRepository());

  // Held by shared pointer, so these ports and the log-out below need no guard.
  std::shared_ptr<AuthService> auth = services.authService();
  ports.auth.isAuthenticated = [auth]() -> QCoro::Task<bool> {
    auto asking = auth->isAuthenticated();
    co_return co_await asking;
  };
  ports.auth.isGuestMode = [auth]() -> QCoro::Task<bool> {
    auto asking = auth->isGuestMode();
    co_return co_await asking;
  };
  ports.auth.getProfile = [auth]() -> QCoro::Task<std::optional<nlohmann::json>> {
    auto asking = auth->getProfile();
    co_return co_await asking;
  };

  // A closed account yields a default BackupResult, here and for the import, instead of an
  // exception.
  ports.exportBackup = [account, alive]() -> QCoro::Task<BackupResult> {
    if (!alive)
      co_return BackupResult{};
    auto exporting = account->backupService().exportBackup();
    co_return co_await exporting;
  };
  ports.import.importBackup = [account, alive]() -> QCoro::Task<BackupResult> {
    if (!alive)
      co_return BackupResult{};
    auto importing = account->backupService().importBackup();
    co_return co_await importing;
  };
  // Shared by the import and the reset. The coordinator is looked up at call time; having none
  // counts as success, as there are no watermarks to forget.
  auto forget = [account, alive]() -> QCoro::Task<void> {
    if (!alive)
      throw accountGone();
    SyncCoordinator* coordinator = account->cloudSyncCoordinator();
    if (!coordinator)
      co_return;
    auto forgetting = coordinator->forgetSyncWatermarks();
    throwIfFailed(co_await forgetting);
  };
  ports.import.forgetSyncWatermarks = forget;

  // Without a coordinator there is no sync to turn off, so the step succeeds.
  ports.reset.disableSync = [account, alive]() -> QCoro::Task<void> {
    if (!alive)
      throw accountGone();
    if (SyncCoordinator* coordinator = account->cloudSyncCoordinator()) {
      auto switching = coordinator->setSyncEnabled(false);
      co_await switching;
    }
  };
  // Throws on a closed account as well as on a failed clear, so neither passes for erased data.
  ports.reset.clearAllData = [account, alive]() -> QCoro::Task<void> {
    if (!alive)
      throw accountGone();
    auto clearing = account->backupService().clearAllData();
    throwIfFailed(co_await clearing);
  };
  ports.reset.forgetSyncWatermarks = forget;
  // Doesn't depend on the account still being open, as it holds the sign-in service itself.
  ports.reset.logout = [auth]() -> QCoro::Task<void> {
    auto leaving = auth->logout();
    co_await leaving;
  };
  ports.reset.resetWelcome = [account, alive]() -> QCoro::Task<void> {
    if (!alive)
      throw accountGone();
    auto resetting = account->firstRun().resetWelcome();
    co_await resetting;
  };
  // Captures only the function, so it works after the account and screen are gone. The check
  // matters because calling an empty std::function throws.
  ports.reset.switchAccount = [switchAccount]() -> QCoro::Task<void> {
    if (switchAccount)
      switchAccount();
    co_return;
  };

  ports.developerModeEnabled = [account, alive]() -> QCoro::Task<bool> {
    if (!alive)
      co_return false;
    auto reading = account->developerMode().isEnabled();
    co_return co_await reading;
  };
  // On a closed account the new value is dropped without an error.
  ports.setDeveloperModeEnabled = [account, alive](bool enabled) -> QCoro::Task<void> {
    if (!alive)
      co_return;
    auto storing = account->developerMode().setEnabled(enabled);
    co_await storing;
  };

  // Desktop notifications need no grant, so the permission check always finds them allowed.
  ports.notifications.checkPermissions = []() -> QCoro::Task<bool> { co_return true; };
  ports.notifications.requestPermissions = []() -> QCoro::Task<bool> { co_return true; };
  // Reports only whether the read worked: an empty list still gives true, a failed read false.
  ports.notifications.loadActivities = [account, alive]() -> QCoro::Task<bool> {
    if (!alive)
      co_return false;
    auto reading = account->activitiesRepository()->getActivities();
    co_return (co_await reading).has_value();
  };
  ports.notifications.reconcile = [account, alive]() -> QCoro::Task<void> {
    if (!alive)
      throw accountGone();
    auto reconciling = account->notificationService()->reconcile();
    co_await reconciling;
  };
  // The service call isn't awaited. The co_return makes this lambda a coroutine, so the exception
  // above ends up in the task instead of being thrown straight at the caller.
  ports.notifications.showImmediateNotification = [account, alive]() -> QCoro::Task<void> {
    if (!alive)
      throw accountGone();
    account->notificationService()->showImmediateNotification();
    co_return;
  };
  ports.notifications.scheduleTestNotification = [account, alive]() -> QCoro::Task<void> {
    if (!alive)
      throw accountGone();
    account->notificationService()->scheduleTestNotification();
    co_return;
  };
  // Throws on a closed account, because an empty list would read as nothing being scheduled.
  ports.notifications.getPendingNotifications = [account, alive]() -> QCoro::Task<QStringList> {
    if (!alive)
      throw accountGone();
    co_return account->notificationService()->getPendingNotifications();
  };

  auto* screen = new SettingsScreen(services.settingsBloc(), std::move(ports), owner);
  QQmlEngine::setObjectOwnership(screen, QQmlEngine::CppOwnership);
  return screen;
}

}  // namespace quelta

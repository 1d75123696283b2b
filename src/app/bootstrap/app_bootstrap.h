#pragma once

#include "app/di/account_services.h"
#include "core/logging/logger.h"

#include <QCoroTask>
#include <QFuture>

#include <chrono>
#include <functional>
#include <memory>

namespace quelta {

struct BootstrapTimings {
  // How long the first cloud sync waits for the workspace reconcile at most.
  std::chrono::milliseconds reconcileLimit{30'000};
  // How long the first plan of reminders waits for the account's first content at most (a start that
  // opens no activities still plans its reminders).
  std::chrono::milliseconds notificationsWait{3'000};
  // How long the end of the process or of an account waits for the account's pending saves at most.
  std::chrono::milliseconds quitSaveLimit{5'000};
};

// The start sequence and the account switch. It owns the current account's composition root; every
// step takes its service from there, so a service built on demand is built by its step.
class AppBootstrap {
 public:
  explicit AppBootstrap(AccountEnvironment environment, BootstrapTimings timings = {});
  ~AppBootstrap();

  // The full start; raises what the wiring raised (KeyValueStoreUnavailable among others). The
  // occurrence completion fold and the workspace reconcile go on in the background afterwards.
  QCoro::Task<void> run();
  // Disposes what a failed start had built and runs it again.
  QCoro::Task<void> retry();
  // The account-dependent steps, run again after every switch.
  QCoro::Task<void> initAccountScope();
  // Pending saves written, desktop window released, services disposed and wired again for the account the
  // secure store names now, account steps run again, window attached again. A failing wiring fails the
  // switch.
  QCoro::Task<void> switchAccount();
  // Clears the session through a fresh authentication service, then switches to guest use.
  QCoro::Task<void> signOutToGuest();
  // Ends the process's account: its pending saves are written and awaited (at most `quitSaveLimit`)
  // while its database still runs, then it is disposed.
  QCoro::Task<void> shutdown();

  // Writes the account's pending saves and awaits them, at most `quitSaveLimit`, while its database runs.
  // The shell runs it before it lets go of the views whose savers are registered; the switch and the end
  // run it again for what was left.
  QCoro::Task<void> settlePendingSaves();

  // Runs `action` and logs a failure as "Failed to initialize " + label; never fails itself.
  static QCoro::Task<void> initSafely(QString label, std::function<QCoro::Task<void>()> action);

  // None before the first wiring and after a failed one.
  AccountServices* services() const { return services_.get(); }
  const std::shared_ptr<const AccountEnvironment>& environment() const { return environment_; }
  // Told once the account's theme is read, before the window is first shown, so that its first frame
  // already has the account's colours.
  void setThemeLoadedHandler(std::function<void(AccountServices&)> handler) {
    themeLoaded_ = std::move(handler);
  }
  // Awaited by the start before its desktop window step, which frames and places the app's window: that
  // window may still be loading while the account's services are built. Finished unless set.
  void setWindowLoaded(QFuture<void> loaded) { windowLoaded_ = std::move(loaded); }
  // The background steps of the last account scope, for tests: the fold, the reconcile and the first
  // plan of reminders.
  QCoro::Task<void> waitForBackgroundSteps();

 private:
  QCoro::Task<void> initDependencies();
  QCoro::Task<void> disposeDependencies();
  QCoro::Task<void> reconcileWorkspacesInBackground(AccountServices* services, LifetimeGuard alive);
  static QCoro::Task<void> initNotificationsAfterContent(AccountServices* services, LifetimeGuard alive,
                                                         std::chrono::milliseconds wait);
  QCoro::Task<void> reattachDesktopWindow();

  std::shared_ptr<const AccountEnvironment> environment_;
  BootstrapTimings timings_;
  std::unique_ptr<AccountServices> services_;
  struct Background;
  std::shared_ptr<Background> background_;
  std::function<void(AccountServices&)> themeLoaded_;
  QFuture<void> windowLoaded_ = QtFuture::makeReadyFuture();
};

}  // namespace quelta

#pragma once

#include "app/bootstrap/app_bootstrap.h"
#include "app/bootstrap/app_shell.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace quelta {

class ThemeController;

// What a process holds while the app runs: the start sequence, the account scope the window shows, the
// theme that follows the open account, and the application events the account's services hear of.
class AppRuntime final : public QObject {
  Q_OBJECT

 public:
  explicit AppRuntime(AccountEnvironment environment, BootstrapTimings timings = {},
                      QObject* parent = nullptr);
  ~AppRuntime() override;

  AppBootstrap& bootstrap() { return bootstrap_; }
  AppShell& shell() { return *shell_; }
  // Disposes the open account; call before the application object goes.
  void shutdown();

 private:
  void onPhaseChanged();
  void onApplicationStateChanged(Qt::ApplicationState state);

  AppBootstrap bootstrap_;
  std::unique_ptr<AppShell> shell_;
  // Shared by every runtime of the process and owned by the application object, see the constructor.
  QPointer<ThemeController> theme_;
  Qt::ApplicationState lastState_ = Qt::ApplicationActive;
};

}  // namespace quelta

#include "app/bootstrap/app_runtime.h"

#include "features/activities/notifications/desktop_notification_service.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/theme_cubit.h"
#include "shared/theme/theme_settings_source.h"

#include <QCoroTask>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {
std::shared_ptr<ThemeCubit> defaultThemeCubit() {
  return std::make_shared<ThemeCubit>(std::make_shared<InMemoryThemeSettingsSource>());
}

// A QML engine keeps the theme singleton it was first handed for as long as the engine lives, which can
// be longer than one runtime: a second start in the same process (the window made again over the next
// start) would otherwise talk to a deleted controller. So one controller serves the whole process and
// each runtime points it at its own theme state.
ThemeController* processThemeController() {
  if (ThemeController* installed = ThemeController::installedInstance()) {
    installed->rebind(defaultThemeCubit());
    return installed;
  }
  auto* controller = new ThemeController(defaultThemeCubit(), QCoreApplication::instance());
  ThemeController::setInstance(controller);
  return controller;
}
}  // namespace

AppRuntime::AppRuntime(AccountEnvironment environment, BootstrapTimings timings, QObject* parent)
    : QObject(parent),
      bootstrap_(std::move(environment), timings),
      shell_(std::make_unique<AppShell>(bootstrap_)),
      // Defaults until an account's settings are read.
      theme_(processThemeController()) {
  bootstrap_.setThemeLoadedHandler(
      [this](AccountServices& services) { theme_->rebind(services.themeCubit()); });
  connect(shell_.get(), &AppShell::phaseChanged, this, &AppRuntime::onPhaseChanged);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, &AppRuntime::onApplicationStateChanged);
}

AppRuntime::~AppRuntime() {
  // Nothing of this runtime's account stays behind in the shared controller (gone with the application
  // object when that went first).
  if (theme_)
    theme_->rebind(defaultThemeCubit());
}

void AppRuntime::shutdown() {
  QCoro::waitFor(bootstrap_.shutdown());
}

void AppRuntime::onPhaseChanged() {
  if (shell_->phase() != AppShell::Phase::Ready)
    return;
  if (AccountServices* services = bootstrap_.services())
    theme_->rebind(services->themeCubit());
}

void AppRuntime::onApplicationStateChanged(Qt::ApplicationState state) {
  const bool resumed = state == Qt::ApplicationActive && lastState_ != Qt::ApplicationActive;
  lastState_ = state;
  if (!resumed)
    return;
  // Only a service that exists hears of it: the resume builds nothing.
  AccountServices* services = bootstrap_.services();
  if (services && !services->disposed() && services->isBuilt(u"NotificationService"_s))
    services->notificationService()->resumed();
}

}  // namespace quelta

#include "moc_app_runtime.cpp"

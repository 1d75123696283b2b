#include "app/bootstrap/app_shell.h"

#include "app/router/app_router.h"
#include "core/api/auth_service.h"
#include "core/services/first_run/first_run_service.h"
#include "core/storage/key_value_store.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTimer>

// The window shows the desktop shell; its modules are linked in with the account scope.
Q_IMPORT_QML_PLUGIN(Quelta_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_FileDialogsPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_AuthPlugin)

using namespace Qt::StringLiterals;

namespace quelta {

AppShell::AppShell(AppBootstrap& bootstrap, QObject* parent) : QObject(parent), bootstrap_(bootstrap) {}

AppShell::~AppShell() {
  delete seams_.data();
}

AppRouter* AppShell::router() const {
  if (phase_ != Phase::Ready)
    return nullptr;
  AccountServices* services = bootstrap_.services();
  return services ? services->router() : nullptr;
}

ShellSeams* AppShell::seams() {
  if (phase_ != Phase::Ready)
    return nullptr;
  AccountServices* services = bootstrap_.services();
  if (!seams_ && services) {
    seams_ = new ShellSeams(*services);
    QJSEngine::setObjectOwnership(seams_, QJSEngine::CppOwnership);
    seams_->setAccountSwitch([self = QPointer<AppShell>(this)] {
      if (self)
        self->switchAccount();
    });
  }
  return seams_;
}

void AppShell::setPhase(Phase phase) {
  if (phase == Phase::Ready)
    ++generation_;
  // The views let go of them as the phase changes; the account's services stay until the next turn.
  if (seams_)
    seams_.data()->deleteLater();
  seams_ = nullptr;
  phase_ = phase;
  Q_EMIT phaseChanged();
}

QCoro::Task<bool> AppShell::start() {
  auto starting = startWith([this] { return bootstrap_.run(); });
  co_return co_await starting;
}

QCoro::Task<bool> AppShell::startWith(std::function<QCoro::Task<void>()> action) {
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto running = action();
    co_await running;
    if (!alive)
      co_return false;
    setPhase(Phase::Ready);
    co_return true;
  } catch (const KeyValueStoreUnavailable&) {
    if (alive)
      setPhase(Phase::StorageUnavailable);
  } catch (...) {
    // Logged by the wiring as "Failed to initialize dependencies".
    if (alive)
      setPhase(Phase::StartFailed);
  }
  co_return false;
}

void AppShell::retryStart() {
  QCoro::Task<bool> retrying = retryStartTask();
}

QCoro::Task<bool> AppShell::retryStartTask() {
  if (retrying_)
    co_return false;
  const LifetimeGuard alive = lifetime_.guard();
  retrying_ = true;
  Q_EMIT retryingChanged();
  auto starting = startWith([this] { return bootstrap_.retry(); });
  const bool started = co_await starting;
  if (alive) {
    retrying_ = false;
    Q_EMIT retryingChanged();
  }
  co_return started;
}

void AppShell::switchAccount() {
  QCoro::Task<void> switching = runSwitch([this] { return bootstrap_.switchAccount(); });
}

void AppShell::logOut() {
  QCoro::Task<void> switching = runSwitch([this] { return bootstrap_.signOutToGuest(); });
}

QCoro::Task<void> AppShell::runSwitch(std::function<QCoro::Task<void>()> action) {
  if (busy_)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  // A failure is still reported when the shell has closed meanwhile, so the logger must not be its own.
  const Logger log = log_;
  busy_ = true;
  bool switched = false;
  try {
    // What the person typed last is written first, while the views that hold it still stand: an open panel
    // registers its "write now" with the account and takes it along when it goes.
    auto settling = bootstrap_.settlePendingSaves();
    co_await settling;
    if (!alive)
      co_return;
    // Then the content goes, with the views and their state holders, then the services behind them.
    setPhase(Phase::Switching);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!alive)
      co_return;
    auto running = action();
    co_await running;
    switched = true;
  } catch (...) {
    log.error(u"Account switch failed"_s, describeException(std::current_exception()));
  }
  if (!alive)
    co_return;
  busy_ = false;
  setPhase(switched ? Phase::Ready : Phase::SwitchFailed);
}

void AppShell::openInitialPath() {
  if (AppRouter* current = router())
    current->go(AppRouter::kInitialLocation);
}

}  // namespace quelta

#include "moc_app_shell.cpp"

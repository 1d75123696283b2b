#include "app/bootstrap/app_bootstrap.h"

#include "app/database_bootstrap.h"
#include "app/router/app_router.h"
#include "core/api/auth_service.h"
#include "core/database/app_database.h"
#include "core/database/database_files.h"
#include "core/storage/key_value_store.h"
#include "core/workspaces/workspace_bootstrap.h"
#include "features/activities/notifications/desktop_notification_service.h"
#include "features/activities/state/activities_bloc.h"
#include "features/settings/settings_bloc.h"
#include "shared/proofreading/spell_dictionary.h"
#include "shared/theme/theme_cubit.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const Logger& bootstrapLogger() {
  static const Logger logger(u"Bootstrap"_s);
  return logger;
}

const Logger& dependenciesLogger() {
  static const Logger logger(u"Dependencies"_s);
  return logger;
}

// A future that ends when `task` ends, for waiting on a step that runs in the background.
QFuture<void> trackInBackground(QCoro::Task<void> task) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  auto runner = [](QCoro::Task<void> running, std::shared_ptr<QPromise<void>> done) -> QCoro::Task<void> {
    try {
      co_await running;
    } catch (...) {  // NOLINT(bugprone-empty-catch): the steps log their own failures
    }
    done->finish();
  };
  QCoro::Task<void> detached = runner(std::move(task), promise);
  return future;
}

// Settles with true when `task` ends first, false when `limit` passes first; the task itself goes on.
// A failure of the task before the limit is raised.
QCoro::Task<bool> endsWithin(QCoro::Task<void> task, std::chrono::milliseconds limit) {
  struct Race {
    QPromise<bool> promise;
    bool settled = false;
    std::exception_ptr error;
    void settle(bool inTime) {
      if (settled)
        return;
      settled = true;
      promise.addResult(inTime);
      promise.finish();
    }
  };
  auto race = std::make_shared<Race>();
  race->promise.start();
  QFuture<bool> outcome = race->promise.future();
  auto runner = [](QCoro::Task<void> running, std::shared_ptr<Race> shared) -> QCoro::Task<void> {
    try {
      co_await running;
    } catch (...) {
      if (!shared->settled)
        shared->error = std::current_exception();
    }
    shared->settle(true);
  };
  QCoro::Task<void> detached = runner(std::move(task), race);
  QTimer::singleShot(limit, [race] { race->settle(false); });
  const bool inTime = co_await outcome;
  if (race->error)
    std::rethrow_exception(race->error);
  co_return inTime;
}

}  // namespace

struct AppBootstrap::Background {
  QList<QFuture<void>> steps;
};

AppBootstrap::AppBootstrap(AccountEnvironment environment, BootstrapTimings timings)
    : environment_(std::make_shared<const AccountEnvironment>(std::move(environment))),
      timings_(timings),
      background_(std::make_shared<Background>()) {}

AppBootstrap::~AppBootstrap() = default;

QCoro::Task<void> AppBootstrap::initSafely(QString label, std::function<QCoro::Task<void>()> action) {
  try {
    auto running = action();
    co_await running;
  } catch (...) {
    bootstrapLogger().warning(u"Failed to initialize "_s + label,
                              describeException(std::current_exception()));
  }
}

QCoro::Task<void> AppBootstrap::run() {
  // Once per process, however often the start runs.
  registerDictionaryLicenses();
  // Qt carries the date symbols and patterns of every locale; there is nothing to load for en_US or
  // ru_RU.
  const QString databaseDirectory = environment_->databaseDirectory;
  auto moving = initSafely(u"database location"_s, [databaseDirectory]() -> QCoro::Task<void> {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (auto moved = DatabaseFiles::runDatabaseLocationMigration(documents, databaseDirectory); !moved)
      throw std::runtime_error(moved.error().message.toStdString());
    co_return;
  });
  co_await moving;

  auto wiring = initDependencies();
  co_await wiring;
  auto scope = initAccountScope();
  co_await scope;
  AccountServices* services = services_.get();
  if (!windowLoaded_.isFinished()) {
    QFuture<void> loaded = windowLoaded_;
    co_await loaded;
  }
  auto window = initSafely(u"desktop window"_s, [services]() -> QCoro::Task<void> {
    if (auto handle = services->desktopWindow()) {
      auto initialising = handle->init();
      co_await initialising;
    }
  });
  co_await window;
}

QCoro::Task<void> AppBootstrap::initDependencies() {
  std::unique_ptr<AccountServices> partial;
  try {
    auto creating = AccountServices::create(environment_, &partial);
    services_ = co_await creating;
  } catch (...) {
    dependenciesLogger().error(u"Failed to initialize dependencies"_s,
                               describeException(std::current_exception()));
    // What the failed wiring had built stays until the retry disposes it.
    services_ = std::move(partial);
    throw;
  }
}

QCoro::Task<void> AppBootstrap::disposeDependencies() {
  if (!services_)
    co_return;
  auto disposing = services_->dispose();
  co_await disposing;
}

QCoro::Task<void> AppBootstrap::retry() {
  auto disposing = disposeDependencies();
  co_await disposing;
  services_.reset();
  auto running = run();
  co_await running;
}

QCoro::Task<void> AppBootstrap::initAccountScope() {
  AccountServices* services = services_.get();
  auto workspaces = initSafely(u"workspaces"_s, [services]() -> QCoro::Task<void> {
    auto running = services->workspaceBootstrap().runLocal();
    co_await running;
  });
  co_await workspaces;
  auto theme = initSafely(u"theme"_s, [services]() -> QCoro::Task<void> {
    QFuture<void> loaded = services->themeCubit()->initialLoad();
    co_await loaded;
  });
  co_await theme;
  if (themeLoaded_)
    themeLoaded_(*services);
  // Built now, in its place among the account's services; its first plan waits for the content.
  auto notifications = initSafely(u"notifications"_s, [services]() -> QCoro::Task<void> {
    services->notificationService();
    co_return;
  });
  co_await notifications;
  auto sync = initSafely(u"sync"_s, [services]() -> QCoro::Task<void> {
    if (auto coordinator = services->syncCoordinator()) {
      auto initialising = coordinator->init();
      co_await initialising;
    }
  });
  co_await sync;
  // What the first frame needs is read first on the account's one database connection, while the window
  // and its views are still being made, and ahead of the background steps: the settings, which the shell
  // waits for before it makes its pages (scale, navigation, language), then the activities the pages
  // show. Queued behind every activity, the small settings read would hold the making of the pages back
  // until the activities were read, where the two can go on side by side.
  auto content = initSafely(u"activities"_s, [services]() -> QCoro::Task<void> {
    SettingsBloc& settings = services->settingsBloc();
    if (!settings.watchStarted())
      settings.add(WatchSettingsStarted{});
    ActivitiesBloc& activities = services->activitiesBloc();
    if (std::holds_alternative<ActivitiesInitial>(activities.state()))
      activities.add(WatchActivitiesEvent{});
    co_return;
  });
  co_await content;

  // These go on in the background; each holds the database's or the account's guard and stops once
  // the account is disposed.
  background_->steps.clear();
  AppDatabase* database = &services->database();
  background_->steps.append(trackInBackground(runCompletionFoldStep(*database)));
  background_->steps.append(trackInBackground(reconcileWorkspacesInBackground(services, services->guard())));
  background_->steps.append(trackInBackground(
      initNotificationsAfterContent(services, services->guard(), timings_.notificationsWait)));
}

QCoro::Task<void> AppBootstrap::initNotificationsAfterContent(AccountServices* services, LifetimeGuard alive,
                                                              std::chrono::milliseconds wait) {
  // A service whose building failed was logged by its step and is not built again here.
  if (!services->isBuilt(u"NotificationService"_s))
    co_return;
  // The first plan reads every activity twice over on the account's one database connection; sent
  // before the content's reads, it would hold them back by as long.
  auto shown = [](QFuture<void> future) -> QCoro::Task<void> { co_await future; };
  auto waiting = endsWithin(shown(services->contentShown()), wait);
  co_await waiting;
  if (!alive)
    co_return;
  auto initialising = initSafely(u"notifications"_s, [services]() -> QCoro::Task<void> {
    auto planning = services->notificationService()->init();
    co_await planning;
  });
  co_await initialising;
}

QCoro::Task<void> AppBootstrap::reconcileWorkspacesInBackground(AccountServices* services,
                                                                LifetimeGuard alive) {
  std::shared_ptr<SyncCoordinatorHandle> coordinator;
  try {
    coordinator = services->syncCoordinator();
  } catch (...) {
    bootstrapLogger().error(u"SyncCoordinator unavailable; cloud sync will stay parked"_s,
                            describeException(std::current_exception()));
    co_return;
  }
  const BootstrapTimings timings = timings_;
  try {
    WorkspaceBootstrap& workspaces = services->workspaceBootstrap();
    auto asking = workspaces.activeIdIsProvisional();
    const bool provisional = co_await asking;
    if (!alive)
      co_return;
    if (!provisional && coordinator)
      coordinator->markWorkspaceScopeReady();
    auto reconciling = initSafely(u"workspace reconcile"_s, [&workspaces, timings]() -> QCoro::Task<void> {
      auto limited = endsWithin(workspaces.reconcileWithServer(), timings.reconcileLimit);
      const bool inTime = co_await limited;
      if (!inTime)
        bootstrapLogger().warning(
            u"Workspace reconcile still running after 30s; releasing the cloud gate without it"_s);
    });
    co_await reconciling;
  } catch (...) {
    bootstrapLogger().error(u"Workspace reconcile could not start"_s,
                            describeException(std::current_exception()));
  }
  if (alive && coordinator)
    coordinator->markWorkspaceScopeReady();
}

QCoro::Task<void> AppBootstrap::waitForBackgroundSteps() {
  const QList<QFuture<void>> steps = background_->steps;
  for (QFuture<void> step : steps)
    co_await step;
}

QCoro::Task<void> AppBootstrap::reattachDesktopWindow() {
  AccountServices* services = services_.get();
  auto reattaching = initSafely(u"desktop window reattach"_s, [services]() -> QCoro::Task<void> {
    if (auto handle = services->desktopWindow()) {
      auto attaching = handle->reattach();
      co_await attaching;
    }
  });
  co_await reattaching;
}

QCoro::Task<void> AppBootstrap::settlePendingSaves() {
  if (!services_ || services_->disposed())
    co_return;
  auto settling = services_->pendingSaves().settle(timings_.quitSaveLimit);
  if (!co_await settling)
    bootstrapLogger().warning(u"Pending saves did not finish before the account closed; going on"_s);
}

QCoro::Task<void> AppBootstrap::switchAccount() {
  // What the user typed last (a page's autosave delay, an open panel) belongs to the account being left.
  auto settling = settlePendingSaves();
  co_await settling;
  // The account's disposal releases the desktop window first, before its database closes.
  auto disposing = disposeDependencies();
  co_await disposing;
  services_.reset();
  auto wiring = initDependencies();
  co_await wiring;
  auto scope = initAccountScope();
  co_await scope;
  auto reattaching = reattachDesktopWindow();
  co_await reattaching;
}

QCoro::Task<void> AppBootstrap::signOutToGuest() {
  auto auth = std::make_shared<AuthService>(environment_->makeKeyValueStore());
  auto clearing = auth->clearSession();
  co_await clearing;
  auto switching = switchAccount();
  co_await switching;
}

QCoro::Task<void> AppBootstrap::shutdown() {
  auto settling = settlePendingSaves();
  co_await settling;
  auto disposing = disposeDependencies();
  co_await disposing;
  services_.reset();
}

}  // namespace quelta

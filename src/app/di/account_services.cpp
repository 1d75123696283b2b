/*
 * Builds the services of one open account and takes them down again. create() runs wire(), which
 * opens in a fixed order what needs awaiting: the key-value store, the first-run service, the
 * database, the active workspace and the desktop session. The other services are built by their
 * accessors at the first call and kept in one Lazy struct, so asking for one also builds what it
 * needs. Callbacks handed to services hold a lifetime guard and do nothing once dispose() has
 * begun. dispose() closes the state holders first and the database last, and has to be awaited
 * before the object is destroyed.
 */
#include "app/di/account_services.h"

#include "app/database_bootstrap.h"
#include "app/di/app_desktop_window.h"
#include "app/di/sync_wiring.h"
#include "app/router/app_router.h"
#include "app/router/route_entity_resolver.h"
#include "app/shell/desktop_session_store.h"
#include "core/api/api_client.h"
#include "core/api/auth_service.h"
#include "core/attachments/attachment_store.h"
#include "core/database/active_workspace.h"
#include "core/database/app_database.h"
#include "core/database/database_files.h"
#include "core/database/knowledge_dao.h"
#include "core/database/settings_dao.h"
#include "core/logging/logger.h"
#include "core/services/backup/backup_service.h"
#include "core/services/first_run/first_run_service.h"
#include "core/services/notifications/dbus_desktop_notifier.h"
#include "core/services/notifications/local_notifications.h"
#include "core/settings/settings_repository_impl.h"
#include "core/settings/settings_use_cases.h"
#include "core/storage/secure_key_value_store.h"
#include "core/sync/lan_sync_control.h"
#include "core/sync/web_socket_service.h"
#include "core/tags/tag_use_cases.h"
#include "core/tags/tags_repository_impl.h"
#include "core/time/clock.h"
#include "core/workspaces/workspace_bootstrap.h"
#include "core/workspaces/workspace_repository.h"
#include "core/workspaces/workspaces_cubit.h"
#include "features/activities/data/activities_repository_impl.h"
#include "features/activities/notifications/desktop_notification_service.h"
#include "features/activities/state/activities_bloc.h"
#include "features/activities/templates/activity_template_use_cases.h"
#include "features/activities/templates/activity_templates_bloc.h"
#include "features/activities/templates/activity_templates_repository_impl.h"
#include "features/activities/usecases/activity_use_cases.h"
#include "features/auth/state/auth_bloc.h"
#include "features/knowledge_base/data/knowledge_repository_impl.h"
#include "features/knowledge_base/state/knowledge_bloc.h"
#include "features/knowledge_base/usecases/knowledge_use_cases.h"
#include "features/settings/settings_bloc.h"
#include "features/settings/settings_theme_source.h"
#include "features/tags/state/tags_bloc.h"
#include "shared/theme/theme_cubit.h"

#include <QPromise>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const Logger& dependenciesLogger() {
  static const Logger logger(u"Dependencies"_s);
  return logger;
}

// Stands in while no file dialogs are provided: every pick is cancelled.
class NoBackupFileDialogs final : public BackupFileDialogs {
 public:
  QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override { co_return std::nullopt; }
  QCoro::Task<std::optional<ChosenFile>> openFile(QString, QString) override { co_return std::nullopt; }
};

}  // namespace

// Every service of the account. Members are destroyed in reverse order, so a service goes before what
// it was built from.
struct AccountServices::Lazy {
  // Started by the constructor and finished by markContentShown(), which dispose() also calls so
  // that nobody waits on a closed account.
  QPromise<void> contentShown;
  std::shared_ptr<KeyValueStore> keyValueStore;
  std::unique_ptr<FirstRunService> firstRun;
  // Handed to the repositories below by reference, so it has to stay declared above them.
  std::unique_ptr<ActiveWorkspace> activeWorkspace;
  // Shared by the uploader of cloud sync and the transfers of LAN sync; goes after both.
  std::shared_ptr<AttachmentStore> attachments;
  std::unique_ptr<DesktopSessionStore> sessionStore;

  // Null both before the first request and when the environment has no factory; desktopWindowAsked
  // tells the two apart.
  std::shared_ptr<DesktopWindowHandle> desktopWindow;
  std::unique_ptr<DeveloperModeService> developerMode;
  std::shared_ptr<AuthService> auth;
  std::unique_ptr<ApiClient> api;
  std::shared_ptr<SettingsRepository> settings;
  std::shared_ptr<TagsRepository> tags;
  std::shared_ptr<ActivitiesRepository> activities;
  std::shared_ptr<ActivityTemplatesRepository> templates;
  std::shared_ptr<KnowledgeRepository> knowledge;
  // The next three form a chain: localNotifications is built on *notifier, and notifications on
  // *localNotifications. Reordering them would destroy a link while the one built on it still
  // exists.
  std::unique_ptr<DesktopNotifier> notifier;
  std::unique_ptr<LocalNotifications> localNotifications;
  std::shared_ptr<DesktopNotificationService> notifications;
  std::shared_ptr<WebSocketService> webSocket;
  std::shared_ptr<sync::LanSyncControl> lanSync;
  std::shared_ptr<SyncCoordinatorHandle> syncCoordinator;
  // Declared above backup because the backup service may have been given a reference to it.
  NoBackupFileDialogs noDialogs;
  std::unique_ptr<BackupService> backup;
  std::shared_ptr<RouteEntityResolver> resolver;
  // WorkspacesCubit and WorkspaceBootstrap are built on a reference to this one and therefore
  // follow it.
  std::unique_ptr<WorkspaceRepository> workspaceRepository;
  std::unique_ptr<WorkspacesCubit> workspacesCubit;
  std::unique_ptr<WorkspaceBootstrap> workspaceBootstrap;
  std::shared_ptr<ThemeCubit> theme;
  std::unique_ptr<TagsBloc> tagsBloc;
  std::unique_ptr<ActivitiesBloc> activitiesBloc;
  std::unique_ptr<ActivityTemplatesBloc> templatesBloc;
  std::unique_ptr<KnowledgeBloc> knowledgeBloc;
  std::unique_ptr<SettingsBloc> settingsBloc;
  // Declared after the services its probes reach, so it is destroyed before them.
  std::unique_ptr<AppRouter> router;
  // Whether an optional service was asked for and found missing, so it is not asked again.
  bool syncCoordinatorAsked = false;
  bool lanSyncAsked = false;
  bool desktopWindowAsked = false;
};

// Only sets values and factories. The factories run later, from wire() or from the accessor of the
// service they make. backupDialogs is not set here; while it is null, backupService() uses the
// dialogs that cancel.
AccountEnvironment AccountEnvironment::standard() {
  AccountEnvironment environment;
  environment.databaseDirectory = resolveDatabaseDirectory();
  environment.preferencesPath = Preferences::standardPath();
  environment.origin = CloudOrigin::configured();
  environment.makeKeyValueStore = [] { return std::make_shared<SecureKeyValueStore>(); };
  environment.makeNotifier = [] { return std::make_unique<DBusDesktopNotifier>(); };
  environment.clock = std::make_shared<SystemClock>();
  environment.makeSyncCoordinator = [](AccountServices& services) { return makeAccountCloudSync(services); };
  environment.makeLanSync = [](AccountServices& services) { return makeAccountLanSync(services); };
  // desktopSessionStore() dereferences what wire() sets in its last step, so this factory may run
  // only after the wiring is done.
  environment.makeDesktopWindow = [](AccountServices& services) {
    return std::make_shared<AppDesktopWindow>(services.desktopSessionStore(),
                                              &AppDesktopWindow::findAppWindow);
  };
  return environment;
}

// Builds no service; until wire() has run, most accessors have nothing to work with.
AccountServices::AccountServices(std::shared_ptr<const AccountEnvironment> environment)
    : environment_(std::move(environment)), lazy_(std::make_unique<Lazy>()) {
  lazy_->contentShown.start();
}

// May be called repeatedly: the shell's call and the one in dispose() can come in either order,
// and only the first finishes the promise.
void AccountServices::markContentShown() {
  QPromise<void>& shown = lazy_->contentShown;
  if (!shown.future().isFinished())
    shown.finish();
}

// Each call gives a future on the same promise, so one taken after the content was shown is
// already finished.
QFuture<void> AccountServices::contentShown() const {
  return lazy_->contentShown.future();
}

// Defined here because Lazy is an incomplete type in the header. It awaits nothing, so the
// asynchronous closing has to be done by dispose() beforehand.
AccountServices::~AccountServices() = default;

// The half-built account lives in *partial while it is wired. When wire() throws, the caller still
// finds there what was built and can dispose it; on success ownership moves to the result and
// *partial is left null. The caller must keep partial valid until the task ends.
QCoro::Task<std::unique_ptr<AccountServices>> AccountServices::create(
    std::shared_ptr<const AccountEnvironment> environment, std::unique_ptr<AccountServices>* partial) {
  partial->reset(new AccountServices(std::move(environment)));
  AccountServices* services = partial->get();
  auto wiring = services->wire();
  co_await wiring;
  co_return std::move(*partial);
}

// The order matters: the user id read from the key-value store selects the database, and the
// active workspace and the session are loaded from that database. Members are set as soon as their
// step succeeds, so a failure midway leaves an account that dispose() can still close.
QCoro::Task<void> AccountServices::wire() {
  // Taken before the first suspension. The object may go away during any co_await below, so the
  // guard is tested after each one, before a member or env is touched; OwnerGone then ends the
  // wiring.
  const LifetimeGuard alive = guard();
  const AccountEnvironment& env = *environment_;
  lazy_->keyValueStore = env.makeKeyValueStore();
  mark(u"KeyValueStore"_s);

  lazy_->firstRun = std::make_unique<FirstRunService>(lazy_->keyValueStore, env.preferencesPath);
  mark(u"FirstRunService"_s);
  // Awaited before the user id is read, so the read sees the store as the purge left it. A failure
  // is not fatal, and the handler touches no member, which lets it run ahead of the guard test.
  try {
    auto purging = lazy_->firstRun->purgeStaleCredentialsOnFreshInstall();
    co_await purging;
  } catch (...) {
    dependenciesLogger().warning(u"Failed to purge stale credentials; continuing"_s,
                                 describeException(std::current_exception()));
  }
  if (!alive)
    throw OwnerGone();

  // Not guarded: an unreadable secure store ends the wiring here.
  auto reading = lazy_->keyValueStore->read(KeyValueKeys::userId);
  std::optional<QString> userId = co_await reading;
  if (!alive)
    throw OwnerGone();
  // An empty id counts as no account: a stored "" becomes nullopt, and openStartDatabase() then
  // opens the guest's file instead of one named after an empty id.
  if (userId && userId->isEmpty())
    userId.reset();
  userId_ = userId;

  // The file moves, the open and a pending guest merge, each logged when it fails.
  auto opening = openStartDatabase(DatabaseLocations{env.databaseDirectory, QString()}, userId_);
  // Never null, even when the file could not be opened: openStartDatabase() logs that and returns
  // the database anyway. A broken file then shows up at the next query, here the loading of the
  // active workspace, which does end the wiring.
  std::unique_ptr<AppDatabase> database = co_await opening;
  if (!alive)
    throw OwnerGone();
  // Kept in a local until the guard was tested; if the owner is gone, the local is released with
  // the coroutine and no member is written.
  database_ = std::move(database);
  mark(u"AppDatabase"_s);

  // Becomes a member only after it has loaded, so dispose() never meets an active workspace whose
  // load failed.
  auto active = std::make_unique<ActiveWorkspace>(*database_);
  auto loading = active->load();
  const Result<void> loaded = co_await loading;
  if (!alive)
    throw OwnerGone();
  // Fatal, unlike the session below: the repositories are all built on the active workspace, and
  // activeWorkspace() dereferences it without a test.
  if (!loaded)
    throw std::runtime_error("The active workspace could not be loaded: " +
                             loaded.error().message.toStdString());
  lazy_->activeWorkspace = std::move(active);
  mark(u"ActiveWorkspace"_s);

  // The saved tabs and window placement; unreadable, the shell opens with one tab where the system puts it.
  auto session = std::make_unique<DesktopSessionStore>(*database_);
  auto sessionLoading = session->load();
  const Result<void> read = co_await sessionLoading;
  if (!alive)
    throw OwnerGone();
  if (!read)
    dependenciesLogger().warning(u"Failed to load the desktop session; continuing"_s, read.error().message);
  // Stored even after a failed load, because desktopSessionStore() dereferences it and the window
  // factory needs it.
  lazy_->sessionStore = std::move(session);
  mark(u"DesktopSessionStore"_s);
}

// Records names in the order in which building finished, so a dependency comes before its user: a
// first apiClient() call on a fresh account appends "AuthService", then "ApiClient".
void AccountServices::mark(const QString& name) {
  built_.append(name);
}

// Works on a partly wired account as well, since each part is tested for null. It reads the fields
// of Lazy and not the accessors, which would build a missing service just to close it. The caller
// keeps the object alive until the task has ended; there is no guard test in here.
QCoro::Task<void> AccountServices::dispose() {
  if (disposed_)
    co_return;
  // Set before the first suspension, so an overlapping second call cannot run the steps again.
  // That call returns at once and does not wait for the first one.
  disposed_ = true;
  // Scheduled work of this account (a pending save, a background step) sees the scope end first.
  lifetime_.end();
  markContentShown();
  Lazy& s = *lazy_;
  // The router routes no more, and the state holders go before the services behind them.
  if (s.router)
    s.router->dispose();
  // These are closed but not destroyed; references handed out by the accessors stay valid until
  // the account object itself goes.
  if (s.settingsBloc)
    s.settingsBloc->close();
  if (s.knowledgeBloc)
    s.knowledgeBloc->close();
  if (s.templatesBloc)
    s.templatesBloc->close();
  if (s.activitiesBloc)
    s.activitiesBloc->close();
  if (s.tagsBloc)
    s.tagsBloc->close();
  if (s.workspacesCubit)
    s.workspacesCubit->close();
  if (s.theme)
    s.theme->close();

  // Each step runs only for what was built; a step that fails is logged and the next one runs.
  auto step = [](QString label, std::function<QCoro::Task<void>()> operation) -> QCoro::Task<void> {
    // The operation is called inside the try, so an exception thrown before its task exists is
    // caught too. Label and operation are taken by value and live in this coroutine's frame, which
    // keeps the captures of the operation's lambda alive while its task is suspended.
    try {
      auto running = operation();
      co_await running;
    } catch (...) {
      dependenciesLogger().warning(u"Failed to dispose "_s + label + u"; continuing"_s,
                                   describeException(std::current_exception()));
    }
  };
  // Has to come before the database step: disposing the window must leave no placement save
  // pending, and such a save needs the open database.
  if (s.desktopWindow) {
    auto disposing = step(u"desktop window"_s, [w = s.desktopWindow] { return w->dispose(); });
    co_await disposing;
  }
  if (s.syncCoordinator) {
    auto disposing = step(u"cloud sync"_s, [c = s.syncCoordinator] { return c->dispose(); });
    co_await disposing;
  }
  if (s.notifications) {
    // dispose() is a plain call here; the coroutine around it gives it the shape step() expects,
    // so an exception from it is logged like the others. The WebSocket step does the same.
    auto disposing = step(u"notifications"_s, [n = s.notifications]() -> QCoro::Task<void> {
      n->dispose();
      co_return;
    });
    co_await disposing;
  }
  if (s.lanSync) {
    auto disposing = step(u"LAN sync"_s, [l = s.lanSync] { return l->stop(); });
    co_await disposing;
  }
  if (s.webSocket) {
    auto disposing = step(u"WebSocket"_s, [w = s.webSocket]() -> QCoro::Task<void> {
      w->disconnect();
      co_return;
    });
    co_await disposing;
  }
  // Built on the database, so it is disposed while that is still open.
  if (s.activeWorkspace) {
    auto disposing = step(u"active workspace"_s, [a = s.activeWorkspace.get()] { return a->dispose(); });
    co_await disposing;
  }
  // Last, because the parts above may still use the database while they stop. Null when the wiring
  // ended before the database was opened.
  if (database_) {
    auto disposing = step(u"database"_s, [d = database_.get()]() -> QCoro::Task<void> {
      auto closing = d->close();
      co_await closing;
    });
    co_await disposing;
  }
}

// Null until wire() has made the store.
std::shared_ptr<KeyValueStore> AccountServices::keyValueStore() {
  return lazy_->keyValueStore;
}

// This accessor and the three after it dereference members that wire() sets, without a test; they
// may be called only once the wiring has passed the matching step.
FirstRunService& AccountServices::firstRun() {
  return *lazy_->firstRun;
}

AppDatabase& AccountServices::database() {
  return *database_;
}

ActiveWorkspace& AccountServices::activeWorkspace() {
  return *lazy_->activeWorkspace;
}

DesktopSessionStore& AccountServices::desktopSessionStore() {
  return *lazy_->sessionStore;
}

std::shared_ptr<DesktopWindowHandle> AccountServices::desktopWindow() {
  Lazy& s = *lazy_;
  if (!s.desktopWindowAsked) {
    // Set before the factory runs: a factory that throws, or that asks for this service itself,
    // does not cause a second attempt, and callers get null. Cloud sync and LAN sync are handled
    // the same way.
    s.desktopWindowAsked = true;
    if (environment_->makeDesktopWindow) {
      s.desktopWindow = environment_->makeDesktopWindow(*this);
      // Recorded whenever a factory is set, even if it returned null.
      mark(u"DesktopWindowService"_s);
    }
  }
  return s.desktopWindow;
}

DeveloperModeService& AccountServices::developerMode() {
  if (!lazy_->developerMode) {
    lazy_->developerMode = std::make_unique<DeveloperModeService>(environment_->preferencesPath);
    mark(u"DeveloperModeService"_s);
  }
  return *lazy_->developerMode;
}

// One instance serves the whole account: the API client, the WebSocket, the workspace services,
// the router's probes and each AuthBloc share it.
std::shared_ptr<AuthService> AccountServices::authService() {
  if (!lazy_->auth) {
    lazy_->auth = std::make_shared<AuthService>(lazy_->keyValueStore);
    mark(u"AuthService"_s);
  }
  return lazy_->auth;
}

// The two services need each other. The auth service is made first and passed to the client, and
// only then receives the client's HTTP side; this first call is the only place in this class where
// they are joined.
ApiClient& AccountServices::apiClient() {
  if (!lazy_->api) {
    auto auth = authService();
    lazy_->api = std::make_unique<ApiClient>(auth, environment_->origin);
    auth->attachHttpClient(lazy_->api->client());
    mark(u"ApiClient"_s);
  }
  return *lazy_->api;
}

std::shared_ptr<DesktopNotificationService> AccountServices::notificationService() {
  Lazy& s = *lazy_;
  if (!s.notifications) {
    auto activities = activitiesRepository();
    auto settings = settingsRepository();
    // Called without a test, unlike the optional factories, so the environment must provide it.
    s.notifier = environment_->makeNotifier();
    s.localNotifications = std::make_unique<LocalNotifications>(*s.notifier, *environment_->clock);
    s.notifications = std::make_shared<DesktopNotificationService>(
        activities, settings, *s.localNotifications, *environment_->clock);
    mark(u"NotificationService"_s);
  }
  return s.notifications;
}

std::shared_ptr<SyncCoordinatorHandle> AccountServices::syncCoordinator() {
  Lazy& s = *lazy_;
  if (!s.syncCoordinatorAsked) {
    s.syncCoordinatorAsked = true;
    if (environment_->makeSyncCoordinator) {
      s.syncCoordinator = environment_->makeSyncCoordinator(*this);
      mark(u"SyncCoordinator"_s);
    }
  }
  return s.syncCoordinator;
}

// Builds the coordinator handle if nobody has asked for it yet. Null when there is no handle, and
// also when the handle keeps the default coordinator().
SyncCoordinator* AccountServices::cloudSyncCoordinator() {
  auto handle = syncCoordinator();
  return handle ? handle->coordinator() : nullptr;
}

std::shared_ptr<AttachmentStore> AccountServices::attachmentStore() {
  if (!lazy_->attachments) {
    lazy_->attachments = std::make_shared<AttachmentStore>(*database_, environment_->clock);
    mark(u"AttachmentStore"_s);
  }
  return lazy_->attachments;
}

std::shared_ptr<WebSocketService> AccountServices::webSocketService() {
  if (!lazy_->webSocket) {
    lazy_->webSocket = std::make_shared<WebSocketService>(authService(), environment_->origin.webSocketUrl());
    mark(u"WebSocketService"_s);
  }
  return lazy_->webSocket;
}

std::shared_ptr<sync::LanSyncControl> AccountServices::lanSync() {
  Lazy& s = *lazy_;
  if (!s.lanSyncAsked) {
    s.lanSyncAsked = true;
    if (environment_->makeLanSync) {
      s.lanSync = environment_->makeLanSync(*this);
      mark(u"LanSyncService"_s);
    }
  }
  return s.lanSync;
}

BackupService& AccountServices::backupService() {
  Lazy& s = *lazy_;
  if (!s.backup) {
    // Decided once, at the first call. The cast gives both branches the same base type, so the
    // expression yields a reference to the chosen object; without it the two types would not
    // match.
    BackupFileDialogs& dialogs = environment_->backupDialogs ? *environment_->backupDialogs
                                                             : static_cast<BackupFileDialogs&>(s.noDialogs);
    s.backup = std::make_unique<BackupService>(*database_, dialogs, *environment_->clock);
    mark(u"BackupService"_s);
  }
  return *s.backup;
}

// Like the other workspace-bound repositories, it gets the account's single ActiveWorkspace, so
// they all work from the same one. It needs a wired account.
std::shared_ptr<TagsRepository> AccountServices::tagsRepository() {
  if (!lazy_->tags) {
    lazy_->tags = std::make_shared<TagsRepositoryImpl>(*database_, activeWorkspace(), environment_->clock);
    mark(u"TagsRepository"_s);
  }
  return lazy_->tags;
}

std::shared_ptr<ActivitiesRepository> AccountServices::activitiesRepository() {
  if (!lazy_->activities) {
    lazy_->activities =
        std::make_shared<ActivitiesRepositoryImpl>(*database_, activeWorkspace(), environment_->clock);
    mark(u"ActivitiesRepository"_s);
  }
  return lazy_->activities;
}

std::shared_ptr<ActivityTemplatesRepository> AccountServices::activityTemplatesRepository() {
  if (!lazy_->templates) {
    lazy_->templates =
        std::make_shared<ActivityTemplatesRepositoryImpl>(*database_, activeWorkspace(), environment_->clock);
    mark(u"ActivityTemplatesRepository"_s);
  }
  return lazy_->templates;
}

std::shared_ptr<KnowledgeRepository> AccountServices::knowledgeRepository() {
  if (!lazy_->knowledge) {
    lazy_->knowledge = std::make_shared<KnowledgeRepositoryImpl>(database_->knowledgeDao(), activeWorkspace(),
                                                                 environment_->clock);
    mark(u"KnowledgeRepository"_s);
  }
  return lazy_->knowledge;
}

// Builds the three repositories that do not exist yet; it shares them with the state holders
// instead of having its own.
std::shared_ptr<RouteEntityResolver> AccountServices::routeEntityResolver() {
  if (!lazy_->resolver) {
    lazy_->resolver = std::make_shared<RepositoryRouteEntityResolver>(
        activitiesRepository(), knowledgeRepository(), tagsRepository());
    mark(u"RouteEntityResolver"_s);
  }
  return lazy_->resolver;
}

WorkspaceRepository& AccountServices::workspaceRepository() {
  Lazy& s = *lazy_;
  if (!s.workspaceRepository) {
    const LifetimeGuard alive = guard();
    // The coordinator forgets a purged workspace's cursor, when there is one.
    auto purge = [this, alive](const QString& workspaceId) {
      if (!alive)
        return;
      // Looked up when a workspace is purged, not when the repository is built, so creating the
      // repository does not start building cloud sync. If nobody asked for the coordinator before,
      // this call builds it. The guard test above keeps that from happening once the account is
      // being disposed.
      if (auto coordinator = syncCoordinator())
        coordinator->forgetSyncWatermark(workspaceId);
    };
    // The arguments may be evaluated in any order. That does no harm, since apiClient() and
    // authService() each return the one kept instance whichever runs first.
    s.workspaceRepository =
        std::make_unique<WorkspaceRepository>(database_->workspacesDao(), apiClient().client(),
                                              activeWorkspace(), authService(), *database_, purge);
    mark(u"WorkspaceRepository"_s);
  }
  return *s.workspaceRepository;
}

WorkspacesCubit& AccountServices::workspacesCubit() {
  if (!lazy_->workspacesCubit) {
    lazy_->workspacesCubit = std::make_unique<WorkspacesCubit>(workspaceRepository());
    mark(u"WorkspacesCubit"_s);
  }
  return *lazy_->workspacesCubit;
}

WorkspaceBootstrap& AccountServices::workspaceBootstrap() {
  Lazy& s = *lazy_;
  if (!s.workspaceBootstrap) {
    const LifetimeGuard alive = guard();
    // LAN peers hear of a folded workspace, when LAN sync exists.
    WorkspaceBootstrap::LanFlush flush = [this, alive]() -> QCoro::Task<void> {
      if (!alive)
        co_return;
      // Also a late lookup that may build LAN sync on the first flush; a null result means there
      // are no peers to tell.
      if (auto lan = lanSync())
        lan->onLocalChangeQueued();
    };
    s.workspaceBootstrap =
        std::make_unique<WorkspaceBootstrap>(database_->workspacesDao(), workspaceRepository(),
                                             activeWorkspace(), authService(), *database_, flush);
    mark(u"WorkspaceBootstrap"_s);
  }
  return *s.workspaceBootstrap;
}

std::shared_ptr<SettingsRepository> AccountServices::settingsRepository() {
  if (!lazy_->settings) {
    lazy_->settings = std::make_shared<SettingsRepositoryImpl>(database_->settingsDao(), environment_->clock);
    mark(u"SettingsRepository"_s);
  }
  return lazy_->settings;
}

// The exception among these methods: each call makes a new bloc, owned by the caller. It is not
// kept in Lazy, so dispose() does not close it.
std::unique_ptr<AuthBloc> AccountServices::makeAuthBloc() {
  return std::make_unique<AuthBloc>(authService());
}

// Reads through the same settings repository that settingsBloc() uses. Holders may share the cubit
// beyond the account, but dispose() closes it.
std::shared_ptr<ThemeCubit> AccountServices::themeCubit() {
  if (!lazy_->theme) {
    lazy_->theme = std::make_shared<ThemeCubit>(std::make_shared<SettingsThemeSource>(settingsRepository()));
    mark(u"ThemeCubit"_s);
  }
  return lazy_->theme;
}

TagsBloc& AccountServices::tagsBloc() {
  if (!lazy_->tagsBloc) {
    auto repository = tagsRepository();
    lazy_->tagsBloc = std::make_unique<TagsBloc>(
        std::make_shared<AddTag>(repository), std::make_shared<DeleteTag>(repository),
        std::make_shared<ReorderTags>(repository), std::make_shared<UpdateTag>(repository),
        std::make_shared<WatchTags>(repository));
    mark(u"TagsBloc"_s);
  }
  return *lazy_->tagsBloc;
}

ActivitiesBloc& AccountServices::activitiesBloc() {
  if (!lazy_->activitiesBloc) {
    auto repository = activitiesRepository();
    // The list is positional, so its order has to follow the members of UseCases. All of them
    // share one repository.
    ActivitiesBloc::UseCases useCases{
        std::make_shared<AddActivity>(repository),
        std::make_shared<DeleteActivity>(repository),
        std::make_shared<DeleteActivityException>(repository),
        std::make_shared<ReorderActivities>(repository),
        std::make_shared<SaveActivityException>(repository),
        std::make_shared<UpdateActivity>(repository, environment_->clock),
        std::make_shared<WatchActivities>(repository),
        std::make_shared<WatchActivityExceptions>(repository),
    };
    lazy_->activitiesBloc = std::make_unique<ActivitiesBloc>(std::move(useCases), environment_->clock);
    // Handed over before the bloc is returned, so it is in place before a caller can send the
    // first event. knowledgeBloc() is given the same pendingSaves_.
    lazy_->activitiesBloc->setPendingSaves(pendingSaves_);
    mark(u"ActivitiesBloc"_s);
  }
  return *lazy_->activitiesBloc;
}

ActivityTemplatesBloc& AccountServices::activityTemplatesBloc() {
  if (!lazy_->templatesBloc) {
    auto repository = activityTemplatesRepository();
    lazy_->templatesBloc =
        std::make_unique<ActivityTemplatesBloc>(std::make_shared<AddActivityTemplate>(repository),
                                                std::make_shared<DeleteActivityTemplate>(repository),
                                                std::make_shared<ReorderActivityTemplates>(repository),
                                                std::make_shared<UpdateActivityTemplate>(repository),
                                                std::make_shared<WatchActivityTemplates>(repository));
    mark(u"ActivityTemplatesBloc"_s);
  }
  return *lazy_->templatesBloc;
}

KnowledgeBloc& AccountServices::knowledgeBloc() {
  if (!lazy_->knowledgeBloc) {
    lazy_->knowledgeBloc = std::make_unique<KnowledgeBloc>(KnowledgeUseCases::over(knowledgeRepository()));
    lazy_->knowledgeBloc->setPendingSaves(pendingSaves_);
    mark(u"KnowledgeBloc"_s);
  }
  return *lazy_->knowledgeBloc;
}

SettingsBloc& AccountServices::settingsBloc() {
  if (!lazy_->settingsBloc) {
    auto repository = settingsRepository();
    const LifetimeGuard alive = guard();
    // The language reaches the notification service of this account only, and only when it was built.
    NotificationServiceLookup notifications = [this, alive]() -> std::shared_ptr<NotificationService> {
      if (!alive)
        return nullptr;
      // Reads the field and not notificationService(): the accessor would build the notifier and
      // the repositories behind it merely because a setting changed. The lookup runs on each use,
      // so a service built after this bloc is found too.
      return lazy_->notifications;
    };
    lazy_->settingsBloc = std::make_unique<SettingsBloc>(
        std::make_shared<GetSettings>(repository), std::make_shared<UpdateSettings>(repository),
        std::make_shared<WatchSettings>(repository), notifications);
    mark(u"SettingsBloc"_s);
  }
  return *lazy_->settingsBloc;
}

// Owned by the account and returned as a plain pointer, valid until the account object is
// destroyed.
AppRouter* AccountServices::router() {
  if (!lazy_->router) {
    const LifetimeGuard alive = guard();
    // The router asks this account's services at the moment it routes; once the account is disposed
    // nobody counts as signed in.
    RouteProbes probes;
    // After disposal has begun, the three yes-or-no probes answer false and the resolver is null,
    // so a late routing attempt builds no service on a closing account.
    probes.isAuthenticated = [this, alive]() -> QCoro::Task<bool> {
      if (!alive)
        co_return false;
      // The local shared pointer keeps the auth service alive while the answer is awaited, even if
      // the account goes in the meantime.
      auto auth = authService();
      auto asking = auth->isAuthenticated();
      co_return co_await asking;
    };
    probes.isGuestMode = [this, alive]() -> QCoro::Task<bool> {
      if (!alive)
        co_return false;
      auto auth = authService();
      auto asking = auth->isGuestMode();
      co_return co_await asking;
    };
    probes.needsWelcome = [this, alive]() -> QCoro::Task<bool> {
      if (!alive)
        co_return false;
      auto asking = firstRun().needsWelcome();
      co_return co_await asking;
    };
    probes.resolver = [this, alive]() -> std::shared_ptr<RouteEntityResolver> {
      return alive ? routeEntityResolver() : nullptr;
    };
    lazy_->router = std::make_unique<AppRouter>(std::move(probes));
    mark(u"AppRouter"_s);
  }
  return lazy_->router.get();
}

}  // namespace quelta

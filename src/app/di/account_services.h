#pragma once

#include "app/di/account_seams.h"
#include "core/api/cloud_origin.h"
#include "core/async/lifetime.h"
#include "core/async/pending_saves.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

class ActiveWorkspace;
class ActivitiesBloc;
class ActivitiesRepository;
class ActivityTemplatesBloc;
class ActivityTemplatesRepository;
class ApiClient;
class AppDatabase;
class AppRouter;
class AttachmentStore;
class AuthBloc;
class AuthService;
class BackupFileDialogs;
class BackupService;
class Clock;
class DesktopNotificationService;
class DesktopNotifier;
class DesktopSessionStore;
class DeveloperModeService;
class FirstRunService;
class KeyValueStore;
class KnowledgeBloc;
class KnowledgeRepository;
class LocalNotifications;
class RouteEntityResolver;
class SettingsBloc;
class SettingsRepository;
class SyncCoordinator;
class TagsBloc;
class TagsRepository;
class ThemeCubit;
class WebSocketService;
class WorkspaceBootstrap;
class WorkspaceRepository;
class WorkspacesCubit;
namespace sync {
class LanSyncControl;
}

class AccountServices;

// What stays the same for every account of the process: where files lie, how the secure store and the
// platform services are made, and the slots for services that other parts of the app provide.
struct AccountEnvironment {
  QString databaseDirectory;
  QString preferencesPath;
  CloudOrigin origin;
  std::function<std::shared_ptr<KeyValueStore>()> makeKeyValueStore;
  std::function<std::unique_ptr<DesktopNotifier>()> makeNotifier;
  // Null: backup dialogs answer as if cancelled.
  BackupFileDialogs* backupDialogs = nullptr;
  std::shared_ptr<const Clock> clock;
  // Optional services; an empty factory means the account scope runs without them.
  std::function<std::shared_ptr<SyncCoordinatorHandle>(AccountServices&)> makeSyncCoordinator;
  std::function<std::shared_ptr<sync::LanSyncControl>(AccountServices&)> makeLanSync;
  std::function<std::shared_ptr<DesktopWindowHandle>(AccountServices&)> makeDesktopWindow;

  // The platform's directories, the keyring, the D-Bus notifier, the configured cloud, and cloud and LAN
  // sync.
  static AccountEnvironment standard();
};

// The composition root of one account: the services of the signed-in account (or of guest use), made
// explicitly and handed to whoever needs them; nothing reaches them through a global. The eager part
// opens the account's data; everything else is built on first request and kept until dispose().
// dispose() shuts down, in a fixed order, only the services that were built.
class AccountServices {
 public:
  // The eager steps: the secure store, the fresh-install purge, the user id, the account's database
  // file moved into place, opened and merged, the active workspace and the desktop session loaded. Raises
  // KeyValueStoreUnavailable when the user id cannot be read. `partial` receives the object as soon as
  // it exists, so a caller can dispose what a failed wiring had built.
  static QCoro::Task<std::unique_ptr<AccountServices>> create(
      std::shared_ptr<const AccountEnvironment> environment, std::unique_ptr<AccountServices>* partial);
  ~AccountServices();
  AccountServices(const AccountServices&) = delete;
  AccountServices& operator=(const AccountServices&) = delete;

  // Closes the state holders, then: desktop window, cloud sync, notifications, LAN sync, WebSocket,
  // active workspace, database, each only when built. A failing step is logged and the next one runs.
  QCoro::Task<void> dispose();
  // Ends when dispose() starts: work of this account that is still scheduled checks it and stops.
  LifetimeGuard guard() const { return lifetime_.guard(); }
  bool disposed() const { return disposed_; }
  // The account's first content is on screen. Work that is wanted soon but not first (the first plan of
  // reminders, with its reads of every activity) waits for it, so its reads do not queue ahead of the
  // content's on the database. contentShown() also ends when dispose() starts.
  void markContentShown();
  QFuture<void> contentShown() const;

  // The account's writes still on their way and its savers that wait before writing; the end of the
  // process settles them before dispose().
  PendingSaves& pendingSaves() { return *pendingSaves_; }

  const std::optional<QString>& userId() const { return userId_; }
  const AccountEnvironment& environment() const { return *environment_; }

  std::shared_ptr<KeyValueStore> keyValueStore();
  FirstRunService& firstRun();
  AppDatabase& database();
  ActiveWorkspace& activeWorkspace();
  DesktopSessionStore& desktopSessionStore();

  // Built on first request.
  std::shared_ptr<DesktopWindowHandle> desktopWindow();
  DeveloperModeService& developerMode();
  std::shared_ptr<AuthService> authService();
  ApiClient& apiClient();
  std::shared_ptr<DesktopNotificationService> notificationService();
  std::shared_ptr<SyncCoordinatorHandle> syncCoordinator();
  // The coordinator behind syncCoordinator() (built on request), or null when the environment provides
  // none or a stand-in.
  SyncCoordinator* cloudSyncCoordinator();
  std::shared_ptr<AttachmentStore> attachmentStore();
  std::shared_ptr<WebSocketService> webSocketService();
  std::shared_ptr<sync::LanSyncControl> lanSync();
  BackupService& backupService();
  std::shared_ptr<TagsRepository> tagsRepository();
  std::shared_ptr<ActivitiesRepository> activitiesRepository();
  std::shared_ptr<ActivityTemplatesRepository> activityTemplatesRepository();
  std::shared_ptr<KnowledgeRepository> knowledgeRepository();
  std::shared_ptr<RouteEntityResolver> routeEntityResolver();
  WorkspaceRepository& workspaceRepository();
  WorkspacesCubit& workspacesCubit();
  WorkspaceBootstrap& workspaceBootstrap();
  std::shared_ptr<SettingsRepository> settingsRepository();
  // A new one on every request.
  std::unique_ptr<AuthBloc> makeAuthBloc();
  std::shared_ptr<ThemeCubit> themeCubit();
  TagsBloc& tagsBloc();
  ActivitiesBloc& activitiesBloc();
  ActivityTemplatesBloc& activityTemplatesBloc();
  KnowledgeBloc& knowledgeBloc();
  SettingsBloc& settingsBloc();
  AppRouter* router();

  // The names of the services built so far, in the order they were built.
  const QStringList& built() const { return built_; }
  bool isBuilt(const QString& name) const { return built_.contains(name); }

 private:
  struct Lazy;
  explicit AccountServices(std::shared_ptr<const AccountEnvironment> environment);
  QCoro::Task<void> wire();
  void mark(const QString& name);

  std::shared_ptr<const AccountEnvironment> environment_;
  std::optional<QString> userId_;
  QStringList built_;
  bool disposed_ = false;
  // Declared first, so it is destroyed last: every other member may refer to it.
  std::unique_ptr<AppDatabase> database_;
  std::unique_ptr<Lazy> lazy_;
  Lifetime lifetime_;
  std::shared_ptr<PendingSaves> pendingSaves_ = std::make_shared<PendingSaves>();
};

}  // namespace quelta

/*
 * Builds an account's cloud sync and LAN sync from the services its AccountServices hands out. The
 * cloud side wraps a SyncCoordinator and asks the account for its LAN sync while being
 * constructed, so the LAN side exists before the coordinator does. Coroutines here that use
 * members after a suspension take a LifetimeGuard first and test it on resuming. The LAN side also
 * tests the account's guard, because it reaches the workspace bootstrap through a bare pointer.
 */
#include "app/di/sync_wiring.h"

#include "app/di/account_services.h"
#include "core/api/api_client.h"
#include "core/attachments/attachment_api.h"
#include "core/attachments/attachment_store.h"
#include "core/attachments/attachment_uploader.h"
#include "core/logging/logger.h"
#include "core/sync/cloud/sync_coordinator.h"
#include "core/sync/connectivity.h"
#include "core/sync/lan/lan_identity_service.h"
#include "core/sync/lan/trusted_devices_store.h"
#include "core/sync/shared/data_transformer.h"
#include "core/sync/shared/server_data_applier.h"
#include "core/sync/shared/server_write_registry.h"
#include "core/workspaces/workspace_bootstrap.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const Logger& wiringLogger() {
  static const Logger logger(u"Dependencies"_s);
  return logger;
}

// The realtime link retries the reconcile on recovery; once the account is gone there is nothing to retry.
QCoro::Task<void> reconcileIfUnconfirmed(AccountServices* services, LifetimeGuard account) {
  // Tested before `services` is touched: the pointer is bare and keeps nothing alive, so the guard
  // alone tells whether it may still be followed.
  if (!account)
    co_return;
  auto reconciling = services->workspaceBootstrap().reconcileIfUnconfirmed();
  co_await reconciling;
}

class CloudSync final : public SyncCoordinatorHandle {
 public:
  // The getters called here build their services on first request, so constructing this object can
  // also bring up the API client, the attachment store, the auth service, the LAN sync and the
  // WebSocket service. The coordinator gets the LAN sync as a raw pointer, null when the account
  // has none, and does not share its ownership.
  CloudSync(AccountServices& services, const SyncWiring& wiring) {
    AppDatabase& database = services.database();
    const std::shared_ptr<const Clock> clock = services.environment().clock;
    const std::shared_ptr<HttpClient> http = services.apiClient().client();
    uploader_ = std::make_shared<AttachmentUploader>(database, services.attachmentStore(),
                                                     std::make_shared<AttachmentApi>(http), clock);
    SyncCoordinatorOptions options;
    options.clock = clock;
    options.lanStartDelay = wiring.lanStartDelay;
    coordinator_ = std::make_unique<SyncCoordinator>(
        services.activeWorkspace(), uploader_, services.authService(), database, http,
        services.lanSync().get(), services.keyValueStore(), services.webSocketService(),
        std::make_shared<ServerWriteRegistry>(clock), std::move(options));
    // The lambda only forwards to a free coroutine, whose by-value parameters are copied into its
    // own frame. A reconcile under way therefore does not depend on the lambda's captures staying
    // alive.
    coordinator_->workspaceReconciler = [owner = &services, account = services.guard()] {
      return reconcileIfUnconfirmed(owner, account);
    };
  }

  QCoro::Task<void> init() override {
    auto initialising = coordinator_->init();
    co_await initialising;
  }
  // LAN sync is stopped by the account scope after this, and the coordinator's work in flight sees its
  // own guard end when the scope destroys it.
  QCoro::Task<void> dispose() override {
    coordinator_->dispose();
    co_return;
  }
  void markWorkspaceScopeReady() override { coordinator_->markWorkspaceScopeReady(); }
  // The interface is synchronous, so the task is started and dropped; a QCoro task runs at once
  // and goes on without its Task object. forget() reports a failure itself, since no caller waits
  // for it.
  void forgetSyncWatermark(const QString& workspaceId) override {
    auto forgetting = forget(workspaceId);
    Q_UNUSED(forgetting);
  }
  SyncCoordinator* coordinator() override { return coordinator_.get(); }

 private:
  // The id is taken by value because the caller's string may be gone by the time the coroutine
  // resumes.
  QCoro::Task<void> forget(QString workspaceId) {
    const LifetimeGuard alive = lifetime_.guard();
    auto forgetting = coordinator_->forgetSyncWatermark(workspaceId);
    const Result<void> forgotten = co_await forgetting;
    if (alive && !forgotten)
      wiringLogger().warning(u"Could not forget the sync cursor of a purged workspace"_s,
                             forgotten.error().message);
  }

  std::shared_ptr<AttachmentUploader> uploader_;
  std::unique_ptr<SyncCoordinator> coordinator_;
  // Declared last and so destroyed first: the guards taken from it end before the coordinator and
  // the uploader go.
  Lifetime lifetime_;
};

// LanSyncService with what it is built from. The service asks for the withheld workspaces synchronously
// while the bootstrap answers asynchronously, so the answer is kept here and read again before every
// start and every announced change.
class LanSync final : public sync::LanSyncControl {
 public:
  LanSync(AccountServices& services, const SyncWiring& wiring)
      : store_(services.keyValueStore()),
        attachmentStore_(services.attachmentStore()),
        transformer_(std::make_shared<const DataTransformer>(services.environment().clock)),
        // A registry of its own: rows heard from a peer still go to the cloud in the hybrid mode.
        applier_(services.database(), transformer_,
                 std::make_shared<ServerWriteRegistry>(services.environment().clock),
                 services.environment().clock),
        identity_(*store_),
        trusted_(*store_, services.userId()),
        discovery_(wiring.discovery),
        connectivity_(systemConnectivityReports()),
        bootstrap_(&services.workspaceBootstrap()),
        account_(services.guard()),
        service_(LanSyncService::Dependencies{&discovery_, connectivity_.get(), services.database(),
                                              transformer_, applier_, identity_, trusted_, *attachmentStore_,
                                              *store_, [withheld = withheld_] { return *withheld; }},
                 wiring.lan) {}

  QCoro::Task<void> start(QString deviceId, QString deviceName, SyncMode mode) override {
    const LifetimeGuard alive = lifetime_.guard();
    // readWithheld() catches its own failures, so a failed read does not prevent the start. The
    // service then runs with the last known set, which is empty until a first answer has come.
    auto reading = readWithheld();
    co_await reading;
    // A start that the account's disposal overtook stays undone: the scope's stop has already run.
    if (!alive || !account_)
      co_return;
    auto starting = service_.start(deviceId, deviceName, mode);
    co_await starting;
  }
  QCoro::Task<void> stop() override {
    auto stopping = service_.stop();
    co_await stopping;
  }
  QCoro::Task<void> prewarmIdentity() override {
    auto prewarming = service_.prewarmIdentity();
    co_await prewarming;
  }
  bool isRunning() const override { return service_.isRunning(); }
  // Returns before the service hears of the change: announceChange() refreshes the withheld set
  // first, so that the announcement does not go out on an old list.
  void onLocalChangeQueued() override {
    auto announcing = announceChange();
    Q_UNUSED(announcing);
  }
  bool syncNow() override { return service_.syncNow(); }
  LanSyncService* service() override { return &service_; }

 private:
  QCoro::Task<void> announceChange() {
    const LifetimeGuard alive = lifetime_.guard();
    auto reading = readWithheld();
    co_await reading;
    // The order of the two tests matters. `alive` is a local in the coroutine's frame, while
    // account_ is a member that may be read only if this object still exists.
    if (alive && account_)
      service_.onLocalChangeQueued();
  }
  // Keeps the last answer when the bootstrap cannot give one (or went with the account).
  QCoro::Task<void> readWithheld() {
    const LifetimeGuard alive = lifetime_.guard();
    // bootstrap_ belongs to the account, so it is not followed once the account's guard has ended.
    if (!account_)
      co_return;
    try {
      auto reading = bootstrap_->provisionalWorkspaceIds();
      QSet<QString> ids = co_await reading;
      // Assigns into the shared set instead of replacing the pointer. The callback given to
      // service_ holds the same set, so if it held {a} and the bootstrap now answers {a, b}, the
      // service's next question gets {a, b}.
      if (alive)
        *withheld_ = std::move(ids);
    } catch (...) {
      // A read that fails because the account or this object is going away is expected and stays
      // out of the log.
      if (alive && account_)
        wiringLogger().warning(u"Could not read the provisional workspaces; LAN sync keeps the last list"_s,
                               describeException(std::current_exception()));
    }
  }

  std::shared_ptr<KeyValueStore> store_;
  std::shared_ptr<AttachmentStore> attachmentStore_;
  std::shared_ptr<const DataTransformer> transformer_;
  ServerDataApplier applier_;
  LanIdentityService identity_;
  TrustedDevicesStore trusted_;
  MdnsPeerDiscovery discovery_;
  std::unique_ptr<ConnectivityReports> connectivity_;
  WorkspaceBootstrap* bootstrap_;
  LifetimeGuard account_;
  // Must stay above service_: members are initialised in declaration order, and the service's
  // callback copies this pointer while service_ is being constructed.
  std::shared_ptr<QSet<QString>> withheld_ = std::make_shared<QSet<QString>>();
  // Holds raw pointers to discovery_ and connectivity_, so it is declared after them and destroyed
  // before them.
  LanSyncService service_;
  Lifetime lifetime_;
};

}  // namespace

std::shared_ptr<SyncCoordinatorHandle> makeAccountCloudSync(AccountServices& services,
                                                            const SyncWiring& wiring) {
  return std::make_shared<CloudSync>(services, wiring);
}

std::shared_ptr<sync::LanSyncControl> makeAccountLanSync(AccountServices& services,
                                                         const SyncWiring& wiring) {
  return std::make_shared<LanSync>(services, wiring);
}

}  // namespace quelta

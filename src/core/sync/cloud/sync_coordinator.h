#pragma once

#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "core/logging/logger.h"
#include "core/sync/cloud/sync_queue_manager.h"
#include "core/sync/cloud/sync_watermarks.h"
#include "core/sync/cloud/workspace_scope_gate.h"
#include "core/sync/connectivity.h"
#include "core/sync/lan_sync_control.h"
#include "core/sync/realtime_link.h"
#include "core/sync/shared/data_transformer.h"
#include "core/sync/shared/server_data_applier.h"
#include "core/sync/shared/server_write_registry.h"
#include "core/sync/sync_mode.h"
#include "core/sync/sync_outcome.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quelta {

class ActiveWorkspace;
class AppDatabase;
class AttachmentUploader;
class AuthService;
class HttpClient;
class KeyValueStore;
class WebSocketService;

// A flag that screens read and follow: its value now and each later change.
class ObservableFlag {
 public:
  bool value() const { return value_; }
  Stream<bool> changes() const { return changes_.stream(); }
  void set(bool value) {
    if (value == value_)
      return;
    value_ = value;
    changes_.add(value);
  }

 private:
  bool value_ = false;
  StreamController<bool> changes_ = StreamController<bool>::broadcast();
};

struct SyncCoordinatorOptions {
  // For the realtime link; the platform's reports when none.
  std::unique_ptr<ConnectivityReports> connectivity = nullptr;
  // False only when the device has no connection of any kind; the platform's check when none.
  std::function<QCoro::Task<bool>()> onlineCheck = nullptr;
  std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
  std::chrono::milliseconds autoSyncDelay{500};
  std::chrono::milliseconds lanStartDelay{2'500};
  std::chrono::milliseconds queueBufferDelay = SyncQueueManager::kBufferDelay;
  std::chrono::milliseconds scopeGateLimit = WorkspaceScopeGate::kWaitLimit;
  RealtimeLinkTimings realtimeTimings = {};
};

// The one synchronisation facade of an account: holds the sync mode and switch (in the secure store),
// owns the cloud engine (queue, watermarks, scope gate, applier and the "/sync/all" cycle), starts and
// stops LAN sync, and answers every request with a SyncOutcome; it never throws at screens. Errors reach
// screens as texts through onSyncError.
class SyncCoordinator {
 public:
  static constexpr int kMaxFollowUpDepth = 3;

  // `lan` may be null (no LAN sync in this build or test).
  SyncCoordinator(ActiveWorkspace& activeWorkspace, std::shared_ptr<AttachmentUploader> uploader,
                  std::shared_ptr<AuthService> auth, AppDatabase& database, std::shared_ptr<HttpClient> http,
                  sync::LanSyncControl* lan, std::shared_ptr<KeyValueStore> store,
                  std::shared_ptr<WebSocketService> socket, std::shared_ptr<ServerWriteRegistry> registry,
                  SyncCoordinatorOptions options = {});
  ~SyncCoordinator();
  SyncCoordinator(const SyncCoordinator&) = delete;
  SyncCoordinator& operator=(const SyncCoordinator&) = delete;

  QCoro::Task<void> init();
  QCoro::Task<SyncOutcome> refreshNow();
  QCoro::Task<SyncOutcome> syncAll(bool force = false, int followUpDepth = 0);
  void scheduleAutoSync();
  void flushSync();
  QCoro::Task<void> runInitialSync();
  QCoro::Task<void> setSyncMode(SyncMode mode);
  QCoro::Task<void> setSyncEnabled(bool on);
  bool isSyncEnabled() const { return enabled_; }
  SyncMode syncMode() const { return mode_; }
  std::optional<DateTime> lastSyncAt() const { return watermarks_.lastSyncAt(); }
  QCoro::Task<Result<void>> forgetSyncWatermark(QString workspaceId);
  QCoro::Task<Result<void>> forgetSyncWatermarks();
  void markWorkspaceScopeReady() { gate_.open(); }
  QCoro::Task<void> handleIncomingWsData(nlohmann::json data, std::optional<QString> workspaceId);
  QCoro::Task<bool> isOnline();
  void didChangeAppLifecycleState(Qt::ApplicationState state);
  void dispose();

  // True while the first sync of an empty local store runs.
  const ObservableFlag& restoringData() const { return restoringData_; }
  // Whether a sync can do anything now.
  const ObservableFlag& syncAvailable() const { return syncAvailable_; }

  std::function<void()> onSyncStarted;
  std::function<void()> onSyncCompleted;
  std::function<void(const QString& message)> onSyncError;
  std::function<QCoro::Task<void>()> workspaceReconciler;

  SyncQueueManager& queue() { return queue_; }

 private:
  struct CycleEnd {
    SyncOutcome outcome;
    bool settles = false;  // a synced or failed answer: follow-ups and re-syncs are due
    bool followUp = false;
  };

  QCoro::Task<CycleEnd> runCycle(bool force, int followUpDepth);
  QCoro::Task<void> applyRealtimeData(nlohmann::json data, std::optional<QString> workspaceId);
  void onQueueItemAdded();
  QCoro::Task<void> startLanSyncIfEnabled();
  QCoro::Task<void> startLanSync();
  QCoro::Task<void> prewarmLanStartup();
  QCoro::Task<void> refreshSyncAvailability();
  void reportError(const QString& message);

  ActiveWorkspace& activeWorkspace_;
  std::shared_ptr<AttachmentUploader> uploader_;
  std::shared_ptr<AuthService> auth_;
  AppDatabase& database_;
  std::shared_ptr<HttpClient> http_;
  sync::LanSyncControl* lan_;
  std::shared_ptr<KeyValueStore> store_;
  std::shared_ptr<WebSocketService> socket_;
  std::shared_ptr<ServerWriteRegistry> registry_;
  std::function<QCoro::Task<bool>()> onlineCheck_;
  std::shared_ptr<const Clock> clock_;
  std::chrono::milliseconds autoSyncDelay_;
  std::chrono::milliseconds lanStartDelay_;
  std::shared_ptr<const DataTransformer> transformer_;
  SyncWatermarks watermarks_;
  SyncQueueManager queue_;
  ServerDataApplier applier_;
  WorkspaceScopeGate gate_;
  std::unique_ptr<RealtimeLink> link_;

  bool syncInProgress_ = false;
  bool resyncRequested_ = false;
  bool disposed_ = false;
  SyncMode mode_ = SyncMode::cloud;
  bool enabled_ = true;
  QString lastWorkspaceId_;
  struct HeldRealtimeData {
    nlohmann::json data;
    std::optional<QString> workspaceId;
  };
  std::optional<HeldRealtimeData> pendingRealtimeData_;
  ObservableFlag restoringData_;
  ObservableFlag syncAvailable_;
  QObject context_;
  QTimer autoSync_;
  QTimer lanStart_;
  StreamSubscription workspaceWatch_;
  QMetaObject::Connection lifecycle_;
  Logger logger_{QStringLiteral("SyncCoordinator")};
  Lifetime lifetime_;
};

}  // namespace quelta

#pragma once

#include "core/api/auth_service.h"
#include "core/async/lifetime.h"
#include "core/sync/connectivity.h"
#include "core/sync/sync_mode.h"
#include "core/sync/web_socket_service.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quelta {

// What the link uses of the sync coordinator; every getter is read at each use.
struct RealtimeLinkHooks {
  std::function<SyncMode()> mode;
  std::function<bool()> enabled;
  std::function<QCoro::Task<bool>()> isOnline;
  std::function<void()> scheduleAutoSync;
  std::function<QCoro::Task<void>()> runInitialSync;
  WebSocketService::DataUpdate handleIncomingWsData;
  // The workspace reconcile to retry on recovery; an empty function while there is none.
  std::function<std::function<QCoro::Task<void>()>()> workspaceReconciler;
};

struct RealtimeLinkTimings {
  std::chrono::milliseconds watchdogInterval{5'000};
  // A watchdog tick later than this after the previous one means the process was suspended.
  std::chrono::milliseconds wakeGap{30'000};
};

// Keeps the realtime channel and the cloud sync alive across sleep, network changes and changes of the
// sync settings: wires the channel to the coordinator, connects when an account is signed in and cloud
// sync is wanted, and recovers on a wake, a return to the foreground or a regained network.
class RealtimeLink {
 public:
  RealtimeLink(std::shared_ptr<AuthService> auth, std::shared_ptr<WebSocketService> socket,
               RealtimeLinkHooks hooks, std::unique_ptr<ConnectivityReports> reports,
               RealtimeLinkTimings timings = {},
               std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());
  ~RealtimeLink();
  RealtimeLink(const RealtimeLink&) = delete;
  RealtimeLink& operator=(const RealtimeLink&) = delete;

  void start();
  QCoro::Task<void> connectIfSignedIn();
  // False in LAN mode or without an account; otherwise starts connecting and gives true.
  QCoro::Task<bool> wireAndConnect();
  QCoro::Task<void> recover(bool forceReconnect);
  void disconnect();
  void dispose();

 private:
  QCoro::Task<void> runInitialSyncInBackground();
  void onWatchdogTick();
  void onReport(const QList<ConnectionKind>& kinds);

  std::shared_ptr<AuthService> auth_;
  std::shared_ptr<WebSocketService> socket_;
  RealtimeLinkHooks hooks_;
  std::unique_ptr<ConnectivityReports> reports_;
  RealtimeLinkTimings timings_;
  std::shared_ptr<const Clock> clock_;
  QObject context_;
  QTimer watchdog_;
  DateTime lastTickAt_;
  std::optional<QList<ConnectionKind>> lastReport_;
  Lifetime lifetime_;
};

}  // namespace quelta

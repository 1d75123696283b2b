#include "core/sync/realtime_link.h"

#include "core/logging/logger.h"

namespace quelta {
namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("RealtimeLink"));
  return logger;
}

// The hooks may be coroutine lambdas, whose captures live in the lambda object: each call holds its own
// copy of the function until its task ends, so closing the link while one waits leaves it sound.
QCoro::Task<bool> ask(std::function<QCoro::Task<bool>()> operation) {
  auto asking = operation();
  co_return co_await asking;
}

QCoro::Task<void> run(std::function<QCoro::Task<void>()> operation) {
  auto running = operation();
  co_await running;
}

}  // namespace

RealtimeLink::RealtimeLink(std::shared_ptr<AuthService> auth, std::shared_ptr<WebSocketService> socket,
                           RealtimeLinkHooks hooks, std::unique_ptr<ConnectivityReports> reports,
                           RealtimeLinkTimings timings, std::shared_ptr<const Clock> clock)
    : auth_(std::move(auth)),
      socket_(std::move(socket)),
      hooks_(std::move(hooks)),
      reports_(std::move(reports)),
      timings_(timings),
      clock_(std::move(clock)),
      lastTickAt_(clock_->now()) {
  QObject::connect(&watchdog_, &QTimer::timeout, &context_, [this] { onWatchdogTick(); });
}

RealtimeLink::~RealtimeLink() {
  dispose();
}

void RealtimeLink::start() {
  lastTickAt_ = clock_->now();
  watchdog_.start(timings_.watchdogInterval);
  if (reports_)
    reports_->listen([this](const QList<ConnectionKind>& kinds) { onReport(kinds); });
}

void RealtimeLink::onWatchdogTick() {
  const DateTime now = clock_->now();
  const auto gap = Microseconds(now.microsecondsSinceEpoch() - lastTickAt_.microsecondsSinceEpoch());
  lastTickAt_ = now;
  if (gap > timings_.wakeGap) {
    auto recovering = recover(true);
  }
}

void RealtimeLink::onReport(const QList<ConnectionKind>& kinds) {
  if (lastReport_ == kinds)
    return;
  lastReport_ = kinds;
  if (!kinds.contains(ConnectionKind::none)) {
    auto recovering = recover(false);
  }
}

QCoro::Task<bool> RealtimeLink::wireAndConnect() {
  if (hooks_.mode() == SyncMode::lan)
    co_return false;
  const LifetimeGuard guard = lifetime_.guard();
  auto asking = auth_->hasAccount();
  const bool hasAccount = co_await asking;
  if (!guard || !hasAccount)
    co_return false;
  // The callbacks hold copies of the hooks, never this link, so they stay sound whichever goes first.
  socket_->setOnConnected(hooks_.scheduleAutoSync);
  socket_->setOnSyncRequired(hooks_.scheduleAutoSync);
  socket_->setOnDataUpdate(hooks_.handleIncomingWsData);
  auto connecting = socket_->connect();
  co_return true;
}

QCoro::Task<void> RealtimeLink::connectIfSignedIn() {
  if (!hooks_.enabled())
    co_return;
  const LifetimeGuard guard = lifetime_.guard();
  try {
    auto wiring = wireAndConnect();
    const bool wired = co_await wiring;
    if (!guard || !wired)
      co_return;
  } catch (...) {
    if (guard)
      log().warning(QStringLiteral("Failed to wire WebSocket on startup"),
                    describeException(std::current_exception()));
    co_return;
  }
  // Not awaited: the first sync waits for the workspace scope, which start-up releases only after this
  // step, so awaiting it here would hold the account's start for the scope gate's whole limit.
  auto initial = runInitialSyncInBackground();
  Q_UNUSED(initial);
}

QCoro::Task<void> RealtimeLink::runInitialSyncInBackground() {
  const LifetimeGuard guard = lifetime_.guard();
  try {
    auto initial = run(hooks_.runInitialSync);
    co_await initial;
  } catch (...) {
    if (guard)
      log().warning(QStringLiteral("Failed to wire WebSocket on startup"),
                    describeException(std::current_exception()));
  }
}

QCoro::Task<void> RealtimeLink::recover(bool forceReconnect) {
  if (!hooks_.enabled())
    co_return;
  const LifetimeGuard guard = lifetime_.guard();
  try {
    if (auto reconciler = hooks_.workspaceReconciler ? hooks_.workspaceReconciler() : nullptr) {
      auto asking = ask(hooks_.isOnline);
      const bool online = co_await asking;
      if (!guard)
        co_return;
      if (online) {
        auto reconciling = run(std::move(reconciler));  // not awaited: it throttles itself
      }
    }
    if (hooks_.mode() == SyncMode::lan)
      co_return;
    auto asking = auth_->hasAccount();
    const bool hasAccount = co_await asking;
    if (!guard || !hasAccount)
      co_return;
    if (forceReconnect) {
      auto reconnecting = socket_->reconnectNow();
    } else {
      auto checking = socket_->ensureAlive();
    }
    hooks_.scheduleAutoSync();
  } catch (...) {
    if (guard)
      log().warning(QStringLiteral("Realtime sync recovery failed: ") +
                    describeException(std::current_exception()));
  }
}

void RealtimeLink::disconnect() {
  socket_->disconnect();
}

void RealtimeLink::dispose() {
  watchdog_.stop();
  if (reports_)
    reports_->stop();
}

}  // namespace quelta

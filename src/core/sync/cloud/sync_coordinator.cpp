/*
 * Decides when the active workspace exchanges changes with the server and runs that exchange as
 * one cycle at a time. Queue additions, workspace switches and realtime hooks restart a delay
 * timer, while other calls go straight to syncAll, which claims syncInProgress_ and lets runCycle
 * push the queue, apply the answer and then record the new cursor. Realtime data that arrives
 * during a cycle waits in a single slot until the cycle ends. Coroutines take a lifetime guard
 * before they await and test it before touching members again, because the coordinator may be
 * destroyed in between; disposed_ covers the time between dispose() and destruction.
 */
#include "core/sync/cloud/sync_coordinator.h"

#include "core/api/auth_service.h"
#include "core/api/http_client.h"
#include "core/async/release_on_pool.h"
#include "core/attachments/attachment_uploader.h"
#include "core/database/active_workspace.h"
#include "core/database/app_database.h"
#include "core/storage/key_value_store.h"
#include "core/sync/shared/conflict_resolver.h"
#include "core/sync/web_socket_service.h"

#include <QGuiApplication>
#include <QNetworkInformation>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// These texts equal the matching KeyValueKeys entries and must stay equal: the secure store's
// deleteAll removes only the keys listed there.
const QString kSyncModeKey = u"sync_mode"_s;
const QString kSyncEnabledKey = u"sync_enabled"_s;
const QString kLanDeviceNameKey = u"lan_device_name"_s;

// Only a definite Disconnected counts as offline. Without a backend, or with unknown reachability,
// the answer is true, so the request is tried and fails by itself if it must.
QCoro::Task<bool> platformOnline() {
  QNetworkInformation* info = QNetworkInformation::instance();
  if (!info && QNetworkInformation::loadDefaultBackend())
    info = QNetworkInformation::instance();
  co_return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

// Turns an error result into an exception, so a failed step leaves the caller's try block at once
// and the later steps, such as recording the cursor, do not run.
void check(const Result<void>& result, const char* what) {
  if (!result)
    throw std::runtime_error(std::string(what) + ": " + result.error().message.toStdString());
}

// There is no fallback value: an error throws as in check(), and a success is moved out of the
// result.
template <typename T>
T valueOr(Result<T> result, const char* what) {
  if (!result)
    throw std::runtime_error(std::string(what) + ": " + result.error().message.toStdString());
  return std::move(*result);
}

}  // namespace

// uploader is copied into uploader_ because queue_ takes the parameter itself by move. The one
// transformer serves both the applier and, in runCycle, the preparation of the push.
SyncCoordinator::SyncCoordinator(
    ActiveWorkspace& activeWorkspace, std::shared_ptr<AttachmentUploader> uploader,
    std::shared_ptr<AuthService> auth, AppDatabase& database, std::shared_ptr<HttpClient> http,
    sync::LanSyncControl* lan, std::shared_ptr<KeyValueStore> store, std::shared_ptr<WebSocketService> socket,
    std::shared_ptr<ServerWriteRegistry> registry, SyncCoordinatorOptions options)
    : activeWorkspace_(activeWorkspace),
      uploader_(uploader),
      auth_(std::move(auth)),
      database_(database),
      http_(std::move(http)),
      lan_(lan),
      store_(std::move(store)),
      socket_(std::move(socket)),
      registry_(std::move(registry)),
      onlineCheck_(options.onlineCheck ? std::move(options.onlineCheck) : platformOnline),
      clock_(options.clock),
      autoSyncDelay_(options.autoSyncDelay),
      lanStartDelay_(options.lanStartDelay),
      transformer_(std::make_shared<const DataTransformer>(options.clock)),
      watermarks_(database),
      queue_(database, std::move(uploader), registry_, options.clock, options.queueBufferDelay),
      applier_(database, transformer_, registry_, options.clock),
      gate_(options.scopeGateLimit) {
  // Single shot, so each start() gives at most one cycle, and calling start() on a waiting timer
  // begins the delay again.
  autoSync_.setSingleShot(true);
  lanStart_.setSingleShot(true);
  QObject::connect(&autoSync_, &QTimer::timeout, &context_, [this] {
    // Dropping the task does not cancel it: the coroutine has already started and runs on by
    // itself.
    auto cycle = syncAll();
    Q_UNUSED(cycle);
  });
  QObject::connect(&lanStart_, &QTimer::timeout, &context_, [this] {
    auto starting = startLanSyncIfEnabled();
    Q_UNUSED(starting);
  });

  // Every hook checks that the coordinator is still there: a hook call may outlive it.
  const LifetimeGuard alive = lifetime_.guard();
  RealtimeLinkHooks hooks;
  // Once the coordinator is gone the hooks give inert answers: lan mode, not enabled, offline, no
  // reconciler.
  hooks.mode = [this, alive] { return alive ? mode_ : SyncMode::lan; };
  hooks.enabled = [this, alive] { return alive && !disposed_ && enabled_; };
  // This lambda is not a coroutine itself; it returns another coroutine's task. A coroutine lambda
  // would read its captures through the closure object after a suspension, when that object may no
  // longer exist.
  hooks.isOnline = [this, alive]() -> QCoro::Task<bool> {
    if (!alive)
      return [] -> QCoro::Task<bool> { co_return false; }();
    return isOnline();
  };
  hooks.scheduleAutoSync = [this, alive] {
    if (alive)
      scheduleAutoSync();
  };
  hooks.runInitialSync = [this, alive]() -> QCoro::Task<void> {
    if (!alive)
      return [] -> QCoro::Task<void> { co_return; }();
    return runInitialSync();
  };
  hooks.handleIncomingWsData = [this, alive](nlohmann::json data, std::optional<QString> workspaceId) {
    if (!alive)
      return;
    auto applying = handleIncomingWsData(std::move(data), std::move(workspaceId));
    Q_UNUSED(applying);
  };
  hooks.workspaceReconciler = [this, alive]() -> std::function<QCoro::Task<void>()> {
    // The member is read at each call, so a reconciler assigned after construction is still found.
    return alive ? workspaceReconciler : nullptr;
  };
  link_ = std::make_unique<RealtimeLink>(
      auth_, socket_, std::move(hooks),
      options.connectivity ? std::move(options.connectivity) : systemConnectivityReports(),
      options.realtimeTimings, clock_);
}

SyncCoordinator::~SyncCoordinator() {
  dispose();
}

// Loads the stored settings before anything connects, so the link's hooks already answer with the
// user's mode and switch. A failed storage read is thrown on to the caller, whereas a failed
// watermark load is only logged.
QCoro::Task<void> SyncCoordinator::init() {
  const LifetimeGuard alive = lifetime_.guard();
  queue_.setItemAddedHook([this] { onQueueItemAdded(); });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    lifecycle_ = QObject::connect(app, &QGuiApplication::applicationStateChanged, &context_,
                                  [this](Qt::ApplicationState state) { didChangeAppLifecycleState(state); });
  }
  // All three tasks start before the first await, so the watermarks load while the storage is
  // being read.
  auto loading = watermarks_.load();
  auto readingMode = store_->read(kSyncModeKey);
  auto readingEnabled = store_->read(kSyncEnabledKey);
  const std::optional<QString> storedMode = co_await readingMode;
  if (!alive)
    co_return;
  const std::optional<QString> storedEnabled = co_await readingEnabled;
  if (!alive)
    co_return;
  if (storedMode)
    mode_ = syncModeFromText(*storedMode);
  // Only the exact text "false" turns sync off. A missing value compares unequal to it, so a first
  // run starts with sync on.
  enabled_ = storedEnabled != u"false"_s;
  const Result<void> loaded = co_await loading;
  if (!alive)
    co_return;
  if (!loaded)
    logger_.warning(u"Could not load the sync watermarks"_s, loaded.error().message);

  // Runs in the background so that connecting does not wait for it; LAN sync itself starts later,
  // from the lanStart_ timer.
  if (mode_ != SyncMode::cloud) {
    auto prewarming = prewarmLanStartup();
    Q_UNUSED(prewarming);
  }
  auto connecting = link_->connectIfSignedIn();
  co_await connecting;
  if (!alive)
    co_return;
  auto refreshing = refreshSyncAvailability();
  co_await refreshing;
  // The guard only tells that the object still exists. dispose() may have run during the awaits,
  // and without the second test the link, the watch and the timer would start after it.
  if (!alive || disposed_)
    co_return;
  link_->start();
  // Recorded before listening, so a stream that repeats the current id does not schedule a
  // needless cycle.
  lastWorkspaceId_ = activeWorkspace_.currentId();
  workspaceWatch_ = activeWorkspace_.watchId().listen([this, alive](const QString& id) {
    if (!alive || id == lastWorkspaceId_)
      return;
    lastWorkspaceId_ = id;
    scheduleAutoSync();
  });
  lanStart_.start(lanStartDelay_);
}

QCoro::Task<bool> SyncCoordinator::isOnline() {
  // No guard is taken, since no member is read after the await.
  auto asking = onlineCheck_();
  const bool online = co_await asking;
  co_return online;
}

void SyncCoordinator::scheduleAutoSync() {
  if (!enabled_ || disposed_)
    return;
  // The running cycle may already have read the queue, so the request is only noted here; syncAll
  // restarts the delay when that cycle settles.
  if (syncInProgress_) {
    resyncRequested_ = true;
    return;
  }
  // Restarting the timer joins a burst of edits: ten calls, each within the delay of the one
  // before, lead to one cycle after the tenth.
  autoSync_.start(autoSyncDelay_);
}

void SyncCoordinator::flushSync() {
  if (!enabled_ || disposed_)
    return;
  // The cycle started below takes the place of the one the timer was waiting for.
  autoSync_.stop();
  if (!syncInProgress_) {
    auto cycle = syncAll();
    Q_UNUSED(cycle);
  }
}

void SyncCoordinator::onQueueItemAdded() {
  if (disposed_)
    return;
  // The two tests are independent: a mode that is neither lan nor cloud passes both, and the
  // change is announced on both paths.
  if (mode_ != SyncMode::lan)
    scheduleAutoSync();
  if (mode_ != SyncMode::cloud && lan_)
    lan_->onLocalChangeQueued();
}

void SyncCoordinator::didChangeAppLifecycleState(Qt::ApplicationState state) {
  if (disposed_)
    return;
  if (state == Qt::ApplicationActive) {
    auto recovering = link_->recover(false);
    Q_UNUSED(recovering);
  } else if (state == Qt::ApplicationSuspended) {
    // A suspended application may not get its timers, so waiting edits are sent now. The inactive
    // and hidden states change nothing.
    flushSync();
  }
}

QCoro::Task<void> SyncCoordinator::runInitialSync() {
  const LifetimeGuard alive = lifetime_.guard();
  bool restoring = false;
  auto checkingEmpty = database_.hasNoUserData();
  const Result<bool> empty = co_await checkingEmpty;
  if (!alive)
    co_return;
  // A failed check counts as "not empty", so the restoring state appears only when the database is
  // known to hold no user data and the device is online.
  if (empty && *empty) {
    auto asking = isOnline();
    restoring = co_await asking;
    if (!alive)
      co_return;
  }
  if (disposed_)
    co_return;
  if (restoring)
    restoringData_.set(true);
  // The exception is kept until restoringData_ has been cleared, so a failed first sync does not
  // leave the restoring state on; the caller still receives the error.
  std::exception_ptr failure;
  try {
    auto cycle = syncAll();
    co_await cycle;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive || disposed_)
    co_return;
  restoringData_.set(false);
  if (failure)
    std::rethrow_exception(failure);
}

QCoro::Task<SyncOutcome> SyncCoordinator::refreshNow() {
  if (!enabled_ || disposed_)
    co_return SyncOutcome::disabled;
  const LifetimeGuard alive = lifetime_.guard();
  autoSync_.stop();
  bool lanRan = false;
  if (mode_ != SyncMode::cloud) {
    // syncNow() returning false means LAN did no work, so availability is worked out again in case
    // the LAN service is not running.
    lanRan = lan_ && lan_->syncNow();
    if (!lanRan) {
      auto refreshing = refreshSyncAvailability();
      Q_UNUSED(refreshing);
    }
  }
  if (mode_ == SyncMode::lan)
    co_return lanRan ? SyncOutcome::synced : SyncOutcome::skipped;
  auto cycle = syncAll();
  const SyncOutcome outcome = co_await cycle;
  if (!alive)
    co_return SyncOutcome::skipped;
  if (outcome == SyncOutcome::noAccount) {
    auto refreshing = refreshSyncAvailability();
    Q_UNUSED(refreshing);
  }
  // A LAN run counts as success when the cloud side had nothing it could do: LAN ran and the cloud
  // is offline gives synced. A cloud result of failed or busy is still passed on as it is.
  if (lanRan && (outcome == SyncOutcome::noAccount || outcome == SyncOutcome::disabled ||
                 outcome == SyncOutcome::skipped || outcome == SyncOutcome::offline))
    co_return SyncOutcome::synced;
  co_return outcome;
}

QCoro::Task<void> SyncCoordinator::setSyncMode(SyncMode mode) {
  const LifetimeGuard alive = lifetime_.guard();
  // Set before the write is awaited, so calls that arrive meanwhile already follow the new mode.
  mode_ = mode;
  auto writing = store_->write(kSyncModeKey, syncModeToText(mode));
  co_await writing;
  if (!alive)
    co_return;
  if (mode != SyncMode::cloud && lan_ && !lan_->isRunning()) {
    auto starting = startLanSync();
    co_await starting;
  } else if (mode == SyncMode::cloud && lan_) {
    auto stopping = lan_->stop();
    co_await stopping;
  }
  if (!alive)
    co_return;
  if (mode == SyncMode::lan) {
    link_->disconnect();
  } else {
    auto wiring = link_->wireAndConnect();
    co_await wiring;
    if (!alive)
      co_return;
  }
  // Comes last because the result depends on whether LAN is running after the start or stop above.
  auto refreshing = refreshSyncAvailability();
  co_await refreshing;
}

QCoro::Task<void> SyncCoordinator::setSyncEnabled(bool on) {
  const LifetimeGuard alive = lifetime_.guard();
  enabled_ = on;
  // init() compares the stored text with "false", so the two spellings must stay in step.
  auto writing = store_->write(kSyncEnabledKey, on ? u"true"_s : u"false"_s);
  co_await writing;
  if (!alive)
    co_return;
  if (on) {
    auto starting = startLanSyncIfEnabled();
    co_await starting;
    if (!alive)
      co_return;
    auto connecting = link_->connectIfSignedIn();
    co_await connecting;
  } else {
    if (lan_) {
      auto stopping = lan_->stop();
      co_await stopping;
      if (!alive)
        co_return;
    }
    link_->disconnect();
  }
  if (!alive)
    co_return;
  auto refreshing = refreshSyncAvailability();
  co_await refreshing;
}

QCoro::Task<void> SyncCoordinator::startLanSyncIfEnabled() {
  if (disposed_ || mode_ == SyncMode::cloud || !lan_ || lan_->isRunning())
    co_return;
  auto starting = startLanSync();
  co_await starting;
}

// Failures are logged and not thrown, so setSyncMode and setSyncEnabled go on to the server link
// even when LAN cannot start.
QCoro::Task<void> SyncCoordinator::startLanSync() {
  if (!lan_)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto gettingId = auth_->getDeviceId();
    const QString deviceId = co_await gettingId;
    if (!alive)
      co_return;
    auto readingName = store_->read(kLanDeviceNameKey);
    const std::optional<QString> storedName = co_await readingName;
    if (!alive)
      co_return;
    // Without a stored name the first six characters of the device id tell devices apart:
    // "a1b2c3d4" adds "a1b2c3". An id shorter than six is used whole.
    const QString name = storedName ? *storedName : u"Quelta-"_s + deviceId.left(6);
    auto starting = lan_->start(deviceId, name, mode_);
    co_await starting;
    if (!alive)
      co_return;
    auto refreshing = refreshSyncAvailability();
    co_await refreshing;
  } catch (...) {
    if (alive)
      logger_.error(u"Failed to start LAN sync"_s, describeException(std::current_exception()));
  }
}

QCoro::Task<void> SyncCoordinator::prewarmLanStartup() {
  if (!lan_)
    co_return;
  const LifetimeGuard alive = lifetime_.guard();
  try {
    // Both tasks start before either is awaited, so they overlap. The id is not kept: startLanSync
    // asks for it again, which is why a failure here is only a warning.
    auto gettingId = auth_->getDeviceId();
    auto prewarming = lan_->prewarmIdentity();
    co_await gettingId;
    co_await prewarming;
  } catch (...) {
    if (alive)
      logger_.warning(u"LAN pre-warm failed: "_s + describeException(std::current_exception()));
  }
}

QCoro::Task<void> SyncCoordinator::refreshSyncAvailability() {
  const LifetimeGuard alive = lifetime_.guard();
  bool account = false;
  // In lan mode the token is not read, as an account makes no difference there.
  if (mode_ != SyncMode::lan) {
    auto reading = auth_->getAccessToken();
    const std::optional<QString> token = co_await reading;
    if (!alive)
      co_return;
    account = token.has_value();
  }
  // Read after the await, so it reflects the LAN state at the moment the value is published. With
  // sync on, a running LAN service is enough without an account, and an account is enough without
  // LAN.
  const bool lan = mode_ != SyncMode::cloud && lan_ && lan_->isRunning();
  if (disposed_)
    co_return;
  syncAvailable_.set(enabled_ && (account || lan));
}

QCoro::Task<Result<void>> SyncCoordinator::forgetSyncWatermark(QString workspaceId) {
  return watermarks_.forget(std::move(workspaceId));
}

QCoro::Task<Result<void>> SyncCoordinator::forgetSyncWatermarks() {
  return watermarks_.forgetAll();
}

void SyncCoordinator::reportError(const QString& message) {
  if (onSyncError)
    onSyncError(message);
}

QCoro::Task<SyncOutcome> SyncCoordinator::syncAll(bool force, int followUpDepth) {
  if (mode_ == SyncMode::lan)
    co_return SyncOutcome::disabled;
  const LifetimeGuard alive = lifetime_.guard();
  // The callback is asked for the workspace while waiting, possibly after the coordinator has
  // ended; it then returns an empty id.
  auto waiting =
      gate_.waitUntilOpen([this, alive] { return alive ? activeWorkspace_.currentId() : QString(); });
  co_await waiting;
  if (!alive || disposed_)
    co_return SyncOutcome::skipped;
  // Tested after the gate, where several callers may have waited together. No await lies between
  // this test and setting the flag, so two of them cannot both start a cycle.
  if (syncInProgress_) {
    logger_.warning(u"Sync already in progress"_s);
    co_return SyncOutcome::busy;
  }
  syncInProgress_ = true;
  // Earlier requests are met by this cycle, which has yet to read the queue. Requests from here on
  // set the flag again.
  resyncRequested_ = false;

  auto running = runCycle(force, followUpDepth);
  const CycleEnd end = co_await running;
  if (!alive)
    co_return end.outcome;

  // Cleared before the follow-up below, whose own syncAll would otherwise return busy.
  syncInProgress_ = false;
  if (pendingRealtimeData_) {
    // The slot is emptied before applying starts, so data put there later is not wiped by this
    // reset.
    HeldRealtimeData held = std::move(*pendingRealtimeData_);
    pendingRealtimeData_.reset();
    auto applying = applyRealtimeData(std::move(held.data), std::move(held.workspaceId));
    Q_UNUSED(applying);
  }
  // runCycle sets settles for cycles that synced or failed. A follow-up wins over a noted request,
  // because it reads the whole queue anyway.
  if (end.settles && !disposed_) {
    if (end.followUp) {
      auto next = syncAll(false, followUpDepth + 1);
      Q_UNUSED(next);
    } else if (resyncRequested_) {
      resyncRequested_ = false;
      scheduleAutoSync();
    }
  }
  co_return end.outcome;
}

QCoro::Task<SyncCoordinator::CycleEnd> SyncCoordinator::runCycle(bool force, int followUpDepth) {
  const LifetimeGuard alive = lifetime_.guard();
  auto asking = isOnline();
  const bool online = co_await asking;
  if (!alive)
    co_return CycleEnd{SyncOutcome::skipped};
  if (!online) {
    logger_.warning(u"No internet connection"_s);
    reportError(u"No internet connection"_s);
    co_return CycleEnd{SyncOutcome::offline};
  }
  auto readingToken = auth_->getAccessToken();
  const std::optional<QString> token = co_await readingToken;
  if (!alive)
    co_return CycleEnd{SyncOutcome::skipped};
  if (!token) {
    logger_.warning(u"No account (guest or signed out); skipping cloud sync"_s);
    co_return CycleEnd{SyncOutcome::noAccount};
  }
  if (!enabled_ && !force)
    co_return CycleEnd{SyncOutcome::disabled};
  // Taken once for the whole cycle. The user may switch workspace during any await, yet the push,
  // the cursor and the applied rows must belong to the same one.
  const QString workspaceId = activeWorkspace_.currentId();
  if (workspaceId.isEmpty()) {
    logger_.warning(u"No active workspace; skipping cloud sync"_s);
    co_return CycleEnd{SyncOutcome::skipped};
  }

  // Must come before cursorFor() below, where the cursor to send is decided.
  if (force)
    watermarks_.requestFullPull(workspaceId);
  autoSync_.stop();
  if (onSyncStarted)
    onSyncStarted();
  // Serves as the sync time if the server sends none. It is taken before the exchange, so edits
  // made during the cycle are not older than it.
  const DateTime startedAt = clock_->now();

  std::optional<QString> failureMessage;
  try {
    auto gettingDevice = auth_->getDeviceId();
    const QString deviceId = co_await gettingDevice;
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};
    auto preparing = queue_.prepareLocalChanges(workspaceId, transformer_);
    PushPayload payload = co_await preparing;
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};
    auto readingCursor = watermarks_.cursorFor(workspaceId);
    const std::optional<QString> cursor = valueOr(co_await readingCursor, "reading the sync cursor");
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};

    // Members keep the order in which they are added. Without a cursor the member is left out and
    // not sent as null.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (cursor)
      body["cursor"] = cursor->toStdString();
    body["workspaceId"] = workspaceId.toStdString();
    body["deviceId"] = deviceId.toStdString();
    body["changes"] = std::move(payload.changes);
    auto posting = http_->post(u"/sync/all"_s, std::move(body));
    ApiResponse response = co_await posting;
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};

    // The return comes before any queue entry is cleared or cursor recorded, so a later cycle can
    // push the same changes again.
    if (response.status != 200) {
      const QString message =
          u"Sync error ["_s + QString::number(response.status) + u"]: unexpected status"_s;
      releaseOnPool(std::move(response));
      logger_.warning(message);
      reportError(message);
      co_return CycleEnd{SyncOutcome::failed, true};
    }
    if (disposed_ || !enabled_) {
      releaseOnPool(std::move(response));
      co_return CycleEnd{disposed_ ? SyncOutcome::skipped : SyncOutcome::disabled};
    }

    // The answer carries every pulled and pushed row: it is moved along, never copied. The rows go to the
    // applier, which frees them on the database's thread; what the cycle reads besides is taken out, and
    // the rest of the answer is freed on the pool, as it was read there.
    WireValue answer = response.data.is_object() ? std::move(response.data) : WireValue::object();
    WireValue data;
    if (const auto found = answer.find("data"); found != answer.end())
      data = std::move(*found);
    // By now the rows have been moved out, so only the other members of the answer can be read
    // here. It must run before the answer is released.
    const QList<SyncConflict> conflicts = ConflictResolver::detectConflicts(answer);
    // A missing member gives a null value, which the serverTime and cursor checks below rely on.
    const auto takeMember = [&answer](const char* key) {
      const auto found = answer.find(key);
      return found == answer.end() ? WireValue() : std::move(*found);
    };
    const WireValue serverTime = takeMember("serverTime");
    const WireValue cursorValue = takeMember("cursor");
    releaseOnPool(std::move(answer));
    releaseOnPool(std::move(response));
    QStringList conflictKeys;
    for (const SyncConflict& conflict : conflicts)
      conflictKeys.append(conflict.key());
    if (!conflicts.isEmpty())
      logger_.warning(u"Reconciling "_s + QString::number(conflicts.size()) +
                      u" conflict(s) by latest edit time"_s);

    // Which rows changed here since the push is read in each apply job itself: an edit saved while the
    // answer was on its way is not overwritten by the server's older row.
    ServerDataApplier::Options options;
    options.skipKeysInJob = queue_.keysChangedCheck(payload.processed, payload.writesRead);
    // Rows in conflict are kept out of the plain apply; reconcileConflicts decides about them
    // afterwards.
    for (const QString& key : std::as_const(conflictKeys))
      options.skipKeys.insert(key);
    options.workspaceId = workspaceId;
    // Only conflicts read rows again after they are applied, and only their own.
    WireValue forConflicts = ServerDataApplier::rowsForConflicts(data, conflictKeys);
    // data is given away here, which is why the rows for the conflicts are picked out first.
    auto applying = applier_.applyServerData(std::move(data), std::move(options));
    // A failure throws before the cursor is recorded, so the next cycle asks from the old position
    // and the rows are not lost.
    check(co_await applying, "applying server data");
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};
    auto reconciling = applier_.reconcileConflicts(std::move(forConflicts), conflictKeys);
    const ServerDataApplier::ConflictSettlement settlement =
        valueOr(co_await reconciling, "reconciling conflicts");
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};

    // Unsettled conflicts keep their queue entries. With processed {a, b, c}, retryable {b} and
    // stuck {c}, only a is cleared.
    for (const QString& key : settlement.retryable)
      payload.processed.remove(key);
    for (const QString& key : settlement.stuck)
      payload.processed.remove(key);
    auto clearing = queue_.clearProcessedEntries(payload.processed);
    co_await clearing;
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};

    DateTime syncedAt = startedAt;
    // A missing or null serverTime falls back to the start time, but one that is present and
    // unreadable fails the cycle before the cursor moves.
    if (serverTime.is_null()) {
      logger_.warning(u"serverTime not in response, using client time"_s);
    } else {
      const std::optional<DateTime> parsed = DataTransformer::parseDate(serverTime);
      if (!parsed)
        throw std::runtime_error("serverTime does not parse");
      syncedAt = *parsed;
    }
    auto recordingTime = watermarks_.recordSyncedAt(syncedAt);
    check(co_await recordingTime, "recording the sync time");
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};
    std::optional<QString> newCursor;
    if (cursorValue.is_string())
      newCursor = QString::fromStdString(cursorValue.get<std::string>());
    // Recorded only after the rows are stored: stopping earlier means pulling some rows twice,
    // whereas recording first could skip them for good.
    auto recordingCursor = watermarks_.recordCursor(workspaceId, newCursor);
    check(co_await recordingCursor, "recording the sync cursor");
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};
    if (onSyncCompleted)
      onSyncCompleted();

    // Collects the entries that another cycle right away could not push. Retryable conflicts get
    // one more try: they count as pushable at depth 0 and are left out from depth 1 on.
    QSet<QString> notPushable = payload.skippedOtherWorkspace;
    notPushable.unite(payload.heldForAttachments).unite(settlement.stuck);
    if (followUpDepth > 0)
      notPushable.unite(settlement.retryable);
    auto readingPending = queue_.pendingKeys();
    QSet<QString> pushable = co_await readingPending;
    if (!alive)
      co_return CycleEnd{SyncOutcome::skipped};
    // Example at depth 0: pending {a, b, c} with a held for attachments and b retryable leaves {b,
    // c}, so a follow-up runs. If it sends c but not b, nothing is pushable at depth 1 and the
    // chain ends.
    pushable.subtract(notPushable);
    // The first cycle has depth 0, so at most kMaxFollowUpDepth follow-ups come after it. This
    // keeps entries that never leave the queue from causing an endless chain.
    if (!pushable.isEmpty() && followUpDepth < kMaxFollowUpDepth)
      co_return CycleEnd{SyncOutcome::synced, true, true};
    if (!pushable.isEmpty()) {
      logger_.warning(u"Follow-up chain hit the "_s + QString::number(kMaxFollowUpDepth) +
                      u"-deep cap with "_s + QString::number(pushable.size()) +
                      u" pushable entries left — queue is not draining"_s);
    }
    co_return CycleEnd{SyncOutcome::synced, true};
  } catch (const OwnerGone&) {
    // A quiet end: nothing is logged and no error is reported.
    co_return CycleEnd{SyncOutcome::skipped};
  } catch (const HttpError& error) {
    // The server's own words are preferred: status 409 with the body "stale" reads "Sync error
    // [409]: stale". Without a body the error's text is used.
    if (error.response() && !error.response()->bytes.isEmpty()) {
      failureMessage = u"Sync error ["_s + QString::number(error.response()->status) + u"]: "_s +
                       QString::fromUtf8(error.response()->bytes);
    } else {
      failureMessage = u"Sync error: "_s + error.text();
    }
    if (alive)
      logger_.error(u"Cloud sync failed"_s, error.text());
  } catch (...) {
    const QString text = describeException(std::current_exception());
    failureMessage = u"Sync error: "_s + text;
    if (alive)
      logger_.error(u"Cloud sync failed"_s, text);
  }
  if (!alive)
    co_return CycleEnd{SyncOutcome::skipped};
  // The message is set here, since the try block returns on its own paths and the OwnerGone
  // handler returns too.
  reportError(*failureMessage);
  co_return CycleEnd{SyncOutcome::failed, true};
}

QCoro::Task<void> SyncCoordinator::handleIncomingWsData(nlohmann::json data,
                                                        std::optional<QString> workspaceId) {
  if (disposed_ || !enabled_)
    co_return;
  // Data for another workspace is dropped. Data that names none is taken to be for the current
  // one.
  if (workspaceId && *workspaceId != activeWorkspace_.currentId())
    co_return;
  // Applying now would interleave with the cycle's own writes, so the data waits for syncAll to
  // pick it up.
  if (syncInProgress_) {
    // A later notice replaces the one held; the one it replaces is not freed here.
    if (pendingRealtimeData_)
      releaseOnPool(std::move(pendingRealtimeData_->data));
    pendingRealtimeData_ = HeldRealtimeData{std::move(data), std::move(workspaceId)};
    co_return;
  }
  auto applying = applyRealtimeData(std::move(data), std::move(workspaceId));
  co_await applying;
}

QCoro::Task<void> SyncCoordinator::applyRealtimeData(nlohmann::json data,
                                                     std::optional<QString> workspaceId) {
  const LifetimeGuard alive = lifetime_.guard();
  try {
    // syncAll hands over held data without testing disposed_, so the test is made here.
    if (disposed_)
      co_return;
    ServerDataApplier::Options options;
    // No push belongs to this data, so there are no processed entries to pass.
    options.skipKeysInJob = queue_.keysChangedCheck({});
    options.workspaceId = workspaceId ? *workspaceId : activeWorkspace_.currentId();
    auto applying = applier_.applyServerData(std::move(data), std::move(options));
    check(co_await applying, "applying realtime data");
  } catch (...) {
    // The error ends here because callers may have dropped the task, and then no one would receive
    // it.
    if (alive)
      logger_.error(u"Failed to apply WS data_update"_s, describeException(std::current_exception()));
  }
}

// May be called more than once; the destructor calls it again after an explicit dispose().
void SyncCoordinator::dispose() {
  if (disposed_)
    return;
  // Set before the gate opens: callers waiting in syncAll then wake, see the flag and return
  // skipped without starting a cycle.
  disposed_ = true;
  gate_.open();
  QObject::disconnect(lifecycle_);
  autoSync_.stop();
  lanStart_.stop();
  link_->dispose();
  auto cancelling = workspaceWatch_.cancel();
  Q_UNUSED(cancelling);
  queue_.dispose();
}

}  // namespace quelta

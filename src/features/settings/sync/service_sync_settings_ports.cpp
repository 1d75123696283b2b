/*
 * Adapts one account's services to the port interface that the sync settings screen calls. Calls
 * check first that their service is there: a missing one gives a neutral answer, such as false, no
 * value or an empty list, or turns the call into a no-op. The coordinator, the LAN service and the
 * web socket are also used only while accountAlive holds. The callbacks of the two notice methods
 * are stored in the services themselves, so they stay in force there until they are replaced.
 */
#include "features/settings/sync/service_sync_settings_ports.h"

#include "core/api/auth_service.h"
#include "core/storage/key_value_store.h"
#include "core/sync/cloud/sync_coordinator.h"
#include "core/sync/web_socket_service.h"

namespace quelta {
namespace {

// Shared by readDeviceName and writeDeviceName; with another value, a name stored earlier would no
// longer be found.
const QString kDeviceNameKey = QStringLiteral("lan_device_name");

// Gives an empty string when the key is absent or holds something other than a string, such as
// null, so get<std::string>() is never called on a type it would throw for.
QString textOf(const nlohmann::json& user, const char* key) {
  const auto found = user.find(key);
  if (found == user.end() || !found->is_string())
    return {};
  return QString::fromStdString(found->get<std::string>());
}

}  // namespace

ServiceSyncSettingsPorts::ServiceSyncSettingsPorts(SyncSettingsServices services)
    : services_(std::move(services)) {}

ServiceSyncSettingsPorts::~ServiceSyncSettingsPorts() = default;

// The pointer is not owned and is valid only while the account lives, so methods ask for it afresh
// on each call and must not keep it across a co_await.
SyncCoordinator* ServiceSyncSettingsPorts::coordinator() const {
  return services_.accountAlive ? services_.coordinator : nullptr;
}

LanSyncService* ServiceSyncSettingsPorts::lan() const {
  return services_.accountAlive ? services_.lan : nullptr;
}

QCoro::Task<bool> ServiceSyncSettingsPorts::isAuthenticated() {
  if (!services_.auth)
    co_return false;
  auto asking = services_.auth->isAuthenticated();
  co_return co_await asking;
}

QCoro::Task<std::optional<QVariantMap>> ServiceSyncSettingsPorts::profile() {
  if (!services_.auth)
    co_return std::nullopt;
  auto fetching = services_.auth->getProfile();
  const std::optional<nlohmann::json> user = co_await fetching;
  if (!user || !user->is_object())
    co_return std::nullopt;
  QVariantMap profile;
  // A key the server left out stays out of the map, while one that is present but null is kept
  // with an empty text. For {"name": "Ann", "email": null} the map holds name "Ann" and an empty
  // email, and no avatar_url.
  for (const char* key : {"name", "email", "avatar_url"})
    if (user->contains(key))
      profile.insert(QString::fromLatin1(key), textOf(*user, key));
  co_return profile;
}

QCoro::Task<void> ServiceSyncSettingsPorts::logout() {
  if (!services_.auth)
    co_return;
  auto leaving = services_.auth->logout();
  co_await leaving;
}

void ServiceSyncSettingsPorts::switchAccount() {
  // Calling an empty std::function would throw, so an environment without a switch does nothing
  // here.
  if (services_.switchAccount)
    services_.switchAccount();
}

bool ServiceSyncSettingsPorts::isSyncEnabled() const {
  SyncCoordinator* sync = coordinator();
  return sync && sync->isSyncEnabled();
}

QCoro::Task<void> ServiceSyncSettingsPorts::setSyncEnabled(bool on) {
  if (SyncCoordinator* sync = coordinator()) {
    auto switching = sync->setSyncEnabled(on);
    co_await switching;
  }
}

// Cloud is the answer without a coordinator, matching the default mode of SyncSettingsState.
SyncMode ServiceSyncSettingsPorts::syncMode() const {
  SyncCoordinator* sync = coordinator();
  return sync ? sync->syncMode() : SyncMode::cloud;
}

QCoro::Task<void> ServiceSyncSettingsPorts::setSyncMode(SyncMode mode) {
  if (SyncCoordinator* sync = coordinator()) {
    auto changing = sync->setSyncMode(mode);
    co_await changing;
  }
}

// The task is dropped on purpose of not waiting: a QCoro coroutine runs on after its Task object
// is destroyed. Its outcome is not read here; the screen learns of it through the notices set by
// setSyncNotices.
void ServiceSyncSettingsPorts::startForcedSync() {
  if (SyncCoordinator* sync = coordinator())
    QCoro::Task<SyncOutcome> syncing = sync->syncAll(true);
}

std::optional<DateTime> ServiceSyncSettingsPorts::lastSyncAt() const {
  SyncCoordinator* sync = coordinator();
  return sync ? sync->lastSyncAt() : std::nullopt;
}

// Each slot holds one callback, so a new call replaces the previous set, and empty functions clear
// it.
void ServiceSyncSettingsPorts::setSyncNotices(std::function<void()> started, std::function<void()> completed,
                                              std::function<void(const QString&)> failed) {
  if (SyncCoordinator* sync = coordinator()) {
    sync->onSyncStarted = std::move(started);
    sync->onSyncCompleted = std::move(completed);
    sync->onSyncError = std::move(failed);
  }
}

// Starts the connection without waiting for it; isRealtimeConnected tells later whether it is up.
void ServiceSyncSettingsPorts::connectRealtime() {
  if (services_.webSocket && services_.accountAlive)
    QCoro::Task<void> connecting = services_.webSocket->connect();
}

void ServiceSyncSettingsPorts::disconnectRealtime() {
  if (services_.webSocket && services_.accountAlive)
    services_.webSocket->disconnect();
}

bool ServiceSyncSettingsPorts::isRealtimeConnected() const {
  return services_.webSocket && services_.accountAlive && services_.webSocket->isConnected();
}

// Without a LAN service the default LanStatus is returned, so the poll can call this at any time.
LanStatus ServiceSyncSettingsPorts::lanStatus() const {
  LanStatus status;
  if (LanSyncService* service = lan()) {
    status.running = service->isRunning();
    status.peerCount = service->peerCount();
    status.discovered = service->discoveredPeers();
    status.connectedNames = service->connectedPeerNames();
  }
  return status;
}

// No value covers both a missing LAN service and a pairing the service could not start; the
// controller shows the same error for either.
QCoro::Task<std::optional<PairingCode>> ServiceSyncSettingsPorts::startPairing(QString deviceId) {
  LanSyncService* service = lan();
  if (!service)
    co_return std::nullopt;
  auto pairing = service->startPairing(std::move(deviceId));
  co_return co_await pairing;
}

QCoro::Task<bool> ServiceSyncSettingsPorts::confirmPairing(QString deviceId, PairingCode shown) {
  LanSyncService* service = lan();
  if (!service)
    co_return false;
  auto confirming = service->confirmPairing(std::move(deviceId), std::move(shown));
  co_return co_await confirming;
}

QCoro::Task<void> ServiceSyncSettingsPorts::revokeDevice(QString deviceId) {
  if (LanSyncService* service = lan()) {
    auto revoking = service->revokeDevice(std::move(deviceId));
    co_await revoking;
  }
}

QCoro::Task<QList<TrustedDevice>> ServiceSyncSettingsPorts::trustedDevices() {
  LanSyncService* service = lan();
  if (!service)
    co_return {};
  auto listing = service->trustedDevices();
  co_return co_await listing;
}

QCoro::Task<void> ServiceSyncSettingsPorts::stopLan() {
  if (LanSyncService* service = lan()) {
    auto stopping = service->stop();
    co_await stopping;
  }
}

void ServiceSyncSettingsPorts::setLanNotices(std::function<void(int)> peerCountChanged,
                                             std::function<void()> peersChanged) {
  // Without a live service the callbacks are simply discarded, which also lets the controller's
  // destructor clear them after the account has ended.
  if (LanSyncService* service = lan()) {
    service->onPeerCountChanged = std::move(peerCountChanged);
    service->onPeersChanged = std::move(peersChanged);
  }
}

QCoro::Task<std::optional<QString>> ServiceSyncSettingsPorts::readDeviceName() {
  if (!services_.store)
    co_return std::nullopt;
  auto reading = services_.store->read(kDeviceNameKey);
  co_return co_await reading;
}

QCoro::Task<void> ServiceSyncSettingsPorts::writeDeviceName(QString name) {
  if (!services_.store)
    co_return;
  auto writing = services_.store->write(kDeviceNameKey, std::move(name));
  co_await writing;
}

}  // namespace quelta

#pragma once

#include "core/async/lifetime.h"
#include "features/settings/sync/sync_settings_ports.h"

#include <functional>
#include <memory>

namespace quelta {

class AuthService;
class KeyValueStore;
class SyncCoordinator;
class WebSocketService;

// The account's services behind the sync settings screen. Any of them may be missing (an environment
// without cloud or LAN sync): the screen then reads defaults and its calls do nothing.
struct SyncSettingsServices {
  std::shared_ptr<AuthService> auth;
  SyncCoordinator* coordinator = nullptr;
  std::shared_ptr<WebSocketService> webSocket;
  LanSyncService* lan = nullptr;
  std::shared_ptr<KeyValueStore> store;
  // Rebuilds the app for the account now stored; must not depend on the screen.
  std::function<void()> switchAccount;
  // Ends when the account's services are disposed: nothing is touched after that.
  LifetimeGuard accountAlive;
};

// The real ports of the sync settings screen over one account's services.
class ServiceSyncSettingsPorts final : public SyncSettingsPorts {
 public:
  explicit ServiceSyncSettingsPorts(SyncSettingsServices services);
  ~ServiceSyncSettingsPorts() override;

  QCoro::Task<bool> isAuthenticated() override;
  QCoro::Task<std::optional<QVariantMap>> profile() override;
  QCoro::Task<void> logout() override;
  void switchAccount() override;

  bool isSyncEnabled() const override;
  QCoro::Task<void> setSyncEnabled(bool on) override;
  SyncMode syncMode() const override;
  QCoro::Task<void> setSyncMode(SyncMode mode) override;
  void startForcedSync() override;
  std::optional<DateTime> lastSyncAt() const override;
  void setSyncNotices(std::function<void()> started, std::function<void()> completed,
                      std::function<void(const QString&)> failed) override;

  void connectRealtime() override;
  void disconnectRealtime() override;
  bool isRealtimeConnected() const override;

  LanStatus lanStatus() const override;
  QCoro::Task<std::optional<PairingCode>> startPairing(QString deviceId) override;
  QCoro::Task<bool> confirmPairing(QString deviceId, PairingCode shown) override;
  QCoro::Task<void> revokeDevice(QString deviceId) override;
  QCoro::Task<QList<TrustedDevice>> trustedDevices() override;
  QCoro::Task<void> stopLan() override;
  void setLanNotices(std::function<void(int)> peerCountChanged, std::function<void()> peersChanged) override;

  QCoro::Task<std::optional<QString>> readDeviceName() override;
  QCoro::Task<void> writeDeviceName(QString name) override;

 private:
  SyncCoordinator* coordinator() const;
  LanSyncService* lan() const;

  SyncSettingsServices services_;
};

}  // namespace quelta

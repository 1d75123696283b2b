#pragma once

#include "core/sync/lan/lan_sync_service.h"
#include "core/sync/lan/peer_discovery.h"
#include "core/sync/lan/trusted_devices_store.h"
#include "core/sync/sync_mode.h"
#include "core/time/date_time.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quelta {

// What the LAN service shows of itself at one moment; read in memory, so the screen can poll it cheaply.
struct LanStatus {
  bool running = false;
  int peerCount = 0;
  QList<DiscoveredPeer> discovered;
  QHash<QString, QString> connectedNames;
};

// Everything the sync settings screen reaches of the account: the account service, the sync coordinator
// with its LAN service, the realtime channel, the secure store and the account switch. The app gives the
// real services; tests give fakes.
class SyncSettingsPorts {
 public:
  virtual ~SyncSettingsPorts() = default;

  // Account.
  virtual QCoro::Task<bool> isAuthenticated() = 0;
  // The profile's "name", "email" and "avatar_url"; none without one.
  virtual QCoro::Task<std::optional<QVariantMap>> profile() = 0;
  virtual QCoro::Task<void> logout() = 0;
  // Rebuilds the app for the account now stored.
  virtual void switchAccount() = 0;

  // Coordinator.
  virtual bool isSyncEnabled() const = 0;
  virtual QCoro::Task<void> setSyncEnabled(bool on) = 0;
  virtual SyncMode syncMode() const = 0;
  virtual QCoro::Task<void> setSyncMode(SyncMode mode) = 0;
  // A forced cloud sync, not waited for.
  virtual void startForcedSync() = 0;
  virtual std::optional<DateTime> lastSyncAt() const = 0;
  // Fills the coordinator's three notice slots; empty functions clear them.
  virtual void setSyncNotices(std::function<void()> started, std::function<void()> completed,
                              std::function<void(const QString&)> failed) = 0;

  // Realtime channel.
  virtual void connectRealtime() = 0;
  virtual void disconnectRealtime() = 0;
  virtual bool isRealtimeConnected() const = 0;

  // LAN.
  virtual LanStatus lanStatus() const = 0;
  virtual QCoro::Task<std::optional<PairingCode>> startPairing(QString deviceId) = 0;
  virtual QCoro::Task<bool> confirmPairing(QString deviceId, PairingCode shown) = 0;
  virtual QCoro::Task<void> revokeDevice(QString deviceId) = 0;
  virtual QCoro::Task<QList<TrustedDevice>> trustedDevices() = 0;
  virtual QCoro::Task<void> stopLan() = 0;
  // Fills the LAN service's two notice slots; empty functions clear them.
  virtual void setLanNotices(std::function<void(int)> peerCountChanged,
                             std::function<void()> peersChanged) = 0;

  // Secure store entry "lan_device_name"; may raise KeyValueStoreUnavailable.
  virtual QCoro::Task<std::optional<QString>> readDeviceName() = 0;
  virtual QCoro::Task<void> writeDeviceName(QString name) = 0;
};

}  // namespace quelta

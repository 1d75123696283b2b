#pragma once

#include "core/async/async_mutex.h"
#include "core/async/lifetime.h"
#include "core/logging/logger.h"
#include "core/storage/key_value_store.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <QCoroTask>

#include <optional>
#include <utility>
#include <vector>

namespace quelta {

// A device this one has paired with, under the account that was signed in at the time.
struct TrustedDevice {
  QString deviceId;
  QString name;       // "" when the peer sent none
  QString publicKey;  // Base64 of the peer's 32-byte static X25519 key
  // The user id the pairing was made under; none for the guest.
  std::optional<QString> account;

  bool operator==(const TrustedDevice&) const = default;

  // {"device_id", "name", "public_key", "account"}; the guest's account is null.
  nlohmann::ordered_json toJson() const;
  // "device_id" and "public_key" must be text, "name" text or null (null reads as ""), "account" text
  // or null. Raises std::invalid_argument otherwise.
  static TrustedDevice fromJson(const nlohmann::ordered_json& json);
};

// The paired devices, kept under "lan_trusted_devices" in the secure store as one JSON object from device
// id to device, in the order they were first added. Trust belongs to the account a device was paired
// under: for this store's account, a device paired under another one is neither known nor trusted, and
// pairing it again moves it to this account. Secure-store errors (KeyValueStoreUnavailable) reach the
// caller.
class TrustedDevicesStore {
 public:
  // `account`: the signed-in user's id, or none for the guest.
  TrustedDevicesStore(KeyValueStore& store, std::optional<QString> account)
      : store_(store), account_(std::move(account)) {}

  // The signed-in user's id, or none for the guest.
  const std::optional<QString>& account() const { return account_; }

  QCoro::Task<bool> isKnownDevice(QString deviceId);
  // Known, and paired with exactly this key text.
  QCoro::Task<bool> isTrusted(QString deviceId, QString publicKey);
  QCoro::Task<QList<TrustedDevice>> all();
  // Stores the device under this account, replacing an entry with its id and keeping its position.
  QCoro::Task<void> add(TrustedDevice device);
  // Removes this account's entry for the id; the stored value is written again either way.
  QCoro::Task<void> remove(QString deviceId);

 private:
  using DeviceMap = std::vector<std::pair<QString, TrustedDevice>>;

  QCoro::Task<DeviceMap> load();
  QCoro::Task<void> persist(DeviceMap map);
  std::optional<TrustedDevice> ownEntry(const DeviceMap& map, const QString& deviceId) const;

  KeyValueStore& store_;
  std::optional<QString> account_;
  std::optional<DeviceMap> cache_;
  AsyncMutex changing_;
  Logger log_{QStringLiteral("LanSync.Trusted")};
  Lifetime lifetime_;
};

}  // namespace quelta

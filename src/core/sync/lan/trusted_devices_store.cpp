/*
 * Keeps the paired devices as a map in memory, filled from the key-value store on first use and
 * replaced by a change only after the store has accepted the whole new value. Queries load that
 * map and filter it by account. Changes hold the mutex while they load a copy, edit it and persist
 * it. A coroutine that suspends takes a lifetime guard first and checks it on resuming, because
 * the store object may be destroyed while it waits.
 */
#include "core/sync/lan/trusted_devices_store.h"

#include "core/text/json_input.h"

#include <stdexcept>

namespace quelta {
namespace {

QString requiredText(const nlohmann::ordered_json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string())
    throw std::invalid_argument(std::string("\"") + key + "\" is not text");
  return QString::fromStdString(it->get_ref<const std::string&>());
}

// An absent key throws and an explicit null alone reads as none, so an entry that lacks its
// account is not taken for the guest's.
std::optional<QString> textOrNull(const nlohmann::ordered_json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end())
    throw std::invalid_argument(std::string("\"") + key + "\" is missing");
  if (it->is_null())
    return std::nullopt;
  if (!it->is_string())
    throw std::invalid_argument(std::string("\"") + key + "\" is neither text nor null");
  return QString::fromStdString(it->get_ref<const std::string&>());
}

}  // namespace

nlohmann::ordered_json TrustedDevice::toJson() const {
  return nlohmann::ordered_json{
      {"device_id", deviceId.toStdString()},
      {"name", name.toStdString()},
      {"public_key", publicKey.toStdString()},
      {"account", account ? nlohmann::ordered_json(account->toStdString()) : nlohmann::ordered_json(nullptr)},
  };
}

TrustedDevice TrustedDevice::fromJson(const nlohmann::ordered_json& json) {
  if (!json.is_object())
    throw std::invalid_argument("a trusted device is not an object");
  TrustedDevice device;
  device.deviceId = requiredText(json, "device_id");
  // An absent name is accepted like a null one, and both leave the default empty text.
  const auto name = json.find("name");
  if (name != json.end() && !name->is_null()) {
    if (!name->is_string())
      throw std::invalid_argument("\"name\" is neither text nor null");
    device.name = QString::fromStdString(name->get_ref<const std::string&>());
  }
  device.publicKey = requiredText(json, "public_key");
  device.account = textOrNull(json, "account");
  return device;
}

QCoro::Task<TrustedDevicesStore::DeviceMap> TrustedDevicesStore::load() {
  // Returned as copies: a coroutine's co_return of a member would move from it.
  if (cache_) {
    DeviceMap copy = *cache_;
    co_return copy;
  }
  const LifetimeGuard guard = lifetime_.guard();
  auto reading = store_.read(KeyValueKeys::lanTrustedDevices);
  const std::optional<QString> stored = co_await reading;
  DeviceMap map;
  std::optional<QString> fault;
  if (stored) {
    try {
      const std::string text = stored->toStdString();
      auto parsed = parseJsonInput<nlohmann::ordered_json>(text);
      if (!parsed)
        throw std::invalid_argument(parsed.error().message);
      const nlohmann::ordered_json json = std::move(*parsed);
      if (!json.is_object())
        throw std::invalid_argument("the trusted devices are not a JSON object");
      // Entries are appended one by one: of three entries whose second is malformed, the map ends
      // up with the first alone.
      for (const auto& [key, value] : json.items())
        map.emplace_back(QString::fromStdString(key), TrustedDevice::fromJson(value));
    } catch (const std::exception& e) {
      // What was read before the fault stays usable.
      fault = QString::fromUtf8(e.what());
    }
  }
  // The map is local and can still be returned, but the logger and the cache below are members and
  // may be gone.
  if (!guard)
    co_return map;
  if (fault)
    log_.warning(QStringLiteral("Failed to parse trusted devices"), *fault);
  // Queries load without the mutex, so another load or a persist may have filled the cache during
  // the read. Keeping what is there stops an older read from replacing a newer map.
  if (!cache_)
    cache_ = map;
  DeviceMap copy = *cache_;
  co_return copy;
}

// The cache changes after the write, so a write that throws leaves the cached map as it was.
QCoro::Task<void> TrustedDevicesStore::persist(DeviceMap map) {
  const LifetimeGuard guard = lifetime_.guard();
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, device] : map)
    json[key.toStdString()] = device.toJson();
  auto writing = store_.write(KeyValueKeys::lanTrustedDevices, QString::fromStdString(json.dump()));
  co_await writing;
  if (guard)
    cache_ = std::move(map);
}

// The search stops at the first entry with this id. If that entry belongs to another account the
// answer is none.
std::optional<TrustedDevice> TrustedDevicesStore::ownEntry(const DeviceMap& map,
                                                           const QString& deviceId) const {
  for (const auto& [key, device] : map) {
    if (key == deviceId)
      return device.account == account_ ? std::optional(device) : std::nullopt;
  }
  return std::nullopt;
}

QCoro::Task<bool> TrustedDevicesStore::isKnownDevice(QString deviceId) {
  const LifetimeGuard guard = lifetime_.guard();
  auto loading = load();
  const DeviceMap map = co_await loading;
  if (!guard)
    co_return false;
  co_return ownEntry(map, deviceId).has_value();
}

// The parameters are taken by value because the coroutine still needs them after it has waited for
// the load.
QCoro::Task<bool> TrustedDevicesStore::isTrusted(QString deviceId, QString publicKey) {
  const LifetimeGuard guard = lifetime_.guard();
  auto loading = load();
  const DeviceMap map = co_await loading;
  if (!guard)
    co_return false;
  const auto entry = ownEntry(map, deviceId);
  co_return entry && entry->publicKey == publicKey;
}

QCoro::Task<QList<TrustedDevice>> TrustedDevicesStore::all() {
  const LifetimeGuard guard = lifetime_.guard();
  auto loading = load();
  const DeviceMap map = co_await loading;
  QList<TrustedDevice> devices;
  if (!guard)
    co_return devices;
  for (const auto& [key, device] : map) {
    if (device.account == account_)
      devices.append(device);
  }
  co_return devices;
}

QCoro::Task<void> TrustedDevicesStore::add(TrustedDevice device) {
  const LifetimeGuard guard = lifetime_.guard();
  // The mutex is held from the load to the end of the write. Without it two changes could start
  // from the same map, and the later write would lose the earlier change.
  auto turn = co_await changing_.lock();
  if (!guard) {
    turn.release();
    co_return;
  }
  auto loading = load();
  DeviceMap map = co_await loading;
  if (!guard) {
    turn.release();
    co_return;
  }
  // Whatever account the caller filled in is overwritten. The search below ignores accounts, so an
  // id has one entry and pairing again takes it over.
  device.account = account_;
  const auto it =
      std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == device.deviceId; });
  if (it != map.end())
    it->second = device;
  else
    map.emplace_back(device.deviceId, device);
  auto persisting = persist(std::move(map));
  co_await persisting;
  if (!guard)
    turn.release();
}

QCoro::Task<void> TrustedDevicesStore::remove(QString deviceId) {
  const LifetimeGuard guard = lifetime_.guard();
  auto turn = co_await changing_.lock();
  if (!guard) {
    turn.release();
    co_return;
  }
  auto loading = load();
  DeviceMap map = co_await loading;
  if (!guard) {
    turn.release();
    co_return;
  }
  // An entry with this id under another account stays.
  std::erase_if(
      map, [&](const auto& entry) { return entry.first == deviceId && entry.second.account == account_; });
  auto persisting = persist(std::move(map));
  co_await persisting;
  if (!guard)
    turn.release();
}

}  // namespace quelta

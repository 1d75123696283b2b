#pragma once

#include "core/async/async_mutex.h"
#include "core/async/lifetime.h"
#include "core/storage/key_value_store.h"
#include "core/sync/lan/lan_crypto.h"

#include <QCoroTask>

#include <optional>
#include <stdexcept>

namespace quelta {

// Raised by a call that was still waiting when its service went away (an account switch).
class LanServiceDisposed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// This device's static X25519 key pair, kept as Base64 of its private key under "lan_static_key_seed" in
// the secure store: made and written on first use, read at every later start.
class LanIdentityService {
 public:
  explicit LanIdentityService(KeyValueStore& store) : store_(store) {}

  // Cached after the first call; concurrent first calls share one load, so the pair used is the one
  // stored. Raises KeyValueStoreUnavailable when the store cannot be used, and
  // KeyValueStoreUnavailable as well when the stored seed is not Base64 of 32 bytes (it is never
  // replaced by a new key).
  QCoro::Task<X25519KeyPair> keyPair();
  QCoro::Task<QByteArray> publicKey();

 private:
  KeyValueStore& store_;
  std::optional<X25519KeyPair> cached_;
  AsyncMutex loading_;
  Lifetime lifetime_;
};

}  // namespace quelta

/*
 * Loads the device's static key pair from the store, or makes and stores one when no seed is
 * there, and keeps it in cached_. keyPair takes the loading_ mutex for a first load, and publicKey
 * goes through it. The service may be destroyed during a wait, so the lifetime guard is checked
 * after each one in keyPair before a member is touched.
 */
#include "core/sync/lan/lan_identity_service.h"

namespace quelta {
namespace {

const char* kDisposed = "the LAN identity service was disposed while loading";

}  // namespace

QCoro::Task<X25519KeyPair> LanIdentityService::keyPair() {
  // Returned as copies: a coroutine's co_return of a member would move from it.
  if (cached_) {
    X25519KeyPair copy = *cached_;
    co_return copy;
  }
  const LifetimeGuard guard = lifetime_.guard();
  auto turn = co_await loading_.lock();
  if (!guard) {
    turn.release();
    throw LanServiceDisposed(kDisposed);
  }
  // A call that waited for the lock finds the pair the previous holder loaded, and need not read
  // the store again.
  if (cached_) {
    X25519KeyPair copy = *cached_;
    co_return copy;
  }

  auto reading = store_.read(KeyValueKeys::lanStaticKeySeed);
  std::optional<QString> stored;
  try {
    stored = co_await reading;
  } catch (...) {
    // The turn unlocks the service's mutex when it ends: not once the service is gone.
    if (!guard) {
      turn.release();
      throw LanServiceDisposed(kDisposed);
    }
    throw;
  }
  if (!guard) {
    turn.release();
    throw LanServiceDisposed(kDisposed);
  }
  if (stored) {
    auto decoded =
        QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto seed = decoded ? SecretKey::fromBytes(decoded.decoded) : std::nullopt;
    sodium_memzero(decoded.decoded.data(), size_t(decoded.decoded.size()));
    if (!seed) {
      // The stored seed says nothing about why it is unreadable; it is never logged.
      throw KeyValueStoreUnavailable(
          QStringLiteral("read(") + KeyValueKeys::lanStaticKeySeed + QLatin1Char(')'),
          QStringLiteral("the stored LAN key seed is not Base64 of 32 bytes"));
    }
    cached_ = LanCrypto::staticKeyPairFromSeed(*seed);
    X25519KeyPair copy = *cached_;
    co_return copy;
  }

  X25519KeyPair fresh = LanCrypto::generateStaticKeyPair();
  QByteArray seedText = fresh.privateKey.toByteArray().toBase64();
  auto writing = store_.write(KeyValueKeys::lanStaticKeySeed, QString::fromLatin1(seedText));
  // fromLatin1 made its own copy, so wiping this text does not disturb the write.
  sodium_memzero(seedText.data(), size_t(seedText.size()));
  try {
    co_await writing;
  } catch (...) {
    if (!guard) {
      turn.release();
      throw LanServiceDisposed(kDisposed);
    }
    throw;
  }
  if (!guard) {
    turn.release();
    throw LanServiceDisposed(kDisposed);
  }
  // Set only after the write succeeded: a failed write leaves the cache empty, so no pair is used
  // that the store did not accept.
  cached_ = fresh;
  co_return fresh;
}

QCoro::Task<QByteArray> LanIdentityService::publicKey() {
  if (cached_) {
    QByteArray copy = cached_->publicKey;
    co_return copy;
  }
  auto loading = keyPair();
  // Only the local pair is used after this wait, so no lifetime check is needed here.
  const X25519KeyPair pair = co_await loading;
  co_return pair.publicKey;
}

}  // namespace quelta

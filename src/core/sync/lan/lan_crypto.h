#pragma once

#include "core/sync/lan/lan_protocol.h"
#include "core/sync/lan/secret_key.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <optional>

namespace quelta {

struct X25519KeyPair {
  SecretKey privateKey;
  QByteArray publicKey;  // 32 bytes
};

// The outcome of a key agreement.
struct SessionResult {
  SecretKey key;
  QByteArray peerStatic;  // the peer's static public key as received, 32 bytes
  QString sas;            // the pairing code: exactly 6 decimal digits
};

// A ChaCha20-Poly1305 box as it travels: {"n", "ct", "m"}, each Base64 (standard, padded).
struct SealedBox {
  QByteArray nonce;       // 12 bytes
  QByteArray ciphertext;  // as long as the plaintext
  QByteArray tag;         // 16 bytes

  nlohmann::ordered_json toJson() const;
  // None when a field is missing, not text, not Base64 or of the wrong length.
  static std::optional<SealedBox> fromJson(const nlohmann::ordered_json& map);
};

// The LAN key agreement, pairing code and frame sealing over libsodium. No state of its own: every call
// may run on any thread at the same time as others.
class LanCrypto {
 public:
  static constexpr qsizetype kKeySize = 32;
  static constexpr qsizetype kNonceSize = 12;
  static constexpr qsizetype kTagSize = 16;

  static X25519KeyPair generateStaticKeyPair();
  static X25519KeyPair staticKeyPairFromSeed(const SecretKey& seed);
  static QByteArray publicKeyBytes(const X25519KeyPair& pair) { return pair.publicKey; }

  // Both ends get the same key and code when each passes its own keys and its role; `peerEphemeral`
  // and `peerStatic` are the peer's public keys as received. Fails on keys that are not 32 bytes, on a
  // peer that presents this device's own static key, and on a key the agreement refuses.
  static std::expected<SessionResult, QString> deriveSession(const X25519KeyPair& ownEphemeral, LanRole role,
                                                             const QByteArray& peerEphemeral,
                                                             const QByteArray& peerStatic,
                                                             const X25519KeyPair& ownStatic);

  // The same two steps as one-off jobs on the thread pool, with copies of plain values in and out; the
  // job rebuilds both own key pairs from their private keys.
  static QFuture<X25519KeyPair> generateKeyPairInBackground();
  static QFuture<std::expected<SessionResult, QString>> deriveSessionInBackground(
      SecretKey ownEphemeralPrivate, LanRole role, QByteArray peerEphemeral, QByteArray peerStatic,
      SecretKey ownStaticPrivate);

  // The X25519 shared secret; none for a public key that is not 32 bytes or gives the all-zero secret.
  static std::optional<SecretKey> dh(const SecretKey& ownPrivate, const QByteArray& peerPublic);
  static QString deriveSas(const SecretKey& sessionKey);

  static QByteArray sha256(QByteArrayView bytes);
  static QByteArray hmacSha256(QByteArrayView key, QByteArrayView message);
  // RFC 5869 with HMAC-SHA-256; an empty salt stands for 32 zero bytes. At most 255 * 32 bytes.
  static QByteArray hkdfSha256(QByteArrayView ikm, QByteArrayView salt, QByteArrayView info,
                               qsizetype length);

  // ChaCha20-Poly1305 (IETF, 12-byte nonce) with associated data.
  static SealedBox aeadSeal(const SecretKey& key, QByteArrayView nonce, QByteArrayView plaintext,
                            QByteArrayView associatedData = {});
  // The plaintext, or none when the tag does not check.
  static std::optional<QByteArray> aeadOpen(const SecretKey& key, const SealedBox& box,
                                            QByteArrayView associatedData = {});

 private:
  static void ensureInitialised();
};

}  // namespace quelta

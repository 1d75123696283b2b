/*
 * Agrees a session key between two peers and seals frames with it. deriveSession checks the peer's
 * public keys, combines three X25519 secrets as HKDF input, salts it with a hash of the four
 * public keys, and has deriveSas take the six-digit code from the finished key. aeadSeal and
 * aeadOpen work under such a key, and SealedBox carries their result through JSON. Unusable peer
 * input comes back as none or an error text, whereas a wrong nonce size in aeadSeal, an HKDF
 * length out of range or a failed libsodium start throws.
 */
#include "core/sync/lan/lan_crypto.h"

#include "core/sync/lan/base64_text.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <stdexcept>

namespace quelta {
namespace {

const unsigned char* u8(QByteArrayView bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

std::string base64(const QByteArray& bytes) {
  return toBase64Text(bytes);
}

// The size is checked after decoding, so exactSize counts bytes and not characters: a 12-byte
// nonce travels as 16 characters of Base64.
std::optional<QByteArray> fromBase64Field(const nlohmann::ordered_json& map, const char* name,
                                          std::optional<qsizetype> exactSize) {
  const auto it = map.find(name);
  if (it == map.end() || !it->is_string())
    return std::nullopt;
  auto decoded = fromBase64Text(it->get_ref<const std::string&>());
  if (!decoded || (exactSize && decoded->size() != *exactSize))
    return std::nullopt;
  return decoded;
}

}  // namespace

nlohmann::ordered_json SealedBox::toJson() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  // ordered_json keeps its members in a vector, which is why room can be reserved and why they
  // stay in the order n, ct, m.
  auto& members = map.get_ref<nlohmann::ordered_json::object_t&>();
  // At its final size from the start: growing the map would copy the long ciphertext.
  members.reserve(3);
  members.emplace("n", base64(nonce));
  members.emplace("ct", base64(ciphertext));
  members.emplace("m", base64(tag));
  return map;
}

std::optional<SealedBox> SealedBox::fromJson(const nlohmann::ordered_json& map) {
  if (!map.is_object())
    return std::nullopt;
  auto nonce = fromBase64Field(map, "n", LanCrypto::kNonceSize);
  // No exact size here: the ciphertext is as long as whatever plaintext was sealed.
  auto ciphertext = fromBase64Field(map, "ct", std::nullopt);
  auto tag = fromBase64Field(map, "m", LanCrypto::kTagSize);
  if (!nonce || !ciphertext || !tag)
    return std::nullopt;
  return SealedBox{std::move(*nonce), std::move(*ciphertext), std::move(*tag)};
}

void LanCrypto::ensureInitialised() {
  // A function-local static runs sodium_init once, even when several threads arrive together. It
  // gives 0 on the first success, 1 when already initialised and -1 on failure; a failure is
  // remembered, so later calls throw too.
  static const bool ready = sodium_init() >= 0;
  if (!ready)
    throw std::runtime_error("libsodium could not be initialised");
}

X25519KeyPair LanCrypto::generateStaticKeyPair() {
  ensureInitialised();
  SecretKey seed;
  randombytes_buf(seed.data(), SecretKey::kSize);
  return staticKeyPairFromSeed(seed);
}

// The seed is kept unchanged as the private key, since libsodium clamps its own copy while
// multiplying. The same seed therefore gives the same pair again, which lets callers store or pass
// only the private key.
X25519KeyPair LanCrypto::staticKeyPairFromSeed(const SecretKey& seed) {
  ensureInitialised();
  QByteArray publicKey(kKeySize, Qt::Uninitialized);
  crypto_scalarmult_base(reinterpret_cast<unsigned char*>(publicKey.data()), seed.data());
  return X25519KeyPair{seed, publicKey};
}

std::optional<SecretKey> LanCrypto::dh(const SecretKey& ownPrivate, const QByteArray& peerPublic) {
  ensureInitialised();
  // libsodium reads 32 bytes from the pointer without being told a length, so a shorter key must
  // stop here.
  if (peerPublic.size() != kKeySize)
    return std::nullopt;
  SecretKey shared;
  // Refuses a peer key of small order, whose shared secret would be all zeros.
  if (crypto_scalarmult(shared.data(), ownPrivate.data(), u8(peerPublic)) != 0)
    return std::nullopt;
  return shared;
}

QByteArray LanCrypto::sha256(QByteArrayView bytes) {
  ensureInitialised();
  QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()), u8(bytes), quint64(bytes.size()));
  return digest;
}

QByteArray LanCrypto::hmacSha256(QByteArrayView key, QByteArrayView message) {
  ensureInitialised();
  // The streaming form takes a key of any length; the one-call form expects exactly 32 bytes.
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, u8(key), size_t(key.size()));
  crypto_auth_hmacsha256_update(&state, u8(message), quint64(message.size()));
  QByteArray mac(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
  crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(mac.data()));
  // The state holds data derived from the key.
  sodium_memzero(&state, sizeof state);
  return mac;
}

QByteArray LanCrypto::hkdfSha256(QByteArrayView ikm, QByteArrayView salt, QByteArrayView info,
                                 qsizetype length) {
  constexpr qsizetype kHashSize = crypto_auth_hmacsha256_BYTES;
  // The block counter is a single byte starting at 1, so at most 255 blocks of 32 bytes, 8160 in
  // all, can be told apart.
  if (length < 0 || length > 255 * kHashSize)
    throw std::invalid_argument("HKDF output length out of range");
  const QByteArray zeroSalt(kHashSize, '\0');
  QByteArray prk = hmacSha256(salt.isEmpty() ? QByteArrayView(zeroSalt) : salt, ikm);
  QByteArray okm;
  okm.reserve(length);
  QByteArray block;
  // Each block is the HMAC of the previous block, the info and the counter; the first has no
  // previous block. A length of 40 takes two rounds and cuts 64 bytes to 40, a length of 4 takes
  // one round, and 0 skips the loop.
  for (int counter = 1; okm.size() < length; ++counter) {
    QByteArray input = block;
    input.append(info.data(), info.size());
    input.append(char(counter));
    block = hmacSha256(prk, input);
    sodium_memzero(input.data(), size_t(input.size()));
    okm.append(block);
  }
  sodium_memzero(prk.data(), size_t(prk.size()));
  sodium_memzero(block.data(), size_t(block.size()));
  okm.truncate(length);
  return okm;
}

QString LanCrypto::deriveSas(const SecretKey& sessionKey) {
  QByteArray bytes =
      hkdfSha256(QByteArrayView(sessionKey.data(), SecretKey::kSize), {}, LanProtocol::codeLabel(), 4);
  // A fixed byte order gives both ends the same number on any processor. Bytes 00 0F 42 47 read as
  // 1000007, which leaves 7 and is padded to "000007".
  const quint32 value = qFromBigEndian<quint32>(bytes.constData());
  sodium_memzero(bytes.data(), size_t(bytes.size()));
  return QStringLiteral("%1").arg(value % 1'000'000u, 6, 10, QLatin1Char('0'));
}

std::expected<SessionResult, QString> LanCrypto::deriveSession(const X25519KeyPair& ownEphemeral,
                                                               LanRole role, const QByteArray& peerEphemeral,
                                                               const QByteArray& peerStatic,
                                                               const X25519KeyPair& ownStatic) {
  // Must come before the comparisons below, which read 32 bytes from each key.
  if (peerEphemeral.size() != kKeySize || peerStatic.size() != kKeySize)
    return std::unexpected(QStringLiteral("a peer key is not 32 bytes long"));
  // A peer that shows our own static key is this device's own frame sent back, or someone who wants us
  // to trust ourselves.
  if (sodium_memcmp(peerStatic.constData(), ownStatic.publicKey.constData(), size_t(kKeySize)) == 0)
    return std::unexpected(QStringLiteral("the peer presented this device's own static key"));
  if (sodium_memcmp(peerEphemeral.constData(), ownEphemeral.publicKey.constData(), size_t(kKeySize)) == 0)
    return std::unexpected(QStringLiteral("the peer presented this connection's own ephemeral key"));

  const bool initiator = role == LanRole::initiator;
  // Needs an ephemeral private key from one side, so the static keys alone do not give the session
  // key.
  const auto ee = dh(ownEphemeral.privateKey, peerEphemeral);
  // Initiator: e_i with s_r, then s_i with e_r. Responder: the same secrets from its side.
  const auto es =
      initiator ? dh(ownEphemeral.privateKey, peerStatic) : dh(ownStatic.privateKey, peerEphemeral);
  // Both names are seen from the initiator, so the responder swaps its own keys to match. If each
  // side named them from its own view, the secrets would be joined in a different order and the
  // keys would differ.
  const auto se =
      initiator ? dh(ownStatic.privateKey, peerEphemeral) : dh(ownEphemeral.privateKey, peerStatic);
  if (!ee || !es || !se)
    return std::unexpected(QStringLiteral("the key agreement refused a peer key"));

  QByteArray ikm;
  // Room for all 96 bytes up front, so that appending does not move the secrets and leave an
  // unwiped copy behind.
  ikm.reserve(3 * kKeySize);
  for (const SecretKey* secret : {&*ee, &*es, &*se})
    ikm.append(reinterpret_cast<const char*>(secret->data()), kKeySize);

  // The initiator's static and ephemeral keys come first on both ends, whoever computes this, so
  // both hash the same 128 bytes. A public key altered on the way changes the salt, and with it
  // the session key.
  QByteArray transcript;
  transcript.reserve(4 * kKeySize);
  if (initiator)
    transcript += ownStatic.publicKey + ownEphemeral.publicKey + peerStatic + peerEphemeral;
  else
    transcript += peerStatic + peerEphemeral + ownStatic.publicKey + ownEphemeral.publicKey;
  const QByteArray salt = sha256(transcript);

  QByteArray keyBytes = hkdfSha256(ikm, salt, LanProtocol::sessionLabel(), kKeySize);
  sodium_memzero(ikm.data(), size_t(ikm.size()));
  SessionResult result{SecretKey(keyBytes), peerStatic, {}};
  sodium_memzero(keyBytes.data(), size_t(keyBytes.size()));
  result.sas = deriveSas(result.key);
  return result;
}

QFuture<X25519KeyPair> LanCrypto::generateKeyPairInBackground() {
  return QtConcurrent::run([] { return generateStaticKeyPair(); });
}

QFuture<std::expected<SessionResult, QString>> LanCrypto::deriveSessionInBackground(
    SecretKey ownEphemeralPrivate, LanRole role, QByteArray peerEphemeral, QByteArray peerStatic,
    SecretKey ownStaticPrivate) {
  // Captures by value, so the job does not depend on the caller's variables still existing when it
  // runs.
  return QtConcurrent::run([=] {
    return deriveSession(staticKeyPairFromSeed(ownEphemeralPrivate), role, peerEphemeral, peerStatic,
                         staticKeyPairFromSeed(ownStaticPrivate));
  });
}

// The caller chooses the nonce and must not use one twice under the same key, or the cipher's
// protection is lost. The associated data is covered by the tag but not put in the box, so the
// opener has to supply the same bytes.
SealedBox LanCrypto::aeadSeal(const SecretKey& key, QByteArrayView nonce, QByteArrayView plaintext,
                              QByteArrayView associatedData) {
  ensureInitialised();
  if (nonce.size() != kNonceSize)
    throw std::invalid_argument("ChaCha20-Poly1305 needs a 12-byte nonce");
  SealedBox box{nonce.toByteArray(), QByteArray(plaintext.size(), Qt::Uninitialized),
                QByteArray(kTagSize, Qt::Uninitialized)};
  unsigned long long tagLength = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt_detached(
      reinterpret_cast<unsigned char*>(box.ciphertext.data()),
      reinterpret_cast<unsigned char*>(box.tag.data()), &tagLength, u8(plaintext), quint64(plaintext.size()),
      u8(associatedData), quint64(associatedData.size()), nullptr, u8(nonce), key.data());
  return box;
}

std::optional<QByteArray> LanCrypto::aeadOpen(const SecretKey& key, const SealedBox& box,
                                              QByteArrayView associatedData) {
  ensureInitialised();
  // A box can also be built without fromJson, so the fixed sizes libsodium reads are checked
  // again.
  if (box.nonce.size() != kNonceSize || box.tag.size() != kTagSize)
    return std::nullopt;
  QByteArray plaintext(box.ciphertext.size(), Qt::Uninitialized);
  if (crypto_aead_chacha20poly1305_ietf_decrypt_detached(
          reinterpret_cast<unsigned char*>(plaintext.data()), nullptr, u8(box.ciphertext),
          quint64(box.ciphertext.size()), u8(box.tag), u8(associatedData), quint64(associatedData.size()),
          u8(box.nonce), key.data()) != 0) {
    // A wrong key and a changed nonce, ciphertext, tag or associated data all end here alike, and
    // the buffer is not handed out.
    return std::nullopt;
  }
  return plaintext;
}

}  // namespace quelta

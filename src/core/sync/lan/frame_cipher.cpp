#include "core/sync/lan/frame_cipher.h"

#include "core/sync/lan/base64_text.h"
#include "core/sync/lan/buffer_shelf.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <QCoroFuture>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <stdexcept>

namespace quelta {
namespace {

char directionByte(LanRole sender) {
  return sender == LanRole::initiator ? '\x01' : '\x02';
}

const unsigned char* u8(const void* bytes) {
  return static_cast<const unsigned char*>(bytes);
}

// Frames are sealed and opened a slice at a time, so that a frame of many megabytes is never held a second
// time as raw ciphertext: each slice goes between its Base64 text and the plaintext through a buffer that
// stays in the cache. A slice is whole ChaCha20 blocks (64 bytes) and whole Base64 groups (3 bytes).
constexpr size_t kSliceBytes = 192 * 256;
constexpr size_t kSliceText = kSliceBytes / 3 * 4;

// ChaCha20-Poly1305 (IETF, no associated data) over slices: the key stream's block 0 keys Poly1305, the
// data is ciphered from block 1 on, and the tag covers the ciphertext padded to 16 bytes and both lengths.
// libsodium's one-shot functions compute exactly this.
class SlicedAead {
 public:
  SlicedAead(const SecretKey& key, const QByteArray& nonce) : key_(key.data()), nonce_(u8(nonce.data())) {
    unsigned char block0[64] = {};
    crypto_stream_chacha20_ietf(block0, sizeof block0, nonce_, key_);
    crypto_onetimeauth_poly1305_init(&mac_, block0);
    sodium_memzero(block0, sizeof block0);
  }
  ~SlicedAead() { sodium_memzero(&mac_, sizeof mac_); }
  SlicedAead(const SlicedAead&) = delete;
  SlicedAead& operator=(const SlicedAead&) = delete;

  // `size` is a whole number of blocks except for the last slice.
  void seal(unsigned char* out, const unsigned char* in, size_t size) {
    cipher(out, in, size);
    crypto_onetimeauth_poly1305_update(&mac_, out, size);
  }
  void open(unsigned char* out, const unsigned char* in, size_t size) {
    crypto_onetimeauth_poly1305_update(&mac_, in, size);
    cipher(out, in, size);
  }
  std::array<unsigned char, LanCrypto::kTagSize> tag() {
    static constexpr unsigned char kZeros[16] = {};
    crypto_onetimeauth_poly1305_update(&mac_, kZeros, (16 - length_ % 16) % 16);
    unsigned char lengths[16] = {};
    qToLittleEndian<quint64>(length_, lengths + 8);  // no associated data, then the ciphertext's length
    crypto_onetimeauth_poly1305_update(&mac_, lengths, sizeof lengths);
    std::array<unsigned char, LanCrypto::kTagSize> tag{};
    crypto_onetimeauth_poly1305_final(&mac_, tag.data());
    return tag;
  }

 private:
  void cipher(unsigned char* out, const unsigned char* in, size_t size) {
    crypto_stream_chacha20_ietf_xor_ic(out, in, size, nonce_, quint32(1 + length_ / 64), key_);
    length_ += size;
  }

  const unsigned char* key_;
  const unsigned char* nonce_;
  crypto_onetimeauth_poly1305_state mac_;
  quint64 length_ = 0;
};

// The frame's map, {"n","ct","m"}, as SealedBox::toJson() writes it.
nlohmann::ordered_json sealWith(const SecretKey& key, LanRole sender, quint64 counter,
                                QByteArrayView plaintext) {
  const QByteArray nonce = FrameCipher::nonceFor(sender, counter);
  std::string text;
  text.reserve(size_t(plaintext.size() + 2) / 3 * 4);
  SlicedAead aead(key, nonce);
  std::array<unsigned char, kSliceBytes> slice;
  for (qsizetype at = 0; at < plaintext.size(); at += qsizetype(kSliceBytes)) {
    const size_t size = std::min<size_t>(kSliceBytes, size_t(plaintext.size() - at));
    aead.seal(slice.data(), u8(plaintext.data() + at), size);
    appendBase64(text, QByteArrayView(slice.data(), qsizetype(size)));
  }
  const auto tag = aead.tag();
  sodium_memzero(slice.data(), slice.size());
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  auto& members = map.get_ref<nlohmann::ordered_json::object_t&>();
  // At its final size from the start: growing the map would copy the long ciphertext.
  members.reserve(3);
  members.emplace("n", toBase64Text(nonce));
  members.emplace("ct", std::move(text));
  members.emplace("m", toBase64Text(QByteArrayView(tag.data(), qsizetype(tag.size()))));
  return map;
}

// The plaintext of a ciphertext given as Base64 text in its usual form (whole groups of four, padding only
// at the end); none when the tag does not check, and also none, with `unread` set, when the text is in any
// other form, which the general decoder then reads.
std::optional<QByteArray> openSliced(const SecretKey& key, const QByteArray& nonce, std::string_view text,
                                     const QByteArray& tag, bool& unread) {
  unread = true;
  if (text.empty() || text.size() % 4 != 0)
    return std::nullopt;
  const size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] != '=' ? 1 : 2;
  QByteArray plaintext = openedTextShelf().take();
  plaintext.resize(qsizetype(text.size() / 4 * 3 - padding));
  auto* out = reinterpret_cast<unsigned char*>(plaintext.data());
  SlicedAead aead(key, nonce);
  std::array<unsigned char, kSliceBytes> slice;
  for (size_t at = 0; at < text.size(); at += kSliceText) {
    const std::string_view part = text.substr(at, kSliceText);
    const size_t size = decodeBase64Into(part, slice.data(), at + kSliceText >= text.size());
    if (size == kBase64Invalid)
      return std::nullopt;
    aead.open(out, slice.data(), size);
    out += size;
  }
  unread = false;
  sodium_memzero(slice.data(), slice.size());
  const auto computed = aead.tag();
  if (crypto_verify_16(computed.data(), u8(tag.data())) != 0) {
    sodium_memzero(plaintext.data(), size_t(plaintext.size()));
    return std::nullopt;
  }
  return plaintext;
}

// The plaintext of a frame's map whose nonce, read from its "n", is `nonce`; none when it does not open or
// is not UTF-8.
std::optional<QByteArray> openMap(const SecretKey& key, const QByteArray& nonce,
                                  const nlohmann::ordered_json& map) {
  const auto ciphertext = map.find("ct");
  const auto tagText = map.find("m");
  if (ciphertext != map.end() && ciphertext->is_string() && tagText != map.end() && tagText->is_string()) {
    const auto tag = fromBase64Text(tagText->get_ref<const std::string&>());
    if (!tag || tag->size() != LanCrypto::kTagSize)
      return std::nullopt;
    bool unread = false;
    auto plaintext = openSliced(key, nonce, ciphertext->get_ref<const std::string&>(), *tag, unread);
    if (!unread)
      return plaintext && QByteArrayView(*plaintext).isValidUtf8() ? std::move(plaintext) : std::nullopt;
  }
  const auto box = SealedBox::fromJson(map);
  if (!box || box->nonce != nonce)
    return std::nullopt;
  auto plaintext = LanCrypto::aeadOpen(key, *box);
  if (!plaintext || !QByteArrayView(*plaintext).isValidUtf8())
    return std::nullopt;
  return plaintext;
}

// The nonce in the map's "n", when it is there and Base64.
std::optional<QByteArray> nonceOf(const nlohmann::ordered_json& map) {
  const auto nonceText = map.is_object() ? map.find("n") : map.end();
  if (nonceText == map.end() || !nonceText->is_string())
    return std::nullopt;
  return fromBase64Text(nonceText->get_ref<const std::string&>());
}

}  // namespace

FrameCipher::FrameCipher(SecretKey sessionKey, LanRole ownRole)
    : key_(std::move(sessionKey)), role_(ownRole) {}

QByteArray FrameCipher::nonceFor(LanRole sender, quint64 counter) {
  QByteArray nonce(LanCrypto::kNonceSize, '\0');
  nonce[0] = directionByte(sender);
  qToBigEndian(counter, nonce.data() + 4);
  return nonce;
}

nlohmann::ordered_json FrameCipher::seal(QByteArrayView plaintext) {
  if (nextSend_ == std::numeric_limits<quint64>::max())
    throw std::runtime_error("the session has sealed all the frames it may");
  return sealWith(key_, role_, nextSend_++, plaintext);
}

std::optional<quint64> FrameCipher::counterOf(const QByteArray& nonce) const {
  if (receiveExhausted_ || nonce.size() != LanCrypto::kNonceSize)
    return std::nullopt;
  if (nonce[0] != directionByte(otherRole(role_)) || nonce[1] != 0 || nonce[2] != 0 || nonce[3] != 0)
    return std::nullopt;
  const quint64 counter = qFromBigEndian<quint64>(nonce.constData() + 4);
  if (counter < nextReceive_)
    return std::nullopt;
  return counter;
}

std::optional<QByteArray> FrameCipher::open(const nlohmann::ordered_json& map) {
  const auto nonce = nonceOf(map);
  const auto counter = nonce ? counterOf(*nonce) : std::nullopt;
  if (!counter)
    return std::nullopt;
  auto plaintext = openMap(key_, *nonce, map);
  if (!plaintext)
    return std::nullopt;
  // Only a frame that opened moves the window, so a forged counter cannot shut the peer out.
  if (*counter == std::numeric_limits<quint64>::max())
    receiveExhausted_ = true;
  else
    nextReceive_ = *counter + 1;
  return plaintext;
}

bool FrameCipher::openConfirmation(const nlohmann::ordered_json& map) {
  const auto plaintext = open(map);
  return plaintext && *plaintext == LanProtocol::confirmationText(otherRole(role_));
}

QCoro::Task<nlohmann::ordered_json> FrameCipher::sealInBackground(QByteArray plaintext) {
  if (nextSend_ == std::numeric_limits<quint64>::max())
    throw std::runtime_error("the session has sealed all the frames it may");
  const quint64 counter = nextSend_++;
  std::optional<QFuture<void>> previous = lastSeal_;
  QPromise<void> done;
  done.start();
  lastSeal_ = done.future();
  // The future hands out copies of its result: a pointer, so that the sealed frame is not copied.
  QFuture<std::shared_ptr<nlohmann::ordered_json>> sealing =
      QtConcurrent::run([key = key_, role = role_, counter, plaintext = std::move(plaintext)] {
        return std::make_shared<nlohmann::ordered_json>(sealWith(key, role, counter, plaintext));
      });
  // Nothing of this cipher is touched after this point: it may be gone when the seal completes.
  const std::shared_ptr<nlohmann::ordered_json> result = co_await sealing;
  nlohmann::ordered_json sealed = std::move(*result);
  if (previous)
    co_await *previous;
  done.finish();
  co_return sealed;
}

QCoro::Task<std::optional<QByteArray>> FrameCipher::openInBackground(nlohmann::ordered_json map) {
  const LifetimeGuard guard = lifetime_.guard();
  // Only the short nonce is read here; the long ciphertext is decoded on the worker, with the decryption,
  // so that the thread that receives frames does not wait for it.
  const auto nonce = nonceOf(map);
  const auto checked = nonce ? counterOf(*nonce) : std::nullopt;
  if (!checked)
    co_return std::nullopt;
  const quint64 counter = *checked;
  QFuture<std::optional<QByteArray>> opening = QtConcurrent::run(
      [key = key_, nonce = *nonce, sealed = std::make_shared<nlohmann::ordered_json>(std::move(map))] {
        std::optional<QByteArray> opened = openMap(key, nonce, *sealed);
        // The sealed text's room serves a later frame's.
        if (const auto text = sealed->find("ct"); text != sealed->end() && text->is_string())
          sealedTextShelf().put(std::move(text->get_ref<std::string&>()));
        return opened;
      });
  std::optional<QByteArray> plaintext = co_await opening;
  if (!guard || !plaintext)
    co_return std::nullopt;
  // Another open may have moved the window while this one ran.
  if (receiveExhausted_ || counter < nextReceive_)
    co_return std::nullopt;
  if (counter == std::numeric_limits<quint64>::max())
    receiveExhausted_ = true;
  else
    nextReceive_ = counter + 1;
  co_return plaintext;
}

}  // namespace quelta

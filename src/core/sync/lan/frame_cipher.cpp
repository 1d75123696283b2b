#include "core/sync/lan/frame_cipher.h"

#include "core/sync/lan/base64_text.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <QCoroFuture>

#include <limits>
#include <memory>
#include <stdexcept>

namespace quelta {
namespace {

char directionByte(LanRole sender) {
  return sender == LanRole::initiator ? '\x01' : '\x02';
}

nlohmann::ordered_json sealWith(const SecretKey& key, LanRole sender, quint64 counter,
                                QByteArrayView plaintext) {
  return LanCrypto::aeadSeal(key, FrameCipher::nonceFor(sender, counter), plaintext).toJson();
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

std::optional<FrameCipher::Checked> FrameCipher::check(const nlohmann::ordered_json& map) const {
  auto box = SealedBox::fromJson(map);
  if (!box)
    return std::nullopt;
  const auto counter = counterOf(box->nonce);
  if (!counter)
    return std::nullopt;
  return Checked{std::move(*box), *counter};
}

std::optional<QByteArray> FrameCipher::decrypt(const SecretKey& key, const SealedBox& box) {
  auto plaintext = LanCrypto::aeadOpen(key, box);
  if (!plaintext || !QByteArrayView(*plaintext).isValidUtf8())
    return std::nullopt;
  return plaintext;
}

std::optional<QByteArray> FrameCipher::open(const nlohmann::ordered_json& map) {
  const auto checked = check(map);
  if (!checked)
    return std::nullopt;
  auto plaintext = decrypt(key_, checked->box);
  if (!plaintext)
    return std::nullopt;
  // Only a frame that opened moves the window, so a forged counter cannot shut the peer out.
  if (checked->counter == std::numeric_limits<quint64>::max())
    receiveExhausted_ = true;
  else
    nextReceive_ = checked->counter + 1;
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
  const auto nonceText = map.is_object() ? map.find("n") : map.end();
  if (nonceText == map.end() || !nonceText->is_string())
    co_return std::nullopt;
  const auto nonce = fromBase64Text(nonceText->get_ref<const std::string&>());
  const auto checked = nonce ? counterOf(*nonce) : std::nullopt;
  if (!checked)
    co_return std::nullopt;
  const quint64 counter = *checked;
  QFuture<std::optional<QByteArray>> opening =
      QtConcurrent::run([key = key_, nonce = *nonce,
                         sealed = std::make_shared<const nlohmann::ordered_json>(
                             std::move(map))]() -> std::optional<QByteArray> {
        const auto box = SealedBox::fromJson(*sealed);
        if (!box || box->nonce != nonce)
          return std::nullopt;
        return decrypt(key, *box);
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

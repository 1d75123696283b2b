#pragma once

#include "core/async/lifetime.h"
#include "core/sync/lan/lan_crypto.h"

#include <QFuture>

#include <QCoroTask>

#include <optional>

namespace quelta {

// Seals and opens the frames of one session. Each direction has its own nonce sequence: the nonce is the
// sender's direction byte, three zero bytes and a 64-bit big-endian counter that starts at 0. A frame is
// opened only when it was sent by the peer's role and its counter is above every counter opened before,
// so a recorded frame can be neither replayed nor sent back to its sender.
class FrameCipher {
 public:
  FrameCipher(SecretKey sessionKey, LanRole ownRole);

  LanRole role() const { return role_; }

  // Seals the next frame of this side (the key confirmation of the handshake, on the calling thread).
  nlohmann::ordered_json seal(QByteArrayView plaintext);
  // The plaintext when the map opens under the rules above; none otherwise. Never throws. The plaintext
  // is checked to be UTF-8.
  std::optional<QByteArray> open(const nlohmann::ordered_json& map);

  // The key confirmation of this side's role, and the check of the peer's.
  nlohmann::ordered_json sealConfirmation() { return seal(LanProtocol::confirmationText(role_)); }
  bool openConfirmation(const nlohmann::ordered_json& map);

  // The same work on a background thread. The counter is taken when the call is made, and the sealed
  // frames complete in call order, so a caller that sends each frame as its seal completes sends them in
  // counter order. Safe to call while this cipher goes away: a pending open then gives none.
  QCoro::Task<nlohmann::ordered_json> sealInBackground(QByteArray plaintext);
  QCoro::Task<std::optional<QByteArray>> openInBackground(nlohmann::ordered_json map);

  static QByteArray nonceFor(LanRole sender, quint64 counter);

 private:
  // The nonce's counter when the nonce was sent by the peer's role and is not older than what was opened
  // before.
  std::optional<quint64> counterOf(const QByteArray& nonce) const;

  SecretKey key_;
  LanRole role_;
  quint64 nextSend_ = 0;
  quint64 nextReceive_ = 0;
  bool receiveExhausted_ = false;
  std::optional<QFuture<void>> lastSeal_;
  Lifetime lifetime_;
};

}  // namespace quelta

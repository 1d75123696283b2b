/*
 * Supplies the fixed texts of the key agreement as byte arrays: one HKDF label for the session
 * key, another for the pairing code, and a confirmation text chosen by the sender's role.
 */
#include "core/sync/lan/lan_protocol.h"

#include <string_view>

namespace quelta::LanProtocol {
namespace {

constexpr std::string_view kSessionLabel = QUELTA_LAN_SESSION_LABEL;
constexpr std::string_view kCodeLabel = QUELTA_LAN_CODE_LABEL;
constexpr std::string_view kConfirmInitiator = QUELTA_LAN_CONFIRM_INITIATOR;
constexpr std::string_view kConfirmResponder = QUELTA_LAN_CONFIRM_RESPONDER;
// The differing lengths, 21 and 17, also prove that the two labels differ.
static_assert(kSessionLabel.size() == 21);
static_assert(kCodeLabel.size() == 17);
static_assert(kConfirmInitiator.size() == 17 && kConfirmResponder.size() == 17);
// With equal texts, one role's confirmation could pass for the other's.
static_assert(kConfirmInitiator != kConfirmResponder);

QByteArray bytes(std::string_view text) {
  return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace

QByteArray sessionLabel() {
  return bytes(kSessionLabel);
}

QByteArray codeLabel() {
  return bytes(kCodeLabel);
}

QByteArray confirmationText(LanRole sender) {
  return bytes(sender == LanRole::initiator ? kConfirmInitiator : kConfirmResponder);
}

}  // namespace quelta::LanProtocol

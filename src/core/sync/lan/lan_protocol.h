#pragma once

#include <QByteArray>

namespace quelta {

// Which end of a LAN connection this device is: the one that dialled, or the one that answered.
enum class LanRole { initiator, responder };

inline LanRole otherRole(LanRole role) {
  return role == LanRole::initiator ? LanRole::responder : LanRole::initiator;
}

// The protocol's fixed labels. They come from build settings, are the same on every device and are
// public: nothing about a session's secrecy rests on them.
namespace LanProtocol {
// HKDF info of the session key (21 bytes).
QByteArray sessionLabel();
// HKDF info of the pairing code (17 bytes).
QByteArray codeLabel();
// The plaintext of the key confirmation that the given role sends (17 bytes). Each role has its own, so a
// confirmation sent back to its sender never passes as the peer's.
QByteArray confirmationText(LanRole sender);
}  // namespace LanProtocol

}  // namespace quelta

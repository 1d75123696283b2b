/*
 * Keeps accounts, sessions, devices and the data of the other areas in memory, so everything is
 * gone when the process ends. A session is its refresh token; access tokens point back to it and
 * carry their own expiry time. Starting a session creates both, renewing adds another access
 * token, and ending it removes the refresh token with all access tokens made from it.
 */
#include "memory_store.h"

#include <QDateTime>
#include <QUuid>

#include <sodium.h>

namespace quelta::cloud {
namespace {

// 32 random bytes, written as 64 hex digits.
QString randomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
}

qint64 nowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

// The smallest Argon2id cost: this service holds test accounts only, and sanitizer builds are slow.
QByteArray hashPassword(const QString& password) {
  const QByteArray utf8 = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_MIN,
                        crypto_pwhash_MEMLIMIT_MIN) != 0)
    qFatal("out of memory while hashing a password");
  // The result is a null-terminated string that holds the salt and cost along with the hash, so
  // nothing else has to be stored for checking.
  return QByteArray(out);
}

}  // namespace

std::optional<User> MemoryStore::createUser(const QString& email, const QString& name,
                                            const QString& password) {
  const QString key = email.toLower();
  if (userIdByEmail_.contains(key))
    return std::nullopt;
  User user{QUuid::createUuid().toString(QUuid::WithoutBraces), email, name, hashPassword(password)};
  users_.insert(user.id, user);
  userIdByEmail_.insert(key, user.id);
  return user;
}

std::optional<User> MemoryStore::checkPassword(const QString& email, const QString& password) const {
  const auto id = userIdByEmail_.constFind(email.toLower());
  if (id == userIdByEmail_.cend())
    return std::nullopt;
  const User& user = users_[*id];
  const QByteArray utf8 = password.toUtf8();
  if (crypto_pwhash_str_verify(user.passwordHash.constData(), utf8.constData(), quint64(utf8.size())) != 0)
    return std::nullopt;
  return user;
}

std::optional<User> MemoryStore::user(const QString& id) const {
  const auto it = users_.constFind(id);
  return it == users_.cend() ? std::nullopt : std::optional<User>(*it);
}

Tokens MemoryStore::startSession(const QString& userId) {
  Tokens tokens{randomToken(), randomToken()};
  refresh_.insert(tokens.refresh, userId);
  access_.insert(tokens.access, {userId, tokens.refresh, nowMs() + accessLifetimeMs_});
  return tokens;
}

// Access tokens handed out earlier for the session stay valid until their own expiry.
std::optional<QString> MemoryStore::renewAccess(const QString& refreshToken) {
  const auto it = refresh_.constFind(refreshToken);
  if (it == refresh_.cend())
    return std::nullopt;
  const QString token = randomToken();
  access_.insert(token, {*it, refreshToken, nowMs() + accessLifetimeMs_});
  return token;
}

bool MemoryStore::endSession(const QString& refreshToken) {
  if (!refresh_.remove(refreshToken))
    return false;
  // Without this, access tokens of an ended session would go on working until they expire.
  access_.removeIf([&](const auto& entry) { return entry.value().refreshToken == refreshToken; });
  return true;
}

std::optional<QString> MemoryStore::userForAccess(const QString& accessToken) const {
  const auto it = access_.constFind(accessToken);
  // A token counts as expired from the very millisecond of its expiry time.
  if (it == access_.cend() || it->expiresAtMs <= nowMs())
    return std::nullopt;
  return it->userId;
}

// Zero lies before any current time, so each token fails its next lookup while the sessions stay.
void MemoryStore::expireAccessTokens() {
  for (Access& access : access_)
    access.expiresAtMs = 0;
}

void MemoryStore::noteDevice(const QString& userId, const QString& deviceId) {
  if (!deviceId.isEmpty())
    devices_[userId].insert(deviceId);
}

// Covers users, sessions and stored data alike. The broadcast callback stays, since it is set only
// once, when the server is constructed.
void MemoryStore::clear() {
  users_.clear();
  userIdByEmail_.clear();
  access_.clear();
  refresh_.clear();
  devices_.clear();
  syncSpaces.clear();
  attachments.clear();
  objects.clear();
}

}  // namespace quelta::cloud

#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace quelta::cloud {

struct User {
  QString id;
  QString email;
  QString name;
  QByteArray passwordHash;  // libsodium's encoded Argon2id string
};

// One synchronised row as the service holds it: the object the last accepted push carried, its version
// (raised by every accepted change) and its place in the workspace's change sequence.
struct SyncedRow {
  nlohmann::json object;
  qint64 version = 0;
  qint64 sequence = 0;
  std::string text;  // the object's JSON text, written once when stored and sent in every answer
};

struct SyncSpace {
  QHash<QString, SyncedRow> rows;  // kind ("tags", …) + "/" + id
  qint64 sequence = 0;             // of the latest change
};

struct StoredAttachment {
  nlohmann::json meta;  // the presign fields, then the confirmed ones
  bool confirmed = false;
};

struct Tokens {
  QString access;
  QString refresh;
};

// Everything the service knows, in memory only: a restart forgets it all. Later areas (workspaces,
// attachments, sync rows) add their own members here.
class MemoryStore {
 public:
  explicit MemoryStore(qint64 accessTokenLifetimeMs) : accessLifetimeMs_(accessTokenLifetimeMs) {}

  // None when the email is taken (compared without case).
  std::optional<User> createUser(const QString& email, const QString& name, const QString& password);
  // None when the email is unknown or the password does not match.
  std::optional<User> checkPassword(const QString& email, const QString& password) const;
  std::optional<User> user(const QString& id) const;

  Tokens startSession(const QString& userId);
  // A new access token for a live refresh token; none for an unknown or revoked one.
  std::optional<QString> renewAccess(const QString& refreshToken);
  // Revokes the refresh token and every access token issued under it; false when it was unknown.
  bool endSession(const QString& refreshToken);
  // The user of a live access token.
  std::optional<QString> userForAccess(const QString& accessToken) const;
  // Every access token issued so far is expired at once; refresh tokens stay valid.
  void expireAccessTokens();

  void noteDevice(const QString& userId, const QString& deviceId);
  QSet<QString> devices(const QString& userId) const { return devices_.value(userId); }

  void clear();

  // Kept by the sync and attachment routes: rows per workspace id, attachments per workspace id + "/" +
  // hash, and the object storage's blobs per object key.
  QHash<QString, SyncSpace> syncSpaces;
  QHash<QString, StoredAttachment> attachments;
  QHash<QString, QByteArray> objects;
  // Set by the workspace routes: whether the user may read and write the workspace's data.
  std::function<bool(const QString& userId, const QString& workspaceId)> isMember;
  // Set by the server: a message to every authenticated realtime socket.
  std::function<void(const nlohmann::json& message)> broadcast;

 private:
  struct Access {
    QString userId;
    QString refreshToken;
    qint64 expiresAtMs = 0;
  };

  qint64 accessLifetimeMs_;
  QHash<QString, User> users_;
  QHash<QString, QString> userIdByEmail_;
  QHash<QString, Access> access_;
  QHash<QString, QString> refresh_;  // refresh token -> user id
  QHash<QString, QSet<QString>> devices_;
};

}  // namespace quelta::cloud

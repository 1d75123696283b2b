#pragma once

#include "core/api/http_client.h"
#include "core/async/async_mutex.h"
#include "core/async/lifetime.h"
#include "core/storage/key_value_store.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quelta {

// The service refused the refresh token: the session is over.
class SessionExpiredException final : public std::exception {
 public:
  const char* what() const noexcept override { return "SessionExpiredException"; }
};

// A sign-in or registration that the service did not answer as expected, or that could not be sent.
class AuthException final : public std::exception {
 public:
  explicit AuthException(QString message) : message_(std::move(message)), what_(message_.toUtf8()) {}
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return what_.constData(); }

 private:
  QString message_;
  QByteArray what_;
};

// The account state of this device: the cloud tokens, the signed-in user, the device id and the guest
// choice, all in the secure store. It signs in, registers, signs out, reads the profile and renews the
// access token (one renewal at a time, shared by every caller).
//
// The device id is made on first use and kept for the life of the installation: a session clear keeps
// it, so peers on the LAN still know this device after a sign-in or sign-out.
class AuthService {
 public:
  explicit AuthService(std::shared_ptr<KeyValueStore> store);
  ~AuthService();
  AuthService(const AuthService&) = delete;
  AuthService& operator=(const AuthService&) = delete;

  // Attached by the wiring once the REST client exists; kept without owning it.
  void attachHttpClient(std::weak_ptr<HttpClient> client) { client_ = std::move(client); }

  QCoro::Task<std::optional<QString>> getAccessToken();
  QCoro::Task<std::optional<QString>> getRefreshToken();
  QCoro::Task<std::optional<QString>> getUserId();
  QCoro::Task<QString> getDeviceId();
  QCoro::Task<bool> hasAccount();
  QCoro::Task<bool> isAuthenticated();
  QCoro::Task<bool> isGuestMode();
  QCoro::Task<void> setGuestMode();

  // The answer of the service; raises its HttpError, an AuthException or a store failure.
  QCoro::Task<nlohmann::json> login(QString email, QString password);
  QCoro::Task<nlohmann::json> registerAccount(QString email, QString name, QString password);
  QCoro::Task<void> logout();
  // The "user" object of the profile, or none on any failure.
  QCoro::Task<std::optional<nlohmann::json>> getProfile();
  // The new access token, or none; raises SessionExpiredException when the refresh token is refused.
  QCoro::Task<std::optional<QString>> refreshAccessToken();
  QCoro::Task<void> clearSession();

 private:
  struct Renewal;
  enum class SignIn { login, registration };

  QCoro::Task<nlohmann::json> signIn(SignIn kind, nlohmann::ordered_json body);
  QCoro::Task<std::optional<QString>> readCached(QString key, std::optional<QString>* cache);
  QCoro::Task<void> runRenewal(std::shared_ptr<Renewal> renewal);
  QCoro::Task<std::optional<QString>> renewOnce();

  std::shared_ptr<KeyValueStore> store_;
  std::weak_ptr<HttpClient> client_;
  std::optional<QString> accessToken_;
  std::optional<QString> refreshToken_;
  std::optional<QString> deviceId_;
  std::shared_ptr<AsyncMutex> deviceIdTurn_ = std::make_shared<AsyncMutex>();
  std::shared_ptr<Renewal> renewal_;  // the renewal in flight
  // Counts session clears, so a renewal that began in an earlier session does not store its token.
  quint64 session_ = 0;
  Lifetime lifetime_;
};

}  // namespace quelta

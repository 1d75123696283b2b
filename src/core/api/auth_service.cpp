/*
 * Keeps the account's tokens in the key-value store with a copy in memory, and runs the calls that
 * create, renew and end a session. A sign-in clears the old session before it stores the new
 * tokens; a renewal replaces just the access token. Coroutines may outlive the service, so they
 * copy the store pointer before waiting and check a lifetime guard before they touch members
 * again, raising OwnerGone if the service is gone. The session counter ties a renewal to the
 * session it began in.
 */
#include "core/api/auth_service.h"

#include <QUuid>
#include "core/async/shared_flight.h"
#include "core/logging/logger.h"

namespace quelta {
namespace {

// Static, not a member: a coroutine whose service is gone may still log on its way out.
const Logger& log() {
  static const Logger logger(QStringLiteral("AuthService"));
  return logger;
}

const QString kNotInitialised = QStringLiteral("HTTP client is not initialised");

// Gives none for a value that is not an object, a missing key or a member that is not a string, so
// an answer of any JSON shape can be passed in.
std::optional<QString> stringMember(const nlohmann::json& object, const char* key) {
  if (!object.is_object())
    return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

std::string utf8(const QString& text) {
  return text.toStdString();
}

}  // namespace

// One token renewal and everyone waiting for it. Shared by the waiters, so it outlives the service.
struct AuthService::Renewal : SharedFlight {
  // Stays empty when the renewal gave no token or failed; a failure is in `error`.
  std::optional<QString> token;
};

AuthService::AuthService(std::shared_ptr<KeyValueStore> store) : store_(std::move(store)) {}

AuthService::~AuthService() = default;

// Answers from `*cache` or reads the store and fills the cache. An empty stored string counts as
// none, and none is not cached, so the next call reads the store again. `cache` points to a member
// of the service, which is why the guard is checked before it is written.
QCoro::Task<std::optional<QString>> AuthService::readCached(QString key, std::optional<QString>* cache) {
  if (*cache)
    co_return std::optional<QString>(**cache);  // a copy: co_return moves from what it is given
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<KeyValueStore> store = store_;
  auto reading = store->read(key);
  std::optional<QString> value = co_await reading;
  if (!alive)
    throw OwnerGone();
  if (value && value->isEmpty())
    value.reset();
  if (value)
    *cache = value;
  co_return value;
}

QCoro::Task<std::optional<QString>> AuthService::getAccessToken() {
  return readCached(KeyValueKeys::accessToken, &accessToken_);
}

QCoro::Task<std::optional<QString>> AuthService::getRefreshToken() {
  return readCached(KeyValueKeys::refreshToken, &refreshToken_);
}

// Read from the store on each call; no member is used after the wait, so no lifetime check is
// needed.
QCoro::Task<std::optional<QString>> AuthService::getUserId() {
  const std::shared_ptr<KeyValueStore> store = store_;
  auto reading = store->read(KeyValueKeys::userId);
  co_return co_await reading;
}

QCoro::Task<QString> AuthService::getDeviceId() {
  if (deviceId_)
    co_return QString(*deviceId_);  // a copy: co_return moves from what it is given
  const LifetimeGuard alive = lifetime_.guard();
  // A shared copy, so the mutex outlives the service for as long as a caller waits for it or holds
  // it.
  const std::shared_ptr<AsyncMutex> turn = deviceIdTurn_;
  const std::shared_ptr<KeyValueStore> store = store_;
  // One caller at a time, so callers that ask together get one id and it is written once.
  auto locked = co_await turn->lock();
  if (!alive)
    throw OwnerGone();
  // Checked again because the caller ahead may have set the id while this one waited for its turn.
  if (deviceId_)
    co_return QString(*deviceId_);  // a copy: co_return moves from what it is given
  auto reading = store->read(KeyValueKeys::deviceId);
  std::optional<QString> id = co_await reading;
  if (!alive)
    throw OwnerGone();
  if (!id || id->isEmpty()) {
    id = QUuid::createUuid().toString(QUuid::WithoutBraces);  // random, version 4
    auto writing = store->write(KeyValueKeys::deviceId, *id);
    co_await writing;
    if (!alive)
      throw OwnerGone();
  }
  // Cached after the write, so if storing a new id fails, the next call starts over instead of
  // using an id that was never saved.
  deviceId_ = id;
  co_return *id;
}

// The test is whether an access token is stored; the service is not asked, so an expired token
// still counts.
QCoro::Task<bool> AuthService::hasAccount() {
  auto reading = getAccessToken();
  const std::optional<QString> token = co_await reading;
  co_return token.has_value();
}

// True for an account or for the guest choice; the stored flag is read only when there is no
// access token.
QCoro::Task<bool> AuthService::isAuthenticated() {
  const std::shared_ptr<KeyValueStore> store = store_;
  auto checking = hasAccount();
  if (co_await checking)
    co_return true;
  auto reading = store->read(KeyValueKeys::guestMode);
  const std::optional<QString> guest = co_await reading;
  co_return guest == QStringLiteral("true");
}

// An account outranks the guest flag: with an access token present the answer is false, whatever
// the flag says.
QCoro::Task<bool> AuthService::isGuestMode() {
  const std::shared_ptr<KeyValueStore> store = store_;
  auto checking = hasAccount();
  if (co_await checking)
    co_return false;
  auto reading = store->read(KeyValueKeys::guestMode);
  const std::optional<QString> guest = co_await reading;
  co_return guest == QStringLiteral("true");
}

// The flag lasts until the next clearSession, which does not keep it, so a sign-in or sign-out
// also ends guest mode.
QCoro::Task<void> AuthService::setGuestMode() {
  const std::shared_ptr<KeyValueStore> store = store_;
  auto writing = store->write(KeyValueKeys::guestMode, QStringLiteral("true"));
  co_await writing;
}

QCoro::Task<nlohmann::json> AuthService::login(QString email, QString password) {
  auto signingIn = signIn(SignIn::login, {{"email", utf8(email)}, {"password", utf8(password)}});
  co_return co_await signingIn;
}

QCoro::Task<nlohmann::json> AuthService::registerAccount(QString email, QString name, QString password) {
  auto signingIn = signIn(SignIn::registration,
                          {{"email", utf8(email)}, {"password", utf8(password)}, {"name", utf8(name)}});
  co_return co_await signingIn;
}

// Shared path of login and registration. The old session is cleared only once the answer has the
// expected status and holds both tokens and the user id; then the tokens are stored, the memory
// copies set and the user id written last. Failures are logged and passed on to the caller.
QCoro::Task<nlohmann::json> AuthService::signIn(SignIn kind, nlohmann::ordered_json body) {
  const bool isLogin = kind == SignIn::login;
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<KeyValueStore> store = store_;
  try {
    const std::shared_ptr<HttpClient> client = client_.lock();
    if (!client)
      throw AuthException(kNotInitialised);
    auto calling = client->post(isLogin ? QStringLiteral("/auth/login") : QStringLiteral("/auth/register"),
                                std::move(body));
    const ApiResponse answer = co_await calling;
    if (!alive)
      throw OwnerGone();
    const QString failed = isLogin ? QStringLiteral("Login failed") : QStringLiteral("Registration failed");
    // The match is exact: a registration answered with 200 instead of 201 is a failure.
    if (answer.status != (isLogin ? 200 : 201))
      throw AuthException(failed);
    const auto token = stringMember(answer.data, "token");
    const auto refreshToken = stringMember(answer.data, "refreshToken");
    const auto userId = answer.data.is_object() && answer.data.contains("user")
                            ? stringMember(answer.data.at("user"), "id")
                            : std::nullopt;
    // Checked before the old session is cleared, so a malformed answer leaves the device as it was.
    if (!token || !refreshToken || !userId)
      throw AuthException(failed + QStringLiteral(": the answer lacks the tokens or the user id"));

    // This also advances the session counter, so a renewal still waiting for its answer under the
    // former account drops its token.
    auto clearing = clearSession();
    co_await clearing;
    if (!alive)
      throw OwnerGone();
    auto writingAccess = store->write(KeyValueKeys::accessToken, *token);
    co_await writingAccess;
    auto writingRefresh = store->write(KeyValueKeys::refreshToken, *refreshToken);
    co_await writingRefresh;
    if (!alive)
      throw OwnerGone();
    // Set after both writes, so the memory copies do not get ahead of the store.
    accessToken_ = token;
    refreshToken_ = refreshToken;
    auto writingUser = store->write(KeyValueKeys::userId, *userId);
    co_await writingUser;
    if (!alive)
      throw OwnerGone();
    co_return answer.data;
  } catch (const OwnerGone&) {
    throw;
  } catch (...) {
    // Once the service is gone, whatever failed is reported to the caller as OwnerGone and not
    // logged.
    if (!alive)
      throw OwnerGone();
    log().error(isLogin ? QStringLiteral("Login error") : QStringLiteral("Registration error"),
                describeException(std::current_exception()));
    throw;
  }
}

// The service is told first, because clearSession deletes the refresh token that the request
// carries. Without a refresh token or a client the request is skipped.
QCoro::Task<void> AuthService::logout() {
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto reading = getRefreshToken();
    const std::optional<QString> refreshToken = co_await reading;
    if (!alive)
      throw OwnerGone();
    const std::shared_ptr<HttpClient> client = client_.lock();
    if (refreshToken && client) {
      auto calling = client->post(QStringLiteral("/auth/logout"), {{"refreshToken", utf8(*refreshToken)}});
      co_await calling;
      if (!alive)
        throw OwnerGone();
    }
  } catch (const OwnerGone&) {
    throw;
  } catch (...) {
    if (!alive)
      throw OwnerGone();
    log().error(QStringLiteral("Logout error"), describeException(std::current_exception()));
  }
  // Reached after a failed request too, so a sign-out without a connection still ends the session
  // on this device.
  auto clearing = clearSession();
  co_await clearing;
}

QCoro::Task<std::optional<nlohmann::json>> AuthService::getProfile() {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<HttpClient> client = client_.lock();
  if (!client) {
    log().error(QStringLiteral("Failed to get profile"), kNotInitialised);
    co_return std::nullopt;
  }
  try {
    auto calling = client->get(QStringLiteral("/auth/profile"));
    const ApiResponse answer = co_await calling;
    if (!alive)
      throw OwnerGone();
    if (answer.status != 200 || !answer.data.is_object())
      co_return std::nullopt;
    const auto user = answer.data.find("user");
    if (user == answer.data.end() || !user->is_object())
      co_return std::nullopt;
    co_return nlohmann::json(*user);
  } catch (const OwnerGone&) {
    throw;
  } catch (...) {
    if (!alive)
      throw OwnerGone();
    log().error(QStringLiteral("Failed to get profile"), describeException(std::current_exception()));
  }
  co_return std::nullopt;
}

// Callers that arrive while a renewal runs join it: two requests refused together cause one
// "/auth/refresh" call, and both receive the same token or the same exception.
QCoro::Task<std::optional<QString>> AuthService::refreshAccessToken() {
  std::shared_ptr<Renewal> renewal = renewal_;
  if (!renewal) {
    renewal = std::make_shared<Renewal>();
    // Set before the run starts, because a QCoro task begins executing at the call. If the run
    // ends at once, it has already reset the member, and the local pointer still holds the
    // outcome.
    renewal_ = renewal;
    QCoro::Task<void> running = runRenewal(renewal);  // runs on by itself; every caller awaits `renewal`
  }
  SharedFlight::Awaiter finished{renewal};
  co_await finished;
  if (renewal->error)
    std::rethrow_exception(renewal->error);
  co_return std::optional<QString>(renewal->token);  // a copy: every waiter gets the token
}

// Carries the outcome of renewOnce to the waiters. Exceptions are caught and stored, since nobody
// awaits this task itself.
QCoro::Task<void> AuthService::runRenewal(std::shared_ptr<Renewal> renewal) {
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto renewing = renewOnce();
    renewal->token = co_await renewing;
  } catch (...) {
    renewal->error = std::current_exception();
  }
  // The member is reset before the waiters resume, so one that asks again starts a new renewal
  // instead of joining the finished one. `finish` runs even when the service is gone; otherwise
  // the waiters would never resume.
  if (alive && renewal_ == renewal)
    renewal_.reset();
  renewal->finish();
}

QCoro::Task<std::optional<QString>> AuthService::renewOnce() {
  const LifetimeGuard alive = lifetime_.guard();
  // Taken before the first wait. If it is 4 here and a sign-out raises the counter to 5 meanwhile,
  // the comparisons below discard the result.
  const quint64 session = session_;
  const std::shared_ptr<KeyValueStore> store = store_;
  auto reading = getRefreshToken();
  const std::optional<QString> refreshToken = co_await reading;
  if (!alive)
    throw OwnerGone();
  if (!refreshToken) {
    log().warning(QStringLiteral("No refresh token available"));
    co_return std::nullopt;
  }
  const std::shared_ptr<HttpClient> client = client_.lock();
  if (!client) {
    log().error(QStringLiteral("Failed to refresh token"), kNotInitialised);
    co_return std::nullopt;
  }

  std::optional<ApiResponse> answer;
  try {
    auto calling = client->post(QStringLiteral("/auth/refresh"), {{"refreshToken", utf8(*refreshToken)}});
    answer = co_await calling;
  } catch (const HttpError& error) {
    if (!alive)
      throw OwnerGone();
    // A refusal of the refresh token of a session that has already ended must not end the next one.
    if (session != session_)
      co_return std::nullopt;
    if (error.status() == 401) {
      log().warning(QStringLiteral("Refresh token rejected by server; session expired"));
      // Passes through the shared renewal to each waiter; the client's authentication hook answers
      // it by clearing the session.
      throw SessionExpiredException();
    }
    // Any other HTTP failure, such as a server error, yields no token but leaves the stored ones
    // in place, so the session survives and a later call can try again.
    log().error(QStringLiteral("Failed to refresh token"), error.text());
    co_return std::nullopt;
  }
  if (!alive)
    throw OwnerGone();
  const std::optional<QString> token =
      answer->status == 200 ? stringMember(answer->data, "token") : std::nullopt;
  // A session clear (sign-out, another account) while the renewal ran: its token belongs to nobody now.
  if (!token || token->isEmpty() || session != session_)
    co_return std::nullopt;
  auto writing = store->write(KeyValueKeys::accessToken, *token);
  co_await writing;
  if (!alive)
    throw OwnerGone();
  accessToken_ = token;
  co_return token;
}

// Wipes the whole store except three entries, which are read first and written back after the
// deletion. An entry that was absent stays absent.
QCoro::Task<void> AuthService::clearSession() {
  const LifetimeGuard alive = lifetime_.guard();
  const std::shared_ptr<KeyValueStore> store = store_;
  // Advanced before the first wait, so a renewal in flight sees the change whenever it resumes.
  ++session_;
  accessToken_.reset();
  refreshToken_.reset();
  // The LAN identity, the paired devices and this device's id survive a session: they belong to the
  // installation, not to the account.
  QList<std::pair<QString, QString>> kept;
  for (const QString& key :
       {KeyValueKeys::lanStaticKeySeed, KeyValueKeys::lanTrustedDevices, KeyValueKeys::deviceId}) {
    auto reading = store->read(key);
    const std::optional<QString> value = co_await reading;
    if (value)
      kept.append({key, *value});
  }
  auto deleting = store->deleteAll();
  co_await deleting;
  for (const auto& [key, value] : kept) {
    auto writing = store->write(key, value);
    co_await writing;
  }
  // Checked only after the write-back: stopping between the deletion and the last write would lose
  // the entries to be kept.
  if (!alive)
    throw OwnerGone();
  // Reset a second time, because a read that was under way during the deletion may have put an old
  // token back in memory.
  accessToken_.reset();
  refreshToken_.reset();
}

}  // namespace quelta

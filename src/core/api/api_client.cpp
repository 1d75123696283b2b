/*
 * Builds the HTTP client for the cloud service and gives it two hooks. The first puts the access
 * token and the device id on a request and, after a 401, obtains a usable token from AuthService
 * and sends the request again; the second logs the failure. The first hook refers to AuthService
 * weakly and raises OwnerGone when it needs a service that has ended. When the renewal reports
 * that the session is over, it is this hook that clears the local session.
 */
#include "core/api/api_client.h"

#include "core/api/auth_service.h"
#include "core/logging/logger.h"

namespace quelta {
namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("ApiClient"));
  return logger;
}

const QString kRetried = QStringLiteral("auth_retried");

QByteArray bearer(const QString& token) {
  return QByteArrayLiteral("Bearer ") + token.toUtf8();
}

// Adds the bearer token and the device id; on a 401 renews the token (once for all callers) and repeats
// the request once.
class AuthenticationHook final : public HttpHook {
 public:
  AuthenticationHook(std::weak_ptr<AuthService> auth, HttpClient* client)
      : auth_(std::move(auth)), client_(client) {}

  QCoro::Task<void> onRequest(ApiRequest& request) override {
    auto readingToken = service().getAccessToken();
    const std::optional<QString> token = co_await readingToken;
    if (token)
      request.headers.insert(QByteArrayLiteral("Authorization"), bearer(*token));
    auto readingDevice = service().getDeviceId();
    const QString deviceId = co_await readingDevice;
    request.headers.insert(QByteArrayLiteral("X-Device-ID"), deviceId.toUtf8());
  }

  QCoro::Task<std::optional<ApiResponse>> onError(const HttpError& error) override {
    const ApiRequest& first = error.request();
    if (error.status() != 401 || ApiClient::isExemptFromRenewal(first.path) ||
        first.extras.value(kRetried).toBool())
      co_return std::nullopt;

    // The client can be destroyed while a token is awaited, so its pointer is copied here and used
    // only after `clientAlive` has been checked below.
    const LifetimeGuard clientAlive = client_->guard();
    HttpClient* const client = client_;
    ApiRequest repeat = first;
    bool sessionExpired = false;
    try {
      auto readingToken = service().getAccessToken();
      const std::optional<QString> current = co_await readingToken;
      std::optional<QString> chosen;
      // If the request went out with token A and A is still current, A has to be renewed. If B is
      // current by now, B is used and no second renewal starts.
      if (!current || first.header(QByteArrayLiteral("Authorization")) == bearer(*current)) {
        auto renewing = service().refreshAccessToken();
        chosen = co_await renewing;
      } else {
        chosen = current;  // renewed while this request was in flight
      }
      if (!chosen)
        co_return std::nullopt;
      if (!clientAlive)
        throw OwnerGone();
      repeat.headers.insert(QByteArrayLiteral("Authorization"), bearer(*chosen));
      // The mark travels with the repeat, so a second 401 stops at the check at the top instead of
      // starting another renewal.
      repeat.extras.insert(kRetried, true);
      auto repeating = client->send(repeat);
      ApiResponse response = co_await repeating;
      co_return response;
    } catch (const SessionExpiredException&) {
      // C++ does not allow co_await inside a catch handler, so the handler only sets a flag and
      // the session is cleared after the try block.
      sessionExpired = true;
    } catch (...) {
      log().error(QStringLiteral("Token refresh/retry failed"), describeException(std::current_exception()));
    }
    if (sessionExpired) {
      log().warning(QStringLiteral("Session expired, clearing local auth state"));
      if (const std::shared_ptr<AuthService> auth = auth_.lock()) {
        auto clearing = auth->clearSession();
        co_await clearing;
      }
    }
    co_return std::nullopt;
  }

 private:
  // The service, or OwnerGone when the account scope has ended. Not held across an await.
  AuthService& service() const {
    const std::shared_ptr<AuthService> auth = auth_.lock();
    if (!auth)
      throw OwnerGone();
    return *auth;
  }

  std::weak_ptr<AuthService> auth_;
  HttpClient* client_;  // owns this hook
};

// Failed calls only: "ERROR[status] => path" and the error's text, which holds no secret.
class LoggingHook final : public HttpHook {
 public:
  QCoro::Task<std::optional<ApiResponse>> onError(const HttpError& error) override {
    // A failure that brought no HTTP status is logged as "ERROR[null]".
    const std::optional<int> status = error.status();
    log().error(
        QStringLiteral("ERROR[%1] => %2")
            .arg(status ? QString::number(*status) : QStringLiteral("null"), error.request().pathOnly()),
        error.text());
    co_return std::nullopt;
  }
};

}  // namespace

// The query is cut off before an exact comparison, so "/auth/login?a=1" is exempt and
// "/auth/login/a" is not. "/auth/refresh" has to be in the list: a 401 on the renewal's own
// request would otherwise wait for the renewal in flight, which is itself waiting for that
// request.
bool ApiClient::isExemptFromRenewal(const QString& path) {
  const qsizetype query = path.indexOf(QLatin1Char('?'));
  const QString bare = query < 0 ? path : path.left(query);
  return bare == u"/auth/refresh" || bare == u"/auth/login" || bare == u"/auth/register" ||
         bare == u"/auth/logout";
}

ApiClient::ApiClient(std::shared_ptr<AuthService> auth, const CloudOrigin& origin, Timeouts timeouts)
    : auth_(std::move(auth)) {
  HttpClientSettings settings;
  settings.baseUrl = origin.restBase();
  settings.refusal = origin.problem();
  settings.defaultHeaders = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                             {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
  settings.connectTimeout = timeouts.connect;
  settings.sendTimeout = timeouts.send;
  settings.receiveTimeout = timeouts.receive;
  settings.totalTimeout = timeouts.total;
  client_ = std::make_shared<HttpClient>(std::move(settings));
  client_->addHook(std::make_shared<AuthenticationHook>(auth_, client_.get()));
  client_->addHook(std::make_shared<LoggingHook>());
}

}  // namespace quelta

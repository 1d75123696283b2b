/*
 * Sends JSON requests through Qt's network stack as coroutines and turns each outcome into a
 * response or an HttpError. The verb methods build a request for send, which lets the hooks alter
 * it, runs one transmit and offers a failure to the hooks in turn. transmit bounds the transfer
 * with two timers and a size limit, then decodes the body and judges the status. The client may be
 * destroyed while a call is suspended, so resumed code works from local copies of the hooks,
 * settings and manager and checks a lifetime guard before it touches the client again.
 */
#include "core/api/http_client.h"

#include "core/text/json_input.h"
#include "core/text/json_output.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroNetworkReply>

namespace quelta {
namespace {

// Leaves deletion to the event loop, since a QNetworkReply must not be deleted from inside a
// handler of its own finished signal.
struct DeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

// valueToKey gives null for a value the enum does not name; the bare number is shown then.
QString errorName(QNetworkReply::NetworkError code) {
  const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
  return key ? QString::fromLatin1(key) : QString::number(int(code));
}

HttpError cancelledError(ApiRequest request) {
  return HttpError(HttpError::Kind::cancelled, std::move(request), std::nullopt,
                   QStringLiteral("cancelled: the client was closed"));
}

// Answers at least this long are read on a pool thread: their value takes a while to build.
constexpr qsizetype kReadAwayBytes = 256 * 1024;

using ReadAnswer = std::expected<nlohmann::json, JsonInputError>;

// Nesting is bounded while parsing: the answer is copied (into a failure, by its readers) recursively. So
// is what its value may take: an origin that misbehaves may send many megabytes of `[{},{},…]`, each
// byte of which would build thirty.
ReadAnswer readAnswer(const QByteArray& bytes) {
  JsonInputLimits limits;
  limits.maxBuiltBytes = jsonBuildBudget(size_t(bytes.size()));
  // The view does not copy, so `bytes` must stay unchanged until the parse returns.
  return parseJsonInput<nlohmann::json>(std::string_view(bytes.constData(), size_t(bytes.size())), limits);
}

ApiRequest makeRequest(QByteArray method, QString path) {
  ApiRequest request;
  request.method = std::move(method);
  request.path = std::move(path);
  return request;
}

}  // namespace

HttpClient::HttpClient(HttpClientSettings settings)
    : settings_(std::move(settings)), manager_(std::make_shared<QNetworkAccessManager>()) {
  // A redirect therefore comes back as an ordinary answer: a 302 fails the 200..299 check in
  // transmit, and no headers travel on to another address.
  manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() = default;

// Not a coroutine itself: it returns send's task, and the request moves by value into send's
// frame, so nothing refers to this call's locals.
QCoro::Task<ApiResponse> HttpClient::get(QString path, QUrlQuery query) {
  ApiRequest request = makeRequest("GET", std::move(path));
  request.query = std::move(query);
  return send(std::move(request));
}

QCoro::Task<ApiResponse> HttpClient::post(QString path, nlohmann::ordered_json body) {
  ApiRequest request = makeRequest("POST", std::move(path));
  request.body = std::move(body);
  return send(std::move(request));
}

QCoro::Task<ApiResponse> HttpClient::patch(QString path, nlohmann::ordered_json body) {
  ApiRequest request = makeRequest("PATCH", std::move(path));
  request.body = std::move(body);
  return send(std::move(request));
}

QCoro::Task<ApiResponse> HttpClient::remove(QString path) {
  return send(makeRequest("DELETE", std::move(path)));
}

// An exception from a hook's onRequest lies outside the try below, so it goes straight to the
// caller and no onError sees it.
QCoro::Task<ApiResponse> HttpClient::send(ApiRequest request) {
  const LifetimeGuard alive = lifetime_.guard();
  // The hooks outlive this client while they run.
  const QList<std::shared_ptr<HttpHook>> hooks = hooks_;
  for (const auto& hook : hooks) {
    // The hook gets a reference into this coroutine's frame, so its changes reach the next hook
    // and the transfer, even when it makes them after an await of its own.
    auto preparing = hook->onRequest(request);
    co_await preparing;
    // Without this check the loop would end in a call to transmit on a destroyed client.
    if (!alive)
      throw cancelledError(request);
  }

  // The error is copied out of the handler because co_await is not allowed inside a catch block.
  // Exceptions of other types pass the hooks by.
  std::optional<HttpError> failure;
  try {
    // Passed as a copy: `request` is needed again below if a hook finds the client gone.
    auto transfer = transmit(request);
    ApiResponse response = co_await transfer;
    co_return response;
  } catch (const HttpError& error) {
    failure = error;
  }
  // A cancelled call is not offered to the hooks, as they could only act on a client that is
  // closing or gone.
  if (failure->kind() == HttpError::Kind::cancelled || !alive)
    throw *failure;

  for (const auto& hook : hooks) {
    auto settling = hook->onError(*failure);
    std::optional<ApiResponse> settled = co_await settling;
    if (!alive)
      throw cancelledError(request);
    // The first response ends the call; later hooks do not see the failure, and the status is not
    // judged again.
    if (settled)
      co_return *settled;
  }
  throw *failure;
}

QCoro::Task<ApiResponse> HttpClient::transmit(ApiRequest request) {
  if (!settings_.baseUrl.isValid())
    throw HttpError(HttpError::Kind::notSent, std::move(request), std::nullopt,
                    QStringLiteral("not sent: ") + settings_.refusal);

  QUrl url = settings_.baseUrl;
  // The parts are joined as plain text, so the slash must come from them: base path "/v1" and
  // "/auth/login" give "/v1/auth/login". Parameters are taken from `request.query`, not from the
  // path.
  url.setPath(url.path() + request.pathOnly());
  if (!request.query.isEmpty())
    url.setQuery(request.query);
  QNetworkRequest outgoing(url);
  for (auto it = settings_.defaultHeaders.cbegin(); it != settings_.defaultHeaders.cend(); ++it)
    outgoing.setRawHeader(it.key(), it.value());
  // Set after the defaults because setRawHeader replaces an earlier value of the same name.
  for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
    outgoing.setRawHeader(it.key(), it.value());
  const QByteArray body = request.body ? QByteArray::fromStdString(dumpJson(*request.body)) : QByteArray();

  // Everything the transfer needs after its await is held here, not read from the client.
  const LifetimeGuard alive = lifetime_.guard();
  // Declared before the reply, so it is released after it: the manager is the parent of its
  // replies and would otherwise delete this one before its own deleter ran.
  const std::shared_ptr<QNetworkAccessManager> manager = manager_;
  const HttpClientSettings limits = settings_;
  const std::unique_ptr<QNetworkReply, DeleteLater> reply(
      manager->sendCustomRequest(outgoing, request.method, body));

  QTimer watchdog;
  watchdog.setSingleShot(true);
  QString stalled = QStringLiteral("connect");
  std::chrono::milliseconds limit = limits.connectTimeout;
  bool timedOut = false;
  bool tooLarge = false;
  // Starting a running timer begins its countdown anew, so each sign of progress grants a full new
  // stretch. The stage and limit are kept for the error message.
  const auto expect = [&](const QString& stage, std::chrono::milliseconds within) {
    stalled = stage;
    limit = within;
    watchdog.start(within);
  };
  QObject::connect(&watchdog, &QTimer::timeout, reply.get(), [&] {
    // The flag must be set before abort, which may emit finished at once and resume the coroutine
    // within that call.
    timedOut = true;
    reply->abort();
  });
  // A report of zero bytes is no progress, so the connect limit keeps running.
  QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &watchdog, [&](qint64 sent, qint64) {
    if (sent > 0)
      expect(QStringLiteral("send"), limits.sendTimeout);
  });
  QObject::connect(reply.get(), &QNetworkReply::requestSent, &watchdog,
                   [&] { expect(QStringLiteral("receive"), limits.receiveTimeout); });
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watchdog,
                   [&] { expect(QStringLiteral("receive"), limits.receiveTimeout); });
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &watchdog,
                   [&](qint64 received, qint64 total) {
                     // `total` is -1 when the server declares no length; the count of received
                     // bytes then catches the excess. An answer of exactly the limit passes.
                     if (received > limits.maxResponseBytes || total > limits.maxResponseBytes) {
                       tooLarge = true;
                       reply->abort();
                       // Going on to `expect` would restart the watchdog for a reply already
                       // aborted, using locals that may be gone.
                       return;
                     }
                     expect(QStringLiteral("receive"), limits.receiveTimeout);
                   });
  watchdog.start(limit);
  // Not restarted by progress: with the default limits, an answer that brings a few bytes every 20
  // seconds satisfies the watchdog but is cut off after 120.
  QTimer deadline;
  deadline.setSingleShot(true);
  bool overran = false;
  QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
    overran = true;
    reply->abort();
  });
  deadline.start(limits.totalTimeout);

  co_await reply.get();
  watchdog.stop();
  deadline.stop();
  // A late signal could otherwise restart the watchdog while this coroutine waits for the pool
  // below.
  QObject::disconnect(reply.get(), nullptr, &watchdog, nullptr);
  if (!alive)
    throw cancelledError(std::move(request));

  // These flags come before the status, because an aborted reply may already have one from its
  // headers and would pass for a complete answer.
  if (overran) {
    throw HttpError(
        HttpError::Kind::timeout, std::move(request), std::nullopt,
        QStringLiteral("network time-out: not finished within %1 ms").arg(limits.totalTimeout.count()));
  }
  if (timedOut) {
    throw HttpError(
        HttpError::Kind::timeout, std::move(request), std::nullopt,
        QStringLiteral("network time-out: no progress within %1 ms (%2)").arg(limit.count()).arg(stalled));
  }
  if (tooLarge) {
    throw HttpError(
        HttpError::Kind::transport, std::move(request), std::nullopt,
        QStringLiteral("network error: the answer is larger than %1 bytes").arg(limits.maxResponseBytes));
  }
  // The status decides, not the reply's error: Qt reports an error for a 404 too, yet its body may
  // hold the server's message.
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!statusAttribute.isValid()) {
    throw HttpError(HttpError::Kind::transport, std::move(request), std::nullopt,
                    QStringLiteral("network error: ") + errorName(reply->error()));
  }

  ApiResponse response;
  response.status = statusAttribute.toInt();
  response.bytes = reply->readAll();
  // Kept until the status has been judged, so a 503 with an HTML page is reported as a refusal,
  // not as unreadable JSON.
  std::optional<JsonInputError> unread;
  if (!response.bytes.isEmpty()) {
    ReadAnswer read;
    // 262143 bytes are still parsed here; 262144 go to the pool.
    if (response.bytes.size() < kReadAwayBytes) {
      read = readAnswer(response.bytes);
    } else {
      // A pointer: the future hands out copies of its result.
      QFuture<std::shared_ptr<ReadAnswer>> reading = QtConcurrent::run(
          [bytes = response.bytes] { return std::make_shared<ReadAnswer>(readAnswer(bytes)); });
      const std::shared_ptr<ReadAnswer> built = co_await reading;
      if (!alive)
        throw cancelledError(std::move(request));
      // Moved out through the pointer, as copying a large value would cost this thread the time
      // the pool has just saved.
      read = std::move(*built);
    }
    if (read)
      response.data = std::move(*read);
    else
      unread = std::move(read.error());
  }
  if (response.status < 200 || response.status > 299) {
    // Read before the response moves into the error. An unparsed body left `data` null, which
    // yields an empty message.
    QString message = serverMessage(response.data);
    if (message.isEmpty())
      message = QStringLiteral("refused");
    throw HttpError(HttpError::Kind::status, std::move(request), std::move(response), message);
  }
  // Tested before the null check, since `data` is null in this case too and the failure would be
  // called not JSON.
  if (unread && unread->kind == JsonInputError::Kind::tooLarge) {
    throw HttpError(HttpError::Kind::status, std::move(request), std::move(response),
                    QStringLiteral("the answer is too large to read: its value would take more than %1 bytes")
                        .arg(jsonBuildBudget(size_t(response.bytes.size()))));
  }
  // An empty body, as with a 204, is accepted and leaves `data` null.
  if (!response.bytes.isEmpty() && response.data.is_null()) {
    throw HttpError(HttpError::Kind::status, std::move(request), std::move(response),
                    QStringLiteral("the answer is not JSON"));
  }
  co_return response;
}

}  // namespace quelta

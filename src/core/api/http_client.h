#pragma once

#include "core/api/http_types.h"
#include "core/async/lifetime.h"

#include <QCoroTask>

#include <QList>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace quelta {

class HttpClient;

// Runs around every call of a client, in the order the hooks were added. `onRequest` may change the
// request before it is sent (again for a repeat). `onError` sees a failed call and may settle it with a
// response of its own; it cannot replace the error, which reaches the next hook and then the caller.
class HttpHook {
 public:
  virtual ~HttpHook() = default;
  virtual QCoro::Task<void> onRequest(ApiRequest& request) {
    Q_UNUSED(request);
    co_return;
  }
  virtual QCoro::Task<std::optional<ApiResponse>> onError(const HttpError& error) {
    Q_UNUSED(error);
    co_return std::nullopt;
  }
};

struct HttpClientSettings {
  // Every path is appended to it. Invalid: nothing is sent and every call fails with `refusal`.
  QUrl baseUrl;
  QString refusal;
  QHash<QByteArray, QByteArray> defaultHeaders;
  // Each bounds a stretch without progress: reaching the server, sending the request, the answer.
  std::chrono::milliseconds connectTimeout{30000};
  std::chrono::milliseconds sendTimeout{30000};
  std::chrono::milliseconds receiveTimeout{30000};
  // Bounds the whole call, however steadily a slow answer trickles in.
  std::chrono::milliseconds totalTimeout{120000};
  // A longer answer is refused before it is read whole.
  qint64 maxResponseBytes = 128 * 1024 * 1024;
};

// A configured HTTP client: base address, default headers, time-outs, JSON bodies, statuses 200..299
// accepted, redirects not followed, hooks. A call still running when the client is destroyed ends with a
// `cancelled` HttpError and touches nothing of the client.
class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void addHook(std::shared_ptr<HttpHook> hook) { hooks_.append(std::move(hook)); }
  const HttpClientSettings& settings() const { return settings_; }
  // Taken by hooks that call the client again after their own awaits.
  LifetimeGuard guard() const { return lifetime_.guard(); }

  QCoro::Task<ApiResponse> get(QString path, QUrlQuery query = {});
  QCoro::Task<ApiResponse> post(QString path, nlohmann::ordered_json body);
  QCoro::Task<ApiResponse> patch(QString path, nlohmann::ordered_json body);
  QCoro::Task<ApiResponse> remove(QString path);
  // Sends a request object through the hooks: new calls and repeats alike.
  QCoro::Task<ApiResponse> send(ApiRequest request);

 private:
  // One transfer, without hooks.
  QCoro::Task<ApiResponse> transmit(ApiRequest request);

  HttpClientSettings settings_;
  // Shared with the transfers in flight, which keep their manager (and so their reply) to the end.
  std::shared_ptr<QNetworkAccessManager> manager_;
  QList<std::shared_ptr<HttpHook>> hooks_;
  Lifetime lifetime_;
};

}  // namespace quelta

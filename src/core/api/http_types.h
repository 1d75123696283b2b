#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>

namespace quelta {

// One call to the cloud service, as the hooks see it and as it can be sent again.
struct ApiRequest {
  QByteArray method;  // "GET", "POST", "PATCH", "DELETE"
  QString path;       // below the client's base, for example "/auth/login"
  QUrlQuery query;
  std::optional<nlohmann::ordered_json> body;  // sent as JSON, members in this order
  QHash<QByteArray, QByteArray> headers;       // per request, over the client's defaults
  QVariantMap extras;                          // travel with the request through the hooks

  // The path without any query part.
  QString pathOnly() const;
  QByteArray header(const QByteArray& name) const { return headers.value(name); }
};

struct ApiResponse {
  int status = 0;
  QByteArray bytes;
  nlohmann::json data;  // the body decoded; null when empty (or, for a refusal, not JSON)
};

// A call that did not end in an accepted status. It carries the request and the response when there was
// one; its text (what the logs show) names only the method, the path, the status and the server's
// message, never headers, bodies, tokens or query values.
class HttpError final : public std::exception {
 public:
  enum class Kind {
    status,     // the service answered with a status outside 200..299, or an unreadable body
    timeout,    // no progress within a time-out
    transport,  // the connection failed or broke
    notSent,    // the client has no usable origin; nothing left the device
    cancelled,  // the client was closed while the call ran
  };

  HttpError(Kind kind, ApiRequest request, std::optional<ApiResponse> response, QString message);

  Kind kind() const { return kind_; }
  const ApiRequest& request() const { return request_; }
  const std::optional<ApiResponse>& response() const { return response_; }
  std::optional<int> status() const;
  const QString& message() const { return message_; }
  // "HttpError [503] GET /auth/profile: Scripted failure"; "[null]" without a response.
  QString text() const;
  const char* what() const noexcept override { return what_.constData(); }

 private:
  Kind kind_;
  ApiRequest request_;
  std::optional<ApiResponse> response_;
  QString message_;
  QByteArray what_;
};

// The server's own message of a refusal ("message", else "error"), cut short and on one line; empty when
// the body has none.
QString serverMessage(const nlohmann::json& body);

}  // namespace quelta

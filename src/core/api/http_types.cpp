/*
 * Forms the one-line text of a failed call, without the path's query part, and draws the server's
 * own message from a decoded body.
 */
#include "core/api/http_types.h"

namespace quelta {
namespace {

constexpr qsizetype kMaxShownMessage = 200;

}  // namespace

QString ApiRequest::pathOnly() const {
  const qsizetype query = path.indexOf(QLatin1Char('?'));
  return query < 0 ? path : path.left(query);
}

// `what_` is declared last in the class, so text() finds the other members already set. Storing
// the bytes lets what() return a pointer that stays valid as long as the error.
HttpError::HttpError(Kind kind, ApiRequest request, std::optional<ApiResponse> response, QString message)
    : kind_(kind),
      request_(std::move(request)),
      response_(std::move(response)),
      message_(std::move(message)),
      what_(text().toUtf8()) {}

std::optional<int> HttpError::status() const {
  return response_ ? std::optional<int>(response_->status) : std::nullopt;
}

QString HttpError::text() const {
  const QString status = response_ ? QString::number(response_->status) : QStringLiteral("null");
  return QStringLiteral("HttpError [%1] %2 %3: %4")
      .arg(status, QString::fromLatin1(request_.method), request_.pathOnly(), message_);
}

QString serverMessage(const nlohmann::json& body) {
  if (!body.is_object())
    return {};
  // "message" wins; when it is missing or not a string, "error" is tried. An empty "message" is
  // returned as it is.
  for (const char* key : {"message", "error"}) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
      continue;
    QString text = QString::fromStdString(it->get<std::string>()).left(kMaxShownMessage);
    for (QChar& c : text) {
      if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        c = QLatin1Char(' ');
    }
    return text;
  }
  return {};
}

}  // namespace quelta

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace quelta::cloud {

using Json = nlohmann::json;

// One request as the handlers see it: copied out of the HTTP layer, so it can be answered later (a
// scripted delay runs the handler when the delay is over).
struct Call {
  QByteArray method;  // "GET", "POST", …
  QString path;       // without the query
  QUrlQuery query;
  QHash<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  Json json;                       // the body parsed; null when empty or not JSON
  QHash<QString, QString> params;  // the ":name" segments of the matched route
  QString userId;                  // set for routes that need a signed-in user

  QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
  // A string member of the JSON body, or none.
  std::optional<QString> text(const char* key) const;
};

struct Reply {
  int status = 200;
  Json body = Json::object();
  // Object storage answers bytes: sent as they are when set, in place of the JSON body.
  std::optional<QByteArray> raw = std::nullopt;
  // JSON text written already, sent in place of the body (an answer of many rows is not built as a tree).
  std::optional<QByteArray> json = std::nullopt;

  // {"message": message}, the shape of every refusal.
  static Reply error(int status, const QString& message);
};

using Handler = std::function<Reply(Call&)>;

struct Route {
  QByteArray method;
  QStringList segments;  // ":name" segments match any one non-empty segment
  bool needsUser = false;
  Handler handler;
};

// The routes of one area of the service (authentication, workspaces, …), all under one prefix.
class RouteTable {
 public:
  explicit RouteTable(QString prefix) : prefix_(std::move(prefix)) {}

  void add(QByteArray method, const QString& pattern, Handler handler);
  // A route that answers 401 unless the request carries a live access token.
  void addForUser(QByteArray method, const QString& pattern, Handler handler);

  struct Match {
    const Route* route = nullptr;  // none when the path is known but not for this method
    QHash<QString, QString> params;
  };
  // None when no route of this table has the path.
  std::optional<Match> match(const QByteArray& method, const QString& path) const;

 private:
  QString prefix_;
  QList<Route> routes_;
};

}  // namespace quelta::cloud

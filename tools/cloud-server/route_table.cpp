/*
 * Keeps routes as lists of path segments and finds the one a request fits. Patterns and request
 * paths go through the same split, so slashes doubled inside or left at either end make no
 * difference. Routes are tried in the order they were added, and the first that fits both path and
 * method wins.
 */
#include "route_table.h"

namespace quelta::cloud {
namespace {

QStringList split(const QString& path) {
  return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

}  // namespace

std::optional<QString> Call::text(const char* key) const {
  if (!json.is_object())
    return std::nullopt;
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

Reply Reply::error(int status, const QString& message) {
  return {status, Json{{"message", message.toStdString()}}};
}

void RouteTable::add(QByteArray method, const QString& pattern, Handler handler) {
  routes_.append({std::move(method), split(prefix_ + pattern), false, std::move(handler)});
}

void RouteTable::addForUser(QByteArray method, const QString& pattern, Handler handler) {
  routes_.append({std::move(method), split(prefix_ + pattern), true, std::move(handler)});
}

std::optional<RouteTable::Match> RouteTable::match(const QByteArray& method, const QString& path) const {
  const QStringList segments = split(path);
  bool pathKnown = false;
  for (const Route& route : routes_) {
    if (route.segments.size() != segments.size())
      continue;
    QHash<QString, QString> params;
    bool same = true;
    for (qsizetype i = 0; i < segments.size() && same; ++i) {
      const QString& want = route.segments[i];
      if (want.startsWith(QLatin1Char(':')))
        params.insert(want.mid(1), segments[i]);
      else
        same = want == segments[i];
    }
    if (!same)
      continue;
    // Not an answer yet: GET and POST on one path are two routes, and the right one may come later
    // in the list.
    pathKnown = true;
    // The match points into routes_, so it must not outlive the table or a later add.
    if (route.method == method)
      return Match{&route, params};
  }
  if (pathKnown)
    return Match{};
  return std::nullopt;
}

}  // namespace quelta::cloud

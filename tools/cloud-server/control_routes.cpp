/*
 * Lets tests script faults and inspect or reset the service over HTTP. The fault routes check
 * their own fields, then pass a Fault to one helper that reads the path and count and adds it to
 * the server's plan. The other routes act directly on the store, the plan and the list of seen
 * requests.
 */
#include "control_routes.h"

#include "cloud_server.h"

namespace quelta::cloud {
namespace {

// A missing key, a wrong type and a fraction such as 1.5 all give the fallback. Callers make a
// field required by passing a fallback outside its valid range, such as 0 for a status or -1 for a
// delay.
int number(const Call& call, const char* key, int fallback) {
  if (!call.json.is_object() || !call.json.contains(key) || !call.json[key].is_number_integer())
    return fallback;
  return call.json[key].get<int>();
}

// Adds a fault for the path named in the body; 400 without one.
Reply script(CloudServer& server, const Call& call, Fault fault) {
  const auto path = call.text("path");
  if (!path || !path->startsWith(QLatin1Char('/')))
    return Reply::error(400, QStringLiteral("\"path\" is required"));
  // Replaces the count the callers put into the Fault: {"count": 3} makes the next three requests
  // of the path meet it, and no count means one.
  fault.remaining = number(call, "count", 1);
  if (fault.remaining < 1)
    return Reply::error(400, QStringLiteral("\"count\" must be at least 1"));
  server.faults().add(*path, std::move(fault));
  return Reply{200, Json::object()};
}

}  // namespace

RouteTable controlRoutes(CloudServer& server) {
  RouteTable table(QStringLiteral("/__control"));

  table.add("POST", QStringLiteral("/answer"), [&server](Call& call) {
    const int status = number(call, "status", 0);
    if (status < 100 || status > 599)
      return Reply::error(400, QStringLiteral("\"status\" must be an HTTP status"));
    // Any JSON value given as "body" is used as it is, even null; only a missing key brings in the
    // default message.
    Json body = call.json.is_object() && call.json.contains("body") ? call.json["body"]
                                                                    : Json{{"message", "Scripted failure"}};
    return script(server, call, Fault{Fault::Kind::answer, Reply{status, std::move(body)}, 0, 1});
  });

  table.add("POST", QStringLiteral("/delay"), [&server](Call& call) {
    const int ms = number(call, "ms", -1);
    if (ms < 0)
      return Reply::error(400, QStringLiteral("\"ms\" is required"));
    return script(server, call, Fault{Fault::Kind::delay, {}, ms, 1});
  });

  table.add("POST", QStringLiteral("/hold"), [&server](Call& call) {
    const int ms = number(call, "ms", -1);
    if (ms < 0)
      return Reply::error(400, QStringLiteral("\"ms\" is required"));
    return script(server, call, Fault{Fault::Kind::hold, {}, ms, 1});
  });

  table.add("POST", QStringLiteral("/drop"), [&server](Call& call) {
    return script(server, call, Fault{Fault::Kind::drop, {}, 0, 1});
  });

  // Unlike /drop, the route still runs and changes the store before the connection is closed, so a
  // test can check how a client retries work that was already done.
  table.add("POST", QStringLiteral("/lose"), [&server](Call& call) {
    return script(server, call, Fault{Fault::Kind::lose, {}, 0, 1});
  });

  // Refresh tokens keep working, so clients can renew without signing in again.
  table.add("POST", QStringLiteral("/expire-access-tokens"), [&server](Call&) {
    server.store().expireAccessTokens();
    return Reply{200, Json::object()};
  });

  table.add("GET", QStringLiteral("/requests"), [&server](Call&) {
    Json list = Json::array();
    for (const SeenRequest& seen : server.seen()) {
      list.push_back({{"method", seen.method.toStdString()},
                      {"path", seen.path.toStdString()},
                      {"authorization", seen.authorization.toStdString()},
                      {"deviceId", seen.deviceId.toStdString()}});
    }
    return Reply{200, Json{{"requests", std::move(list)}}};
  });

  table.add("POST", QStringLiteral("/reset"), [&server](Call&) {
    server.store().clear();
    server.faults().clear();
    // The reset request is not recorded itself, so the list is empty afterwards.
    server.forgetSeen();
    return Reply{200, Json::object()};
  });

  return table;
}

}  // namespace quelta::cloud

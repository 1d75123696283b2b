/*
 * Takes each HTTP request, turns it into a Call, applies a scripted fault if one is due and
 * otherwise runs the matching route. Control requests branch off first; the others are recorded,
 * then checked against the fault plan, then dispatched. Dispatch tries the route tables in order,
 * resolves the bearer token where a route needs a user, and runs the handler. The tables share one
 * store, so a change made through one area is visible to the next request in another.
 */
#include "cloud_server.h"

#include "attachment_routes.h"
#include "auth_routes.h"
#include "control_routes.h"
#include "socket_hub.h"
#include "sync_routes.h"
#include "workspace_routes.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace quelta::cloud {
namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    default:
      return "OTHER";
  }
}

// Copies what the handlers need out of the request, so a delayed route can still run after the
// request itself is gone.
Call callOf(const QHttpServerRequest& request) {
  Call call;
  call.method = methodName(request.method());
  call.path = request.url().path();
  call.query = request.query();
  // Header names are case-insensitive in HTTP; they are stored in lower case, and the lookups here
  // use lower-case names.
  for (const auto& [name, value] : request.headers())
    call.headers.insert(name.toLower(), value);
  call.body = request.body();
  // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
  // becomes null below, so handlers see it as a body that is no object.
  if (!call.body.isEmpty())
    call.json = Json::parse(call.body.constData(), call.body.constData() + call.body.size(), nullptr, false);
  if (call.json.is_discarded())
    call.json = nullptr;
  return call;
}

// The first form that applies wins: 204 has no body at all, then raw bytes, then JSON text that is
// already serialised, and last the Json value, which is dumped here.
void send(QHttpServerResponder& responder, const Reply& reply) {
  const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
  if (reply.status == 204) {
    responder.write(status);
    return;
  }
  if (reply.raw) {
    responder.write(*reply.raw, QByteArrayLiteral("application/octet-stream"), status);
    return;
  }
  if (reply.json) {
    responder.write(*reply.json, QByteArrayLiteral("application/json"), status);
    return;
  }
  responder.write(QByteArray::fromStdString(reply.body.dump()), QByteArrayLiteral("application/json"),
                  status);
}

}  // namespace

// The control routes are built while the server is still under construction, so controlRoutes()
// may only keep the reference and not use the server yet.
CloudServer::CloudServer(qint64 accessTokenLifetimeMs, QObject* parent)
    : QAbstractHttpServer(parent), store_(accessTokenLifetimeMs), control_(controlRoutes(*this)) {
  areas_.append(authRoutes(store_));
  auto* hub = new SocketHub(*this, store_);
  areas_.append(hub->controlRoutes());
  // Lets code that holds only the store send messages to the realtime sockets.
  store_.broadcast = [hub](const Json& message) { hub->broadcast(message); };
  areas_.append(workspaceRoutes(store_));
  areas_.append(syncRoutes(store_));
  areas_.append(attachmentRoutes(store_));
}

bool CloudServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // Accepted without an answer, an upgrade becomes a WebSocket of the realtime channel (SocketHub).
  if (request.url().path() == QStringLiteral("/ws"))
    return true;
  Call call = callOf(request);
  // Shared, because the delay and hold timers below must keep the responder after this function
  // has returned.
  auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));

  // Must stay ahead of the recording and the fault lookup, or tests would see their own control
  // calls in the list and could block their own way to a reset.
  if (call.path.startsWith(QStringLiteral("/__control/"))) {
    send(*responder, dispatch(call));
    return true;
  }

  // Recorded before the fault is applied, so dropped and lost requests are listed too.
  seen_.append({call.method, call.path, call.header("authorization"), call.header("x-device-id")});
  const std::optional<Fault> fault = faults_.take(call.path);
  if (!fault) {
    send(*responder, dispatch(call));
    return true;
  }
  switch (fault->kind) {
    case Fault::Kind::answer:
      send(*responder, fault->reply);
      break;
    case Fault::Kind::drop:
      // After the HTTP layer is done with the socket.
      QTimer::singleShot(0, socket, [socket] { socket->abort(); });
      break;
    case Fault::Kind::lose:
      // The route does its work, but the client never hears of it.
      dispatch(call);
      QTimer::singleShot(0, socket, [socket] { socket->abort(); });
      break;
    case Fault::Kind::delay: {
      // The route runs when the delay is over, so it sees the store as it is then. A client that gave up
      // has closed the socket by that time and gets nothing.
      QPointer<QTcpSocket> alive(socket);
      // The call is copied into the timer, and the lambda is mutable because dispatch() writes the
      // parameters and the user into it. With the server as context, the timer does not fire once
      // the server is destroyed.
      QTimer::singleShot(fault->delayMs, this, [this, alive, responder, call]() mutable {
        if (alive && alive->state() == QAbstractSocket::ConnectedState)
          send(*responder, dispatch(call));
      });
      break;
    }
    case Fault::Kind::hold: {
      // The route sees the store as it is now, while the client hears of it only later: a stale answer.
      QPointer<QTcpSocket> alive(socket);
      // The capture runs dispatch() at once, before the timer starts. With 500 ms set, a write
      // made 200 ms after the request shows up in a delayed answer but not in a held one.
      QTimer::singleShot(fault->delayMs, this, [alive, responder, reply = dispatch(call)]() mutable {
        if (alive && alive->state() == QAbstractSocket::ConnectedState)
          send(*responder, reply);
      });
      break;
    }
  }
  return true;
}

void CloudServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  send(responder, Reply::error(404, QStringLiteral("Not found")));
}

// The first table that knows the path decides; later ones are not asked. The control table comes
// first.
Reply CloudServer::dispatch(Call& call) {
  const QList<RouteTable*> tables = [this] {
    QList<RouteTable*> all{&control_};
    for (RouteTable& area : areas_)
      all.append(&area);
    return all;
  }();
  for (RouteTable* table : tables) {
    const auto match = table->match(call.method, call.path);
    if (!match)
      continue;
    // The path is known but not with this method, hence 405 and not 404.
    if (!match->route)
      return Reply::error(405, QStringLiteral("Method not allowed"));
    call.params = match->params;
    if (match->route->needsUser) {
      const QByteArray authorization = call.header("authorization");
      const QByteArray bearer = QByteArrayLiteral("Bearer ");
      // The scheme must match exactly, including case and the one space: "Bearer abc" looks up
      // "abc". Unknown and expired tokens both give no user.
      const auto user = authorization.startsWith(bearer)
                            ? store_.userForAccess(QString::fromLatin1(authorization.mid(bearer.size())))
                            : std::nullopt;
      if (!user)
        return Reply::error(401, QStringLiteral("Unauthorized"));
      call.userId = *user;
      // Noted only once the token has been accepted, so a device is never tied to a user by a
      // refused request.
      store_.noteDevice(*user, QString::fromLatin1(call.header("x-device-id")));
    }
    return match->route->handler(call);
  }
  return Reply::error(404, QStringLiteral("Not found"));
}

}  // namespace quelta::cloud

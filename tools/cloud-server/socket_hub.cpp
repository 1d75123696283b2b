/*
 * Runs the realtime channel on the HTTP server's WebSocket connections and lets control routes
 * push to it or disturb it. A socket on "/ws" joins clients_ unauthenticated; its text messages go
 * to receive, where an auth checks the token against the store and sets the flag that broadcast
 * and both push routes look at. The control handlers work on the same list, refusal count and
 * silence switch as receive does.
 */
#include "socket_hub.h"

#include <QUrl>

#include <algorithm>

namespace quelta::cloud {

SocketHub::SocketHub(QAbstractHttpServer& server, MemoryStore& store)
    : QObject(&server), server_(server), store_(store) {
  connect(&server_, &QAbstractHttpServer::newWebSocketConnection, this, &SocketHub::accept);
}

void SocketHub::accept() {
  while (server_.hasPendingWebSocketConnections()) {
    QWebSocket* socket = server_.nextPendingWebSocketConnection().release();
    // release gave up the unique_ptr's ownership, so the hub takes over as parent: a socket still
    // there when the hub goes is deleted with it.
    socket->setParent(this);
    if (socket->requestUrl().path() != QStringLiteral("/ws")) {
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Not found"));
      socket->deleteLater();
      continue;
    }
    clients_.append({socket, false});
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { receive(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
      clients_.removeIf([socket](const Client& client) { return client.socket == socket; });
      socket->deleteLater();
    });
  }
}

void SocketHub::receive(QWebSocket* socket, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  // With exceptions off, broken text parses to a discarded value, which is not an object and so
  // gets the error reply below.
  const Json message = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  if (!message.is_object() || !message.contains("type") || !message["type"].is_string()) {
    send(socket, {{"type", "error"}, {"message", "Malformed message"}});
    return;
  }
  const std::string type = message["type"].get<std::string>();
  if (type == "auth") {
    ++auths_;
    const Json token = message.value("token", Json());
    // Read before the count goes down: with refusals_ at 2 the next two auths fail, leaving 0, and
    // the third is judged by its token.
    const bool refused = refusals_ > 0;
    refusals_ = std::max(0, refusals_ - 1);
    const bool valid = !refused && token.is_string() &&
                       store_.userForAccess(QString::fromStdString(token.get<std::string>())).has_value();
    // A failed auth also clears an earlier success, so the socket gets no more pushes until it
    // authenticates again.
    if (Client* client = find(socket))
      client->authenticated = valid;
    send(socket, valid ? Json{{"type", "auth_success"}}
                       : Json{{"type", "auth_error"}, {"message", "Invalid or expired token"}});
  } else if (type == "ping") {
    ++pings_;
    if (!silent_)
      send(socket, {{"type", "pong"}});
  } else {
    send(socket, {{"type", "error"}, {"message", "Unknown message type"}});
  }
}

void SocketHub::broadcast(const Json& message) {
  for (const Client& client : clients_) {
    if (client.socket && client.authenticated)
      send(client.socket, message);
  }
}

void SocketHub::send(QWebSocket* socket, const Json& message) {
  socket->sendTextMessage(QString::fromStdString(message.dump()));
}

SocketHub::Client* SocketHub::find(QWebSocket* socket) {
  for (Client& client : clients_) {
    if (client.socket == socket)
      return &client;
  }
  return nullptr;
}

void SocketHub::closeAll() {
  // abort can emit disconnected at once, and that handler removes entries from clients_, so the
  // loop walks a copy instead of the list being changed.
  const QList<Client> clients = clients_;
  clients_.clear();
  for (const Client& client : clients) {
    if (client.socket) {
      client.socket->abort();
      client.socket->deleteLater();
    }
  }
}

// The handlers capture the hub by pointer, so the table must not be called after the hub is gone.
RouteTable SocketHub::controlRoutes() {
  RouteTable table(QStringLiteral("/__control/ws"));

  table.add("POST", QStringLiteral("/push"), [this](Call& call) {
    if (!call.json.is_object() || !call.json.contains("message") || !call.json["message"].is_object())
      return Reply::error(400, QStringLiteral("\"message\" must be an object"));
    const int count = call.json.value("count", 1);
    if (count < 1)
      return Reply::error(400, QStringLiteral("\"count\" must be positive"));
    // Counts sockets, not messages: two authenticated sockets and a count of 3 give six messages
    // and a "sent" of 2.
    int sent = 0;
    for (const Client& client : clients_) {
      if (client.socket && client.authenticated) {
        for (int i = 0; i < count; ++i)
          send(client.socket, call.json["message"]);
        ++sent;
      }
    }
    return Reply{200, Json{{"sent", sent}}};
  });

  table.add("POST", QStringLiteral("/push-filler"), [this](Call& call) {
    if (!call.json.is_object() || !call.json.contains("bytes") || !call.json["bytes"].is_number_unsigned())
      return Reply::error(400, QStringLiteral("\"bytes\" must be a count"));
    const auto bytes = qsizetype(call.json["bytes"].get<quint64>());
    const std::string type = call.json.value("type", std::string("data_update"));
    const bool binary = call.json.value("binary", false);
    QByteArray text = QByteArray::fromStdString("{\"type\":" + Json(type).dump() + ",\"data\":{\"tags\":[{}");
    text.reserve(bytes + 8);
    // Grows by three bytes a step, and the closing adds three more. With the default type the
    // opening is 40 bytes, so for 100 twenty steps reach 100 and the message is 103 bytes long. A
    // target below the opening still gives a complete message.
    while (text.size() < bytes)
      text += ",{}";
    text += "]}}";
    const QString asText = binary ? QString() : QString::fromLatin1(text);
    int sent = 0;
    for (const Client& client : clients_) {
      if (client.socket && client.authenticated) {
        if (binary)
          client.socket->sendBinaryMessage(text);
        else
          client.socket->sendTextMessage(asText);
        ++sent;
      }
    }
    return Reply{200, Json{{"sent", sent}}};
  });

  table.add("POST", QStringLiteral("/silence"), [this](Call& call) {
    silent_ = call.json.is_object() && call.json.value("on", false);
    return Reply{200, Json::object()};
  });

  table.add("POST", QStringLiteral("/refuse"), [this](Call& call) {
    // Replaces what is left of an earlier count rather than adding to it; without a "count" one
    // auth is refused.
    refusals_ = call.json.is_object() ? call.json.value("count", 1) : 1;
    return Reply{200, Json::object()};
  });

  table.add("POST", QStringLiteral("/close"), [this](Call&) {
    closeAll();
    return Reply{200, Json::object()};
  });

  table.add("GET", QStringLiteral("/state"), [this](Call&) {
    int open = 0;
    int authenticated = 0;
    for (const Client& client : clients_) {
      if (client.socket && client.socket->state() == QAbstractSocket::ConnectedState) {
        ++open;
        authenticated += client.authenticated ? 1 : 0;
      }
    }
    return Reply{
        200, Json{{"open", open}, {"authenticated", authenticated}, {"auths", auths_}, {"pings", pings_}}};
  });

  table.add("POST", QStringLiteral("/reset"), [this](Call&) {
    closeAll();
    silent_ = false;
    refusals_ = 0;
    auths_ = 0;
    pings_ = 0;
    return Reply{200, Json::object()};
  });

  return table;
}

}  // namespace quelta::cloud

#pragma once

#include "memory_store.h"
#include "route_table.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocket>

namespace quelta::cloud {

// The realtime channel at "/ws": a client sends {"type": "auth", "token"} first and is answered
// "auth_success" or "auth_error"; "ping" is answered "pong". Tests push notices and break the channel
// through the control API under "/__control/ws/":
//   POST /__control/ws/push     {"message", "count"?}   sends the message (count times, in one burst) to
//        every authenticated socket
//   POST /__control/ws/push-filler {"bytes", "type"?, "binary"?}   sends a message of about that many
//        bytes, {"type": type (default "data_update"), "data": {"tags": [{},{},…]}}, made here so that a
//        test's own memory holds none of it; as binary when asked
//   POST /__control/ws/silence  {"on"}        pings stay unanswered while on
//   POST /__control/ws/refuse   {"count"}     the next auths are answered "auth_error" whatever the token
//   POST /__control/ws/close                  closes every socket
//   GET  /__control/ws/state                  {"open", "authenticated", "auths", "pings"}
//   POST /__control/ws/reset                  closes every socket, answers pings again, zeroes the counts
class SocketHub final : public QObject {
 public:
  SocketHub(QAbstractHttpServer& server, MemoryStore& store);

  RouteTable controlRoutes();
  // Sends the message to every authenticated socket.
  void broadcast(const Json& message);

 private:
  struct Client {
    QPointer<QWebSocket> socket;
    bool authenticated = false;
  };

  void accept();
  void receive(QWebSocket* socket, const QString& text);
  void send(QWebSocket* socket, const Json& message);
  Client* find(QWebSocket* socket);
  void closeAll();

  QAbstractHttpServer& server_;
  MemoryStore& store_;
  QList<Client> clients_;
  bool silent_ = false;
  int refusals_ = 0;
  int auths_ = 0;
  int pings_ = 0;
};

}  // namespace quelta::cloud

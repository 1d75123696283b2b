#pragma once

#include "core/async/lifetime.h"
#include "core/logging/logger.h"
#include "core/sync/lan/tcp_message.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace quelta {

struct TcpTransportOptions {
  // The IPv4 wildcard in the application; tests listen on loopback only.
  QHostAddress listenAddress = QHostAddress(QHostAddress::AnyIPv4);
  quint16 firstPort = 47808;
  quint16 lastPort = 47817;
  // Live connections, inbound and outbound together, at which a new inbound one closes the oldest
  // connection that is neither trusted nor held for a pairing (in its handshake or waiting for pairing); it
  // is refused only when there is none. Strangers, who need no credential to connect, never hold every slot.
  int maxConnections = 16;
  // Live inbound connections from one remote address at which further ones are refused.
  int maxConnectionsPerAddress = 4;
  // Unfinished bytes of one frame that a trusted connection may hold.
  qsizetype frameLimit = 32 * 1024 * 1024;
  // The same before the connection is trusted: a frame over it ends a connection in its handshake, and
  // is skipped unread on an established one that waits for pairing.
  qsizetype untrustedFrameLimit = 64 * 1024;
  // Time from the connection's start until its owner reports the handshake complete.
  std::chrono::milliseconds handshakeTimeout = std::chrono::seconds(10);
  // Established connections that wait for pairing and that no person waits for on either side: at most
  // this many at a time (a new one closes the one established longest ago), each for long enough that a
  // person can compare the codes. Connections held on a peer's word (`markPairingAtPeer`) are at most
  // this many too.
  int maxUnpaired = 2;
  std::chrono::milliseconds unpairedLifetime = std::chrono::minutes(2);
  // Frames of one trusted connection that may wait for their turn before reading pauses.
  int maxWaitingFrames = 64;
  // The same in bytes of their lines: large frames (pages of a data set) stay in the socket rather than
  // pile up in memory while the one before them is handled. One frame may always wait.
  qsizetype maxWaitingBytes = 1024 * 1024;
};

// The byte layer of LAN sync: one TCP server, outgoing connections, and frames of one JSON object per line.
// Every frame goes to `onMessage` with the id of its connection ("address:port" of the remote end); the
// frames of one connection are handled one at a time in arrival order, those of different connections
// independently. Until its owner marks a connection established, it has the handshake time-out and the
// small frame limit; until it is marked trusted, it reads one frame at a time and keeps the small limit.
class TcpTransportService : public QObject {
  Q_OBJECT

 public:
  using MessageHandler = std::function<QCoro::Task<void>(TcpMessage message, QString connectionId)>;
  using ConnectionHandler = std::function<void(const QString& connectionId)>;

  explicit TcpTransportService(TcpTransportOptions options = {}, QObject* parent = nullptr);
  ~TcpTransportService() override;

  // Set by the owner; an unset one is skipped.
  MessageHandler onMessage;
  ConnectionHandler onConnected;         // an outgoing connection is up
  ConnectionHandler onConnectionClosed;  // the peer closed, a socket error, a limit or the time-out

  // Listens on the first port of the range that binds and gives it. Raises std::runtime_error
  // ("Could not bind TCP server to ports 47808-47817") when none does.
  quint16 start();
  // Closes every connection and the server; no callback follows.
  void stop();
  bool isListening() const;

  // The new connection's id, or none (logged) when the connection fails.
  QCoro::Task<std::optional<QString>> connectToPeer(QString host, quint16 port);
  // Queues the frame's line on the connection. Never throws.
  void sendMessage(const QString& connectionId, const TcpMessage& message);
  // Closes the connection; no callback follows. Unknown ids are ignored.
  void removePeer(const QString& connectionId);

  // The handshake of the connection completed and its peer waits for pairing: the handshake time-out
  // ends and the pairing lifetime starts.
  void markEstablished(const QString& connectionId);
  // A person on this device waits for the connection's pairing code or reads it: it is never closed to
  // make room for others (it still ends with its time limits).
  void markPairing(const QString& connectionId);
  // The peer says a person on its side waits for or reads the code: held the same way, but only for the
  // first maxUnpaired connections that say so, since anyone may say it. False when not held.
  bool markPairingAtPeer(const QString& connectionId);
  // The peer is trusted (from any stage): frames up to the full limit, read ahead while earlier ones are
  // handled, and no time limit.
  void markTrusted(const QString& connectionId);

  // Ids of the live connections in the order they were registered.
  QStringList connectionIds() const;

 private:
  struct Connection;
  using ConnectionPtr = std::shared_ptr<Connection>;

  void acceptPending();
  void registerConnection(const QString& id, QTcpSocket* socket, bool outgoing);
  ConnectionPtr find(const QString& id) const;
  void readAvailable(const ConnectionPtr& connection);
  void extractFrames(const ConnectionPtr& connection);
  bool paused(const Connection& connection) const;
  // A person on either side waits for its pairing code or reads it.
  static bool held(const Connection& connection);
  void enqueue(const ConnectionPtr& connection, TcpMessage message);
  void startHandling(const ConnectionPtr& connection);
  QCoro::Task<void> handleInOrder(ConnectionPtr connection);
  // Removes, disposes and reports the connection as closed.
  void drop(const ConnectionPtr& connection);
  void connectionEnded(const ConnectionPtr& connection);
  void forget(const ConnectionPtr& connection);
  void dispose(Connection& connection);

  TcpTransportOptions options_;
  quint64 establishedCount_ = 0;
  Logger log_{QStringLiteral("LanSync.Tcp")};
  QTcpServer* server_ = nullptr;
  std::vector<ConnectionPtr> connections_;
  Lifetime lifetime_;
};

}  // namespace quelta

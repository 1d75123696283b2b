#include "core/sync/lan/tcp_transport_service.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "core/async/dispatch.h"

#include <algorithm>
#include <coroutine>
#include <cstring>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace quelta {
namespace {

// Bytes taken from a socket at a time; the socket's own buffer holds no more, so a peer that sends
// faster than its frames are handled waits in TCP flow control instead of in memory.
constexpr qsizetype kReadChunk = 256 * 1024;
// Room of a connection's receive buffer kept between frames: about two pages of a data set.
constexpr qsizetype kKeptBuffer = 4 * 1024 * 1024;
// How long a closed connection may take to hand its last queued bytes to the system.
constexpr int kCloseGraceMs = 2000;

QString connectionIdOf(const QTcpSocket& socket) {
  return socket.peerAddress().toString() + QLatin1Char(':') + QString::number(socket.peerPort());
}

// A parser's message can quote the whole token it failed on, which may be megabytes long.
QString shortened(const char* message) {
  constexpr qsizetype kMax = 300;
  const QString text = QString::fromUtf8(message);
  return text.size() <= kMax ? text : text.left(kMax) + QStringLiteral("…");
}

// White space at both ends, as Unicode sees it. The common ASCII case is a view into the line; otherwise the
// trimmed text is kept in `storage`.
QByteArrayView trimmedLine(QByteArrayView line, QByteArray& storage) {
  const QByteArrayView ascii = line.trimmed();
  if (ascii.isEmpty() || (uchar(ascii.front()) < 0x80 && uchar(ascii.back()) < 0x80))
    return ascii;
  storage = QString::fromUtf8(ascii).trimmed().toUtf8();
  return storage;
}

// Appends what the socket holds, up to kReadChunk, straight to the buffer.
void readInto(QTcpSocket& socket, QByteArray& buffer) {
  const qsizetype at = buffer.size();
  const auto wanted = qsizetype(std::min<qint64>(kReadChunk, socket.bytesAvailable()));
  buffer.resize(at + wanted);
  const qint64 got = socket.read(buffer.data() + at, wanted);
  buffer.resize(at + std::max<qsizetype>(0, qsizetype(got)));
}

// Removes the buffer's first `count` bytes and keeps its room for the next frame: a removal from the front
// would move the array's start, and its next growth would take fresh memory, which costs more to touch the
// first time than the bytes cost to move. Room past kKeptBuffer is let go once a frame that large is read.
void dropFront(QByteArray& buffer, qsizetype count) {
  if (count <= 0)
    return;
  const qsizetype rest = buffer.size() - count;
  if (buffer.capacity() > kKeptBuffer) {
    buffer = buffer.sliced(count);
    return;
  }
  std::memmove(buffer.data(), buffer.constData() + count, size_t(rest));
  buffer.resize(rest);
}

// Awaits the end of a connect: true once connected, false on the first error (refused, unreachable, or the
// system's connect time-out). It listens from before the connect starts, so no outcome is missed.
class ConnectOutcome {
 public:
  explicit ConnectOutcome(QTcpSocket* socket) : state_(std::make_shared<State>()) {
    const auto finish = [state = state_](bool connected) {
      if (state->done)
        return;
      state->done = true;
      state->connected = connected;
      if (const auto waiter = std::exchange(state->waiter, {}))
        postToCurrentThread([waiter] { waiter.resume(); });
    };
    QObject::connect(socket, &QAbstractSocket::connected, socket, [finish] { finish(true); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [finish] { finish(false); });
  }

  bool await_ready() const { return state_->done; }
  void await_suspend(std::coroutine_handle<> waiter) { state_->waiter = waiter; }
  bool await_resume() const { return state_->connected; }

 private:
  struct State {
    bool done = false;
    bool connected = false;
    std::coroutine_handle<> waiter;
  };
  std::shared_ptr<State> state_;  // shared: the coroutine machinery copies awaitables
};

}  // namespace

struct TcpTransportService::Connection {
  enum class Stage { handshaking, established, trusted };

  QString id;
  QTcpSocket* socket = nullptr;  // a child of the transport until disposed
  QHostAddress remoteAddress;
  bool outgoing = false;
  Stage stage = Stage::handshaking;
  quint64 establishedAs = 0;   // the order in which connections became established
  bool heldHere = false;       // a person on this device waits for its pairing code or reads it
  bool heldAtPeer = false;     // the same on the peer's side, by the peer's word
  QTimer* deadline = nullptr;  // a child of the socket
  QByteArray buffer;           // received bytes not yet taken as lines
  qsizetype scanned = 0;       // how much of `buffer` holds no newline
  bool skipping = false;       // discarding an oversized frame up to its newline
  std::deque<TcpMessage> waiting;
  std::deque<qsizetype> waitingSizes;  // the line length of each waiting frame
  qsizetype waitingBytes = 0;
  bool handlerRunning = false;
  bool busy = false;  // a frame is with `onMessage` now
  bool closed = false;
};

TcpTransportService::TcpTransportService(TcpTransportOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

TcpTransportService::~TcpTransportService() {
  stop();
}

quint16 TcpTransportService::start() {
  if (server_)
    return server_->serverPort();
  auto* server = new QTcpServer(this);
  for (int port = options_.firstPort; port <= options_.lastPort; ++port) {
    if (server->listen(options_.listenAddress, quint16(port)))
      break;
  }
  if (!server->isListening()) {
    delete server;
    throw std::runtime_error(QStringLiteral("Could not bind TCP server to ports %1-%2")
                                 .arg(options_.firstPort)
                                 .arg(options_.lastPort)
                                 .toStdString());
  }
  server_ = server;
  connect(server_, &QTcpServer::newConnection, this, &TcpTransportService::acceptPending);
  connect(server_, &QTcpServer::acceptError, this,
          [this] { log_.error(QStringLiteral("Server socket error"), server_->errorString()); });
  return server_->serverPort();
}

void TcpTransportService::stop() {
  lifetime_.end();
  const std::vector<ConnectionPtr> connections = std::exchange(connections_, {});
  for (const ConnectionPtr& connection : connections)
    dispose(*connection);
  if (server_) {
    server_->close();
    delete std::exchange(server_, nullptr);
  }
}

bool TcpTransportService::isListening() const {
  return server_ != nullptr;
}

QStringList TcpTransportService::connectionIds() const {
  QStringList ids;
  for (const ConnectionPtr& connection : connections_)
    ids.append(connection->id);
  return ids;
}

void TcpTransportService::acceptPending() {
  while (server_ && server_->hasPendingConnections()) {
    QTcpSocket* socket = server_->nextPendingConnection();
    const QString id = connectionIdOf(*socket);
    const QHostAddress address = socket->peerAddress();
    const auto fromAddress =
        std::count_if(connections_.begin(), connections_.end(),
                      [&](const ConnectionPtr& c) { return !c->outgoing && c->remoteAddress == address; });
    QString refusal;
    if (fromAddress >= options_.maxConnectionsPerAddress) {
      refusal = QStringLiteral("Connection limit for one address reached, rejecting ") + id;
    } else if (qsizetype(connections_.size()) >= options_.maxConnections) {
      const auto untrusted = std::find_if(
          connections_.begin(), connections_.end(),
          [](const ConnectionPtr& c) { return c->stage != Connection::Stage::trusted && !held(*c); });
      if (untrusted == connections_.end()) {
        refusal = QStringLiteral("Connection cap reached, rejecting ") + id;
      } else {
        log_.warning(QStringLiteral("Connection cap reached, closing untrusted ") + (*untrusted)->id +
                     QStringLiteral(" for ") + id);
        connectionEnded(ConnectionPtr(*untrusted));
      }
    }
    if (!refusal.isEmpty()) {
      log_.warning(refusal);
      socket->close();
      socket->deleteLater();
      continue;
    }
    socket->setParent(this);
    registerConnection(id, socket, false);
  }
}

void TcpTransportService::registerConnection(const QString& id, QTcpSocket* socket, bool outgoing) {
  // A second connection to the same address and port replaces the first, which is closed, so that its
  // later end cannot report the new one closed.
  if (const ConnectionPtr older = find(id)) {
    forget(older);
    dispose(*older);
  }
  auto connection = std::make_shared<Connection>();
  connection->id = id;
  connection->socket = socket;
  connection->remoteAddress = socket->peerAddress();
  connection->outgoing = outgoing;
  socket->setReadBufferSize(kReadChunk);

  const std::weak_ptr<Connection> weak = connection;
  connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
    if (const ConnectionPtr c = weak.lock())
      readAvailable(c);
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, weak] {
    if (const ConnectionPtr c = weak.lock())
      connectionEnded(c);
  });
  connect(socket, &QTcpSocket::errorOccurred, this, [this, weak](QAbstractSocket::SocketError error) {
    const ConnectionPtr c = weak.lock();
    // A peer's orderly close also arrives as `disconnected`, which reports it.
    if (!c || c->closed || error == QAbstractSocket::RemoteHostClosedError)
      return;
    log_.warning(QStringLiteral("Connection ") + c->id + QStringLiteral(" error"), c->socket->errorString());
    connectionEnded(c);
  });

  connection->deadline = new QTimer(socket);
  connection->deadline->setSingleShot(true);
  connect(connection->deadline, &QTimer::timeout, this, [this, weak] {
    const ConnectionPtr c = weak.lock();
    if (!c || c->closed || c->stage == Connection::Stage::trusted)
      return;
    log_.warning(
        c->stage == Connection::Stage::handshaking
            ? QStringLiteral("Handshake with ") + c->id + QStringLiteral(" not completed in time, dropping")
            : QStringLiteral("Pairing with ") + c->id + QStringLiteral(" not confirmed in time, dropping"));
    connectionEnded(c);
  });
  connection->deadline->start(options_.handshakeTimeout);

  connections_.push_back(connection);
  if (outgoing && onConnected)
    onConnected(id);
  // Bytes that arrived before the socket was watched.
  QTimer::singleShot(0, this, [this, weak] {
    if (const ConnectionPtr c = weak.lock())
      readAvailable(c);
  });
}

TcpTransportService::ConnectionPtr TcpTransportService::find(const QString& id) const {
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [&](const ConnectionPtr& c) { return c->id == id; });
  return it == connections_.end() ? nullptr : *it;
}

bool TcpTransportService::held(const Connection& connection) {
  return connection.heldHere || connection.heldAtPeer;
}

bool TcpTransportService::paused(const Connection& connection) const {
  // Before trust one frame is looked at only once the one before it has been handled: whether the next
  // may be large depends on what that one did to the connection.
  if (connection.stage != Connection::Stage::trusted)
    return connection.busy || !connection.waiting.empty();
  return qsizetype(connection.waiting.size()) >= options_.maxWaitingFrames ||
         connection.waitingBytes >= options_.maxWaitingBytes;
}

void TcpTransportService::readAvailable(const ConnectionPtr& connection) {
  if (connection->closed)
    return;
  for (;;) {
    extractFrames(connection);
    if (connection->closed || paused(*connection) || connection->socket->bytesAvailable() <= 0)
      break;
    readInto(*connection->socket, connection->buffer);
  }
  if (!connection->closed)
    startHandling(connection);
}

void TcpTransportService::extractFrames(const ConnectionPtr& c) {
  using Stage = Connection::Stage;
  qsizetype from = 0;  // start of the first line not yet taken
  bool keep = true;
  // Either skips a frame over the limit before trust or drops the connection; false when dropped.
  const auto overLimit = [&] {
    if (c->stage == Stage::established) {
      log_.warning(QStringLiteral("Skipping oversized frame from ") + c->id +
                   QStringLiteral(" before trust"));
      return true;
    }
    log_.warning(QStringLiteral("Frame too large from ") + c->id + QStringLiteral(", dropping"));
    connectionEnded(c);
    return false;
  };

  while (keep && !paused(*c)) {
    if (c->skipping) {
      const qsizetype newline = c->buffer.indexOf('\n', from);
      if (newline < 0) {
        from = c->buffer.size();
        break;
      }
      from = newline + 1;
      c->scanned = from;
      c->skipping = false;
      continue;
    }
    const qsizetype newline = c->buffer.indexOf('\n', std::max(from, c->scanned));
    if (newline < 0) {
      c->scanned = c->buffer.size();
      break;
    }
    const QByteArrayView line(c->buffer.constData() + from, newline - from);
    from = newline + 1;
    c->scanned = from;
    if (c->stage != Stage::trusted && line.size() > options_.untrustedFrameLimit) {
      keep = overLimit();
      continue;
    }
    if (!line.isValidUtf8()) {
      log_.warning(QStringLiteral("Failed to decode incoming line"), QStringLiteral("malformed UTF-8"));
      continue;
    }
    QByteArray storage;
    const QByteArrayView text = trimmedLine(line, storage);
    if (text.isEmpty())
      continue;
    try {
      c->waiting.push_back(TcpMessage::fromLine(text));
      c->waitingSizes.push_back(text.size());
      c->waitingBytes += text.size();
    } catch (const std::exception& e) {
      log_.warning(QStringLiteral("Failed to parse message from ") + c->id, shortened(e.what()));
    }
  }
  if (!keep)
    return;
  dropFront(c->buffer, from);
  c->scanned = std::max<qsizetype>(0, c->scanned - from);

  // While reading is paused the buffer may still hold whole lines, and before trust the limit depends on
  // what the frames before them do; the unfinished frame is measured once reading goes on.
  if (paused(*c))
    return;
  const qsizetype limit = c->stage == Stage::trusted ? options_.frameLimit : options_.untrustedFrameLimit;
  if (c->buffer.size() > limit && overLimit()) {
    c->buffer.clear();
    c->scanned = 0;
    c->skipping = true;
  }
}

void TcpTransportService::startHandling(const ConnectionPtr& connection) {
  if (connection->handlerRunning || connection->waiting.empty() || connection->closed)
    return;
  QCoro::Task<void> handling = handleInOrder(connection);
  Q_UNUSED(handling);  // runs on by itself; the connection's flags say when it is done
}

QCoro::Task<void> TcpTransportService::handleInOrder(ConnectionPtr connection) {
  const LifetimeGuard guard = lifetime_.guard();
  connection->handlerRunning = true;
  while (!connection->closed && !connection->waiting.empty()) {
    TcpMessage message = std::move(connection->waiting.front());
    connection->waiting.pop_front();
    connection->waitingBytes -= connection->waitingSizes.front();
    connection->waitingSizes.pop_front();
    if (onMessage) {
      const QString type = message.type;
      connection->busy = true;
      try {
        // A handler that throws before it returns its task fails the frame the same way.
        QCoro::Task<void> handled = onMessage(std::move(message), connection->id);
        co_await handled;
      } catch (...) {
        if (guard) {
          log_.warning(
              QStringLiteral("Failed to handle \"") + type + QStringLiteral("\" from ") + connection->id,
              describeException(std::current_exception()));
        }
      }
      if (!guard)
        co_return;
      connection->busy = false;
    }
    if (connection->closed)
      break;
    // What was held back while this frame was handled.
    for (;;) {
      extractFrames(connection);
      if (connection->closed || paused(*connection) || connection->socket->bytesAvailable() <= 0)
        break;
      readInto(*connection->socket, connection->buffer);
    }
  }
  connection->handlerRunning = false;
}

void TcpTransportService::connectionEnded(const ConnectionPtr& connection) {
  if (std::find(connections_.begin(), connections_.end(), connection) == connections_.end())
    return;
  forget(connection);
  dispose(*connection);
  if (onConnectionClosed)
    onConnectionClosed(connection->id);
}

void TcpTransportService::forget(const ConnectionPtr& connection) {
  std::erase(connections_, connection);
}

void TcpTransportService::dispose(Connection& connection) {
  if (connection.closed)
    return;
  connection.closed = true;
  connection.waiting.clear();
  connection.waitingSizes.clear();
  connection.waitingBytes = 0;
  connection.buffer.clear();
  QTcpSocket* socket = connection.socket;
  connection.deadline->stop();
  // The transport hears nothing more of it; the socket goes once its last bytes are handed over.
  QObject::disconnect(socket, nullptr, this, nullptr);
  socket->disconnectFromHost();
  if (socket->state() == QAbstractSocket::UnconnectedState) {
    socket->deleteLater();
    return;
  }
  connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
  QTimer::singleShot(kCloseGraceMs, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
}

QCoro::Task<std::optional<QString>> TcpTransportService::connectToPeer(QString host, quint16 port) {
  const LifetimeGuard guard = lifetime_.guard();
  auto socket = std::make_unique<QTcpSocket>();
  ConnectOutcome outcome(socket.get());
  // The system's own connect time-out applies.
  socket->connectToHost(host, port);
  const bool connected = co_await outcome;
  if (!guard)
    co_return std::nullopt;
  if (!connected) {
    log_.warning(QStringLiteral("Failed to connect to ") + host + QLatin1Char(':') + QString::number(port),
                 socket->errorString());
    co_return std::nullopt;
  }
  const QString id = connectionIdOf(*socket);
  QTcpSocket* owned = socket.release();
  owned->setParent(this);
  registerConnection(id, owned, true);
  co_return id;
}

void TcpTransportService::sendMessage(const QString& connectionId, const TcpMessage& message) {
  const ConnectionPtr connection = find(connectionId);
  if (!connection) {
    log_.warning(QStringLiteral("sendMessage: no connection ") + connectionId);
    return;
  }
  try {
    const QByteArray line = message.toLine();
    if (connection->socket->write(line) != line.size())
      throw std::runtime_error(connection->socket->errorString().toStdString());
  } catch (...) {
    log_.error(QStringLiteral("Failed to send \"") + message.type + QStringLiteral("\" to ") + connectionId,
               describeException(std::current_exception()));
  }
}

void TcpTransportService::removePeer(const QString& connectionId) {
  if (const ConnectionPtr connection = find(connectionId)) {
    forget(connection);
    dispose(*connection);
  }
}

void TcpTransportService::markEstablished(const QString& connectionId) {
  const ConnectionPtr connection = find(connectionId);
  if (!connection || connection->stage != Connection::Stage::handshaking)
    return;
  connection->stage = Connection::Stage::established;
  connection->establishedAs = ++establishedCount_;
  connection->deadline->start(options_.unpairedLifetime);
  // Whoever reaches the network may finish a handshake: of those no person waits for, only the newest few
  // wait for a person's word. A pairing people started is never undone by them; they make room among
  // themselves.
  for (;;) {
    std::vector<ConnectionPtr> strangers;
    std::copy_if(
        connections_.begin(), connections_.end(), std::back_inserter(strangers),
        [](const ConnectionPtr& c) { return c->stage == Connection::Stage::established && !held(*c); });
    if (qsizetype(strangers.size()) <= std::max(options_.maxUnpaired, 1))
      break;
    const ConnectionPtr oldest = *std::min_element(
        strangers.begin(), strangers.end(),
        [](const ConnectionPtr& a, const ConnectionPtr& b) { return a->establishedAs < b->establishedAs; });
    log_.warning(QStringLiteral("Too many connections wait for pairing, closing ") + oldest->id);
    connectionEnded(oldest);
  }
}

void TcpTransportService::markPairing(const QString& connectionId) {
  if (const ConnectionPtr connection = find(connectionId))
    connection->heldHere = true;
}

bool TcpTransportService::markPairingAtPeer(const QString& connectionId) {
  const ConnectionPtr connection = find(connectionId);
  if (!connection || connection->stage == Connection::Stage::trusted)
    return false;
  if (connection->heldAtPeer)
    return true;
  const auto claims = std::count_if(connections_.begin(), connections_.end(), [](const ConnectionPtr& c) {
    return c->heldAtPeer && c->stage != Connection::Stage::trusted;
  });
  if (claims >= std::max(options_.maxUnpaired, 1)) {
    log_.warning(QStringLiteral("Too many peers say their users wait for a pairing, not holding ") +
                 connectionId);
    return false;
  }
  connection->heldAtPeer = true;
  return true;
}

void TcpTransportService::markTrusted(const QString& connectionId) {
  const ConnectionPtr connection = find(connectionId);
  if (!connection)
    return;
  connection->stage = Connection::Stage::trusted;
  connection->deadline->stop();
}

}  // namespace quelta

#include "moc_tcp_transport_service.cpp"

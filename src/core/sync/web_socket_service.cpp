/*
 * Holds one realtime channel to the server open, watches that it is alive and passes its messages
 * to callbacks. open() fetches a token, creates a socket and waits on a gate that success, failure
 * and timeout all settle; once open, it sends the token and starts the pings. Received texts queue
 * in an inbox that one coroutine empties in order, parsing on the thread pool and handling each
 * result before the next. generation_ tells a suspended attempt that it was given up, and
 * inboxChannel_ tells a pending read that its channel is gone. Lost channels come back through a
 * single reconnect timer, while disconnect() cancels whatever is under way.
 */
#include "core/sync/web_socket_service.h"

#include "core/logging/logger.h"
#include "core/text/json_flat_object.h"
#include "core/text/json_input.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QScopeGuard>
#include <QWebSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quelta {
namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("WebSocketService"));
  return logger;
}

void deleteSocket(QWebSocket* socket) {
  // A socket may be dropped from inside one of its own signals.
  socket->deleteLater();
}

// Cut to whole milliseconds, so 1500 microseconds give 1 ms. The result is negative when the clock
// was set back between the two instants.
std::chrono::milliseconds since(const DateTime& earlier, const DateTime& later) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      Microseconds(later.microsecondsSinceEpoch() - earlier.microsecondsSinceEpoch()));
}

// A member that is absent and one that is not a string give the same nullopt, so callers need no
// type check of their own.
std::optional<QString> textMember(const nlohmann::json& message, const char* key) {
  const auto found = message.find(key);
  if (found == message.end() || !found->is_string())
    return std::nullopt;
  return QString::fromStdString(found->get<std::string>());
}

constexpr std::array<std::string_view, 6> kKnownTypes{"auth_success", "auth_error", "sync_required",
                                                      "data_update",  "pong",       "error"};

}  // namespace

// Gives one of three results: a message to handle, nullopt for a notice to pass over silently, or
// an error text for the log. It touches no state of the service, which lets readInbox() run it on
// a pool thread.
RealtimeRead readRealtimeMessage(std::string_view utf8) {
  // Most messages are read without a tree: the type first, and a notice of no known type goes unbuilt.
  FlatJsonObject flat;
  if (flat.read(utf8)) {
    const FlatJsonValue* type = flat.find("type");
    // A missing or non-text type becomes the empty name, which is not in the list, so such a
    // message is passed over instead of reported.
    const std::string_view name =
        type && type->kind() == FlatJsonValue::Kind::string ? type->text() : std::string_view();
    if (std::find(kKnownTypes.begin(), kKnownTypes.end(), name) == kKnownTypes.end())
      return std::nullopt;
    // An update needs its "data" object, which the small message built here does not carry, so it
    // goes on to the full parse below.
    if (name != "data_update") {
      nlohmann::json message = {{"type", std::string(name)}};
      for (const char* key : {"deviceId", "message", "workspaceId"}) {
        const FlatJsonValue* value = flat.find(key);
        if (value && value->kind() == FlatJsonValue::Kind::string)
          message[key] = std::string(value->text());
      }
      return message;
    }
  }
  // "data_update", and what the flat reader does not take (deep nesting, escaped or repeated keys, text
  // that is not JSON): the whole message, within what its size may build.
  JsonInputLimits limits;
  limits.maxBuiltBytes = jsonBuildBudget(utf8.size());
  auto parsed = parseJsonInput<nlohmann::json>(utf8, limits);
  if (!parsed && parsed.error().kind == JsonInputError::Kind::tooLarge)
    return std::unexpected("The message is too large to read: " + parsed.error().message);
  if (!parsed)
    return std::unexpected("The message is not JSON: " + parsed.error().message);
  if (!parsed->is_object())
    return std::unexpected(std::string("The message is not a JSON object"));
  const auto type = parsed->find("type");
  // The type is tested again because a message the flat reader refused arrives here without having
  // been checked.
  if (type == parsed->end() || !type->is_string() ||
      std::find(kKnownTypes.begin(), kKnownTypes.end(), type->get_ref<const std::string&>()) ==
          kKnownTypes.end())
    return std::nullopt;
  // Only what the channel reads goes on; the rest of the message is freed here, where it was read.
  nlohmann::json message = nlohmann::json::object();
  for (const char* key : {"type", "deviceId", "message", "workspaceId", "data"}) {
    if (const auto found = parsed->find(key); found != parsed->end())
      message[key] = std::move(*found);
  }
  return message;
}

// Doubles the wait with each attempt up to a ceiling. With a base of 1 s and a largest exponent of
// 5, attempt 1 waits 1 s, attempt 4 waits 8 s, and attempt 6 and later wait 32 s. An attempt of 0
// counts as the first. The largest exponent must not be negative, as std::clamp needs ordered
// bounds.
std::chrono::milliseconds reconnectDelay(int attempt, const WebSocketTimings& timings) {
  const int exponent = std::clamp(attempt - 1, 0, timings.reconnectMaxExponent);
  return timings.reconnectBase * (qint64{1} << exponent);
}

WebSocketService::WebSocketService(std::shared_ptr<AuthService> auth, QUrl endpoint, WebSocketTimings timings,
                                   std::shared_ptr<const Clock> clock, WebSocketInboxLimits inboxLimits)
    : auth_(std::move(auth)),
      endpoint_(std::move(endpoint)),
      timings_(timings),
      clock_(std::move(clock)),
      inboxLimits_(std::move(inboxLimits)),
      socket_(nullptr, &deleteSocket),
      lastMessageAt_(clock_->now()),
      lastTickAt_(lastMessageAt_) {
  openTimer_.setSingleShot(true);
  reconnectTimer_.setSingleShot(true);
  livenessTimer_.setSingleShot(true);
  // A timeout only wakes the waiting open(), which then finds the socket unconnected and treats it
  // as a failure.
  QObject::connect(&openTimer_, &QTimer::timeout, &context_, [this] { settleGate(); });
  QObject::connect(&reconnectTimer_, &QTimer::timeout, &context_, [this] {
    if (!connected_) {
      // The task runs on after its handle is gone, and open() handles its own connection errors,
      // so nobody has to await it.
      auto attempt = connect();
    }
  });
  QObject::connect(&pingTimer_, &QTimer::timeout, &context_, [this] { onPingTick(); });
  QObject::connect(&livenessTimer_, &QTimer::timeout, &context_, [this] {
    // Any message received since the ping proves the channel alive, not just a pong.
    if (connected_ && messagesSeen_ == messagesAtPing_) {
      log().warning(QStringLiteral("No pong within 15s — connection is dead, reconnecting"));
      restart();
    }
  });
}

WebSocketService::~WebSocketService() {
  // Ends the guards first: a connect waiting for the channel resumes inside disconnect() and must not
  // touch this service again.
  lifetime_.end();
  disconnect();
}

std::optional<std::chrono::milliseconds> WebSocketService::pendingReconnect() const {
  if (!reconnectTimer_.isActive())
    return std::nullopt;
  // This is the full wait the timer was started with, not what is left of it.
  return reconnectTimer_.intervalAsDuration();
}

QCoro::Task<void> WebSocketService::connect() {
  return open(true);
}

QCoro::Task<void> WebSocketService::open(bool mayRenew) {
  if (connected_ || connecting_) {
    log().warning(QStringLiteral("Already connected or connecting"));
    co_return;
  }
  connecting_ = true;
  renewalAllowed_ = mayRenew;
  const quint64 attempt = ++generation_;
  const LifetimeGuard guard = lifetime_.guard();
  // True once the service is gone, or once disconnect() or a newer open() has raised generation_.
  // It is asked after each co_await, before members are touched; the guard comes first because
  // generation_ itself belongs to the service.
  const auto givenUp = [&] { return !guard || attempt != generation_; };

  std::optional<QString> token;
  try {
    auto reading = auth_->getAccessToken();
    token = co_await reading;
  } catch (...) {
    // A given-up attempt leaves connecting_ alone, since the flag may by now belong to a newer
    // attempt.
    if (givenUp())
      co_return;
    log().error(QStringLiteral("WebSocket connection error"), describeException(std::current_exception()));
    connecting_ = false;
    scheduleReconnect();
    co_return;
  }
  if (givenUp())
    co_return;
  // Without a token no retry is scheduled here, unlike after an exception: waiting alone would not
  // sign anybody in.
  if (!token) {
    log().warning(QStringLiteral("No access token, cannot connect to WebSocket"));
    connecting_ = false;
    co_return;
  }

  try {
    auto deviceReading = auth_->getDeviceId();
    QString deviceId = co_await deviceReading;
    if (givenUp())
      co_return;
    deviceId_ = std::move(deviceId);

    // A socket that failed after opening stays in socket_ until this point; dropping it also
    // empties its inbox.
    dropSocket();
    socket_.reset(new QWebSocket());
    QWebSocket* socket = socket_.get();
    // Refused by its frame header, or once the frames of one message pass it, before it is gathered.
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxMessageBytes));
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxMessageBytes));
    auto gate = std::make_shared<ChannelGate>();
    // Set before the socket opens, so that a signal raised during open() finds a gate to settle.
    // The local pointer is still needed afterwards, because settleGate() empties the member.
    gate_ = gate;
    QObject::connect(socket, &QWebSocket::connected, &context_, [this, socket] {
      if (socket_.get() == socket)
        settleGate();
    });
    const auto failedWhileOpening = [this, socket] {
      // Once the channel is open, connecting_ is false and failures are left to the handlers that
      // listen() installs.
      if (socket_.get() == socket && connecting_)
        settleGate();
    };
    QObject::connect(socket, &QWebSocket::disconnected, &context_, failedWhileOpening);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &context_,
                     failedWhileOpening);
    openTimer_.start(timings_.openTimeout);
    socket->open(endpoint_);
    // A gate already settled would not signal again, so waiting on it now could hang.
    if (!gate->isSettled()) {
      auto opened = qCoro(gate.get(), &ChannelGate::settled);
      co_await opened;
    }
    if (givenUp())
      co_return;
    // Stopped only after the check above, because a newer attempt may be using the same timer.
    openTimer_.stop();
    if (socket_.get() != socket)
      throw std::runtime_error("The channel was replaced while it opened");
    // The gate carries no result: it settles alike on success, error and timeout, and the socket's
    // state tells which it was.
    if (socket->state() != QAbstractSocket::ConnectedState)
      throw std::runtime_error(socket->errorString().isEmpty()
                                   ? std::string("The channel did not open in time")
                                   : socket->errorString().toStdString());

    // The handlers go on before the token is sent, so the server's answer cannot be missed.
    // connected_ must be true before send(), which otherwise returns without sending.
    listen(socket);
    connected_ = true;
    connecting_ = false;
    // The next loss of the channel starts again from the shortest wait.
    attempts_ = 0;
    lastMessageAt_ = clock_->now();
    send({{"type", "auth"}, {"token", token->toStdString()}});
    // Restarted with the ping timer; otherwise the time spent offline would look like a wake gap
    // at the first tick and restart the new channel.
    lastTickAt_ = clock_->now();
    pingTimer_.start(timings_.pingInterval);
    if (onConnected_)
      onConnected_();
  } catch (...) {
    if (givenUp())
      co_return;
    log().error(QStringLiteral("WebSocket connection error"), describeException(std::current_exception()));
    openTimer_.stop();
    dropSocket();
    connecting_ = false;
    scheduleReconnect();
  }
}

// Each handler compares its own socket with the current one, so a late signal from a replaced
// socket changes nothing.
void WebSocketService::listen(QWebSocket* socket) {
  QObject::connect(socket, &QWebSocket::textMessageReceived, &context_, [this, socket](const QString& text) {
    if (socket_.get() == socket)
      receive(text);
  });
  QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &context_,
                   [this, socket](QAbstractSocket::SocketError) {
                     if (socket_.get() != socket)
                       return;
                     log().error(QStringLiteral("WebSocket error"), socket->errorString());
                     connected_ = false;
                     scheduleReconnect();
                   });
  QObject::connect(socket, &QWebSocket::disconnected, &context_, [this, socket] {
    if (socket_.get() != socket)
      return;
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
      log().error(QStringLiteral("WebSocket message dropped: larger than %1 bytes; reconnecting")
                      .arg(kMaxMessageBytes));
    }
    connected_ = false;
    scheduleReconnect();
  });
}

void WebSocketService::dropSocket() {
  if (!socket_)
    return;
  QWebSocket* socket = socket_.get();
  // Cut off before abort(), whose disconnected signal would otherwise reach the handlers and
  // schedule a reconnect for a channel dropped on purpose.
  QObject::disconnect(socket, nullptr, &context_, nullptr);
  socket->abort();
  socket_.reset();
  inbox_.clear();
  inboxBytes_ = 0;
  // Marks the message now being read on the pool as belonging to an old channel; clearing the
  // inbox cannot reach it, as it has already left the queue.
  ++inboxChannel_;
}

void WebSocketService::settleGate() {
  // The local keeps the gate alive while the attempt it wakes runs and ends.
  if (const std::shared_ptr<ChannelGate> gate = std::exchange(gate_, nullptr))
    gate->settle();
}

void WebSocketService::disconnect() {
  // Raised first, so that an attempt suspended anywhere in open() sees on waking that it was given
  // up.
  ++generation_;
  openTimer_.stop();
  pingTimer_.stop();
  livenessTimer_.stop();
  reconnectTimer_.stop();
  dropSocket();
  connected_ = false;
  connecting_ = false;
  // Last, because the waiting attempt may resume inside this call and should find the timers,
  // socket and flags already reset.
  settleGate();
}

void WebSocketService::scheduleReconnect() {
  // One failure can raise both the error and the disconnected signal. The second finds the timer
  // running, so attempts_ grows once and the wait is not started over.
  if (reconnectTimer_.isActive())
    return;
  ++attempts_;
  reconnectTimer_.start(reconnectDelay(attempts_, timings_));
}

// Connects at once, without the reconnect wait. disconnect() has to come first, since open() turns
// away while connected_ or connecting_ is set.
void WebSocketService::restart() {
  disconnect();
  auto attempt = connect();
}

QCoro::Task<void> WebSocketService::ensureConnected() {
  if (connected_ || connecting_)
    co_return;
  // The attempt made here takes the place of the scheduled one.
  reconnectTimer_.stop();
  auto attempt = connect();
  co_await attempt;
}

// On an open channel this returns as soon as the ping is sent; a dead one is found later, when the
// liveness timer runs out. Otherwise it waits for the connection attempt to end, which may have
// failed.
QCoro::Task<void> WebSocketService::ensureAlive() {
  if (connected_) {
    sendPing();
    co_return;
  }
  auto connecting = ensureConnected();
  co_await connecting;
}

QCoro::Task<void> WebSocketService::reconnectNow() {
  // An attempt in progress is left to finish instead of being thrown away and begun anew.
  if (connecting_)
    co_return;
  disconnect();
  auto attempt = connect();
  co_await attempt;
}

void WebSocketService::onPingTick() {
  const DateTime now = clock_->now();
  const auto gap = since(lastTickAt_, now);
  lastTickAt_ = now;
  // Ticks much further apart than the ping interval mean the timers stood still, as when a device
  // sleeps. The channel is then replaced at once instead of being tested with a ping. A clock set
  // back gives a negative gap, which does not count.
  if (gap > timings_.wakeGap) {
    restart();
    return;
  }
  if (connected_)
    sendPing();
}

void WebSocketService::sendPing() {
  // Noted before the ping goes out. If 41 messages were seen by now and the count is still 41 when
  // the timer ends, the channel is restarted; at 42 it stays. A further ping starts the wait
  // afresh.
  messagesAtPing_ = messagesSeen_;
  send({{"type", "ping"}});
  livenessTimer_.start(timings_.livenessWait);
}

// Failures are logged and not passed on, including the exception dump() throws for text that is
// not valid UTF-8. Without an open channel the message is dropped, not kept for later.
void WebSocketService::send(const nlohmann::json& message) {
  if (!socket_ || !connected_)
    return;
  try {
    const qint64 sent = socket_->sendTextMessage(QString::fromStdString(message.dump()));
    if (sent < 0)
      throw std::runtime_error(socket_->errorString().toStdString());
  } catch (...) {
    log().error(QStringLiteral("Error sending WebSocket message"),
                describeException(std::current_exception()));
  }
}

void WebSocketService::receive(const QString& text) {
  // Counted before the inbox limits apply, so even a message that is then dropped shows that the
  // channel is alive.
  ++messagesSeen_;
  lastMessageAt_ = clock_->now();
  QByteArray bytes = text.toUtf8();
  // Only waiting messages count, not the one being read. With a limit of 3 messages, the fourth to
  // wait trips it, while bytes may reach their limit exactly.
  if (inbox_.size() >= inboxLimits_.maxMessages || inboxBytes_ + bytes.size() > inboxLimits_.maxBytes) {
    log().error(QStringLiteral("WebSocket inbox full: %1 messages unread; dropping them and reconnecting")
                    .arg(inbox_.size()));
    // Dropped like a message past its bound: the channel goes with its unread messages (a read in flight
    // is not handled) and reconnects after the usual wait, which paces a server that keeps flooding.
    dropSocket();
    connected_ = false;
    scheduleReconnect();
    return;
  }
  inboxBytes_ += bytes.size();
  inbox_.enqueue(std::move(bytes));
  // A single reader at a time keeps the messages in order; one already running finds the new
  // message in its loop.
  if (!readingInbox_) {
    auto reading = readInbox();
  }
}

QCoro::Task<void> WebSocketService::readInbox() {
  const LifetimeGuard guard = lifetime_.guard();
  readingInbox_ = true;
  // Whatever ends the reading, the next message starts it again; once the service is gone there is
  // nothing to reset.
  const auto stopReading = qScopeGuard([this, &guard] {
    if (guard)
      readingInbox_ = false;
  });
  while (!inbox_.isEmpty()) {
    // Remembered before the wait, so the result can be matched with the channel the message came
    // from.
    const quint64 channel = inboxChannel_;
    QByteArray bytes = inbox_.dequeue();
    // Must precede the move into the pool job below, after which the size would no longer be that
    // of the message.
    inboxBytes_ -= bytes.size();
    std::shared_ptr<RealtimeRead> read;
    try {
      // Read on the pool, where what the reader does not hand back is also freed; in arrival order.
      QFuture<std::shared_ptr<RealtimeRead>> reading =
          QtConcurrent::run([bytes = std::move(bytes), reader = inboxLimits_.read] {
            return std::make_shared<RealtimeRead>(
                reader(std::string_view(bytes.constData(), size_t(bytes.size()))));
          });
      read = co_await reading;
    } catch (...) {
      if (!guard)
        co_return;
      log().error(QStringLiteral("Error handling WebSocket message"),
                  describeException(std::current_exception()));
      continue;
    }
    if (!guard)
      co_return;
    // The channel was dropped during the read. The loop goes on instead of ending, because the
    // inbox may already hold messages of the next channel.
    if (channel != inboxChannel_)
      continue;
    if (!*read) {
      log().error(QStringLiteral("Error handling WebSocket message"), QString::fromStdString(read->error()));
      continue;
    }
    if (!read->value())
      continue;
    try {
      handle(std::move(*read->value()));
    } catch (...) {
      log().error(QStringLiteral("Error handling WebSocket message"),
                  describeException(std::current_exception()));
    }
    // A callback run by handle() may have destroyed the service, so the guard is asked before the
    // loop looks at the inbox again.
    if (!guard)
      co_return;
  }
}

// A message without a device id counts as coming from another device and is therefore acted on.
bool WebSocketService::isOwnDevice(const nlohmann::json& message) const {
  const auto deviceId = textMember(message, "deviceId");
  return deviceId && *deviceId == deviceId_;
}

void WebSocketService::handle(nlohmann::json message) {
  const QString type = textMember(message, "type").value_or(QString());
  if (type == QLatin1String("auth_success")) {
    // An accepted token allows one renewal again, for a refusal later on.
    renewalAllowed_ = true;
  } else if (type == QLatin1String("auth_error")) {
    log().error(QStringLiteral("WebSocket authentication failed"), textMember(message, "message"));
    // Closing here first keeps the server's own close from scheduling a reconnect with the refused
    // token.
    disconnect();
    // A token that expired while the device slept should not end realtime updates: renew it once and
    // try again; a second refusal stops the channel.
    if (std::exchange(renewalAllowed_, false)) {
      auto renewing = renewAndReconnect();
    }
  } else if (type == QLatin1String("sync_required")) {
    if (!isOwnDevice(message) && onSyncRequired_)
      onSyncRequired_();
  } else if (type == QLatin1String("data_update")) {
    const auto data = message.find("data");
    if (!isOwnDevice(message) && data != message.end() && data->is_object() && onDataUpdate_)
      onDataUpdate_(std::move(*data), textMember(message, "workspaceId"));
  } else if (type == QLatin1String("error")) {
    log().error(QStringLiteral("WebSocket error"), textMember(message, "message"));
  }
}

// Fetches a fresh token and tries the channel once more. If the renewal throws or gives no token,
// the channel stays closed and no reconnect is scheduled here.
QCoro::Task<void> WebSocketService::renewAndReconnect() {
  const LifetimeGuard guard = lifetime_.guard();
  std::optional<QString> token;
  try {
    auto renewal = auth_->refreshAccessToken();
    token = co_await renewal;
  } catch (...) {
    if (!guard)
      co_return;
    log().warning(QStringLiteral("Token renewal after a refused WebSocket authentication failed"),
                  describeException(std::current_exception()));
    co_return;
  }
  if (!guard)
    co_return;
  if (!token) {
    log().warning(QStringLiteral("Token renewal after a refused WebSocket authentication failed"));
    co_return;
  }
  // Passing false forbids another renewal until the server accepts a token, which prevents a loop
  // of refusals and renewals. If another attempt began during the renewal, open() returns without
  // disturbing it.
  auto attempt = open(false);
  co_await attempt;
}

}  // namespace quelta

#include "moc_web_socket_service.cpp"

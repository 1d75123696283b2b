#pragma once

#include "core/api/auth_service.h"
#include "core/async/lifetime.h"
#include "core/time/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QQueue>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QWebSocket;

namespace quelta {

// Every wait of the channel. The defaults are the service's; tests shrink them to milliseconds.
struct WebSocketTimings {
  std::chrono::milliseconds openTimeout{10'000};
  std::chrono::milliseconds pingInterval{30'000};
  // A ping tick later than this after the previous one means the device slept in between.
  std::chrono::milliseconds wakeGap{90'000};
  std::chrono::milliseconds livenessWait{15'000};
  // The wait before reconnect attempt k (from 1) is reconnectBase x 2^(k-1), the exponent clamped to
  // 0..reconnectMaxExponent.
  std::chrono::milliseconds reconnectBase{2'000};
  int reconnectMaxExponent = 7;
};

std::chrono::milliseconds reconnectDelay(int attempt, const WebSocketTimings& timings);

// What the channel acts on in one incoming message, read on any thread: its "type" and the text members
// of that type, and for "data_update" its "data" too. A message of a type the channel does not act on is
// none, and nothing of it is built; "data_update" is built under the build budget of its size. The error
// says why a message could not be read.
using RealtimeRead = std::expected<std::optional<nlohmann::json>, std::string>;
RealtimeRead readRealtimeMessage(std::string_view utf8);

// How much of the open channel may wait unread. Notices are small and read faster than a server sends
// them; a channel that runs past this is flooding, and what it queued is dropped with the channel (the
// reconnect's sync pulls what was missed).
struct WebSocketInboxLimits {
  qsizetype maxMessages = 512;
  qint64 maxBytes = 8 * 1024 * 1024;
  // Reads one message on the thread pool; tests put a failing reader here.
  std::function<RealtimeRead(std::string_view)> read = readRealtimeMessage;
};

// Opens the gate of one connect attempt once the channel is open, has failed, timed out or was given up.
class ChannelGate final : public QObject {
  Q_OBJECT
 public:
  bool isSettled() const { return settled_; }
  void settle() {
    if (settled_)
      return;
    settled_ = true;
    Q_EMIT settled();
  }
 Q_SIGNALS:
  void settled();

 private:
  bool settled_ = false;
};

// The realtime channel to the cloud service while an account is signed in. The server tells this device
// through it that other devices changed data ("sync_required") or pushes the changed data itself
// ("data_update"). The channel proves its liveness with pings, notices a wake from sleep by a late ping
// tick, and reconnects with exponential back-off.
//
// The access token travels only in the first message, never in the address, and is never logged.
class WebSocketService {
 public:
  // The data is handed over, not copied.
  using DataUpdate = std::function<void(nlohmann::json data, std::optional<QString> workspaceId)>;

  // The largest message the channel takes. A notice names a change or carries the rows of one push; a
  // larger message is refused by the socket as it arrives (the channel closes with "too much data" and
  // reconnects, and the reconnect's sync pulls whatever the message held).
  static constexpr qint64 kMaxMessageBytes = 1024 * 1024;

  WebSocketService(std::shared_ptr<AuthService> auth, QUrl endpoint, WebSocketTimings timings = {},
                   std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>(),
                   WebSocketInboxLimits inboxLimits = {});
  ~WebSocketService();
  WebSocketService(const WebSocketService&) = delete;
  WebSocketService& operator=(const WebSocketService&) = delete;

  void setOnConnected(std::function<void()> callback) { onConnected_ = std::move(callback); }
  void setOnSyncRequired(std::function<void()> callback) { onSyncRequired_ = std::move(callback); }
  void setOnDataUpdate(DataUpdate callback) { onDataUpdate_ = std::move(callback); }

  // Never raises: failures are logged and become a scheduled reconnect (or a stop for a refused token).
  QCoro::Task<void> connect();
  void disconnect();
  QCoro::Task<void> ensureConnected();
  QCoro::Task<void> ensureAlive();
  QCoro::Task<void> reconnectNow();

  bool isConnected() const { return connected_; }
  bool isConnecting() const { return connecting_; }
  int reconnectAttempts() const { return attempts_; }
  // The wait of the scheduled reconnect; none when none is scheduled.
  std::optional<std::chrono::milliseconds> pendingReconnect() const;

 private:
  // mayRenew: a refused token may be renewed once in this attempt (not in the one after a renewal).
  QCoro::Task<void> open(bool mayRenew);
  void listen(QWebSocket* socket);
  void dropSocket();
  void settleGate();
  void scheduleReconnect();
  void restart();
  void onPingTick();
  void sendPing();
  void send(const nlohmann::json& message);
  void receive(const QString& text);
  QCoro::Task<void> readInbox();
  void handle(nlohmann::json message);
  bool isOwnDevice(const nlohmann::json& message) const;
  QCoro::Task<void> renewAndReconnect();

  std::shared_ptr<AuthService> auth_;
  QUrl endpoint_;
  WebSocketTimings timings_;
  std::shared_ptr<const Clock> clock_;
  WebSocketInboxLimits inboxLimits_;

  QObject context_;  // receiver of every connection, so none outlives the service
  std::unique_ptr<QWebSocket, void (*)(QWebSocket*)> socket_;
  std::shared_ptr<ChannelGate> gate_;
  QTimer openTimer_;
  QTimer reconnectTimer_;
  QTimer pingTimer_;
  QTimer livenessTimer_;

  bool connected_ = false;
  bool connecting_ = false;
  int attempts_ = 0;
  // Counts connect attempts; an attempt that finds a newer number after an await was given up.
  quint64 generation_ = 0;
  DateTime lastMessageAt_;
  DateTime lastTickAt_;
  quint64 messagesSeen_ = 0;
  quint64 messagesAtPing_ = 0;
  QString deviceId_;
  // A refused token is renewed once per connect; set again by the next "auth_success".
  bool renewalAllowed_ = true;
  // Messages of the open channel not yet read, in arrival order; read one at a time off this thread. A
  // dropped channel drops them, and a message being read when its channel goes is not handled.
  QQueue<QByteArray> inbox_;
  qint64 inboxBytes_ = 0;
  quint64 inboxChannel_ = 0;
  bool readingInbox_ = false;

  std::function<void()> onConnected_;
  std::function<void()> onSyncRequired_;
  DataUpdate onDataUpdate_;
  Lifetime lifetime_;
};

}  // namespace quelta

#pragma once

#include <QString>
#include <QUrl>

namespace quelta {

// Where the cloud service lives: "https://host[:port]" (secure WebSocket on the same host). Plain
// "http://" is accepted only for a loopback host (127.0.0.0/8, ::1, localhost), which is where the local
// test server runs. An origin that is empty or refused leaves the device without a cloud: the clients
// built on it send nothing and fail every call with `problem()`.
class CloudOrigin {
 public:
  static CloudOrigin parse(const QString& text);
  // The build setting, or the environment variable QUELTA_CLOUD_ORIGIN when it is set (even to "").
  static CloudOrigin configured();

  bool isAvailable() const { return origin_.isValid(); }
  // Why no cloud can be reached; empty when it can.
  const QString& problem() const { return problem_; }
  // The origin followed by "/api/v1"; invalid when unavailable.
  QUrl restBase() const;
  // "wss://host[:port]/ws" ("ws://" beside a loopback "http://"); invalid when unavailable.
  QUrl webSocketUrl() const;

 private:
  QUrl origin_;
  QString problem_;
};

}  // namespace quelta

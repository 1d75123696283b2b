#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <optional>

namespace quelta::test {

// The local cloud service (tools/cloud-server) as a process of its own on 127.0.0.1, with its control
// API: faults for the next requests of a path, token expiry, and what it saw of each request.
// Paths given here are full request paths ("/api/v1/auth/profile"); api() builds them.
class CloudTestServer {
 public:
  struct Seen {
    QString method;
    QString path;
    QByteArray authorization;
    QByteArray deviceId;
  };

  explicit CloudTestServer(const QStringList& arguments = {}) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(QUELTA_CLOUD_SERVER), arguments);
    if (!process_.waitForStarted(10000))
      qFatal("the cloud test server did not start");
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(20000))
        qFatal("the cloud test server did not tell its port");
    }
    port_ = process_.readLine().trimmed().toUShort();
    if (port_ == 0)
      qFatal("the cloud test server told no port");
  }
  ~CloudTestServer() { stop(); }
  CloudTestServer(const CloudTestServer&) = delete;
  CloudTestServer& operator=(const CloudTestServer&) = delete;

  static QString api(const QString& path) { return QStringLiteral("/api/v1") + path; }

  quint16 port() const { return port_; }
  QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  void answer(const QString& path, int status, int count = 1,
              std::optional<nlohmann::json> body = std::nullopt) {
    nlohmann::json request{{"path", path.toStdString()}, {"status", status}, {"count", count}};
    if (body)
      request["body"] = *body;
    control("POST", "/__control/answer", request);
  }
  void delay(const QString& path, int ms, int count = 1) {
    control("POST", "/__control/delay", {{"path", path.toStdString()}, {"ms", ms}, {"count", count}});
  }
  // The route runs at once but its answer leaves `ms` later, so the client acts on a stale view.
  void hold(const QString& path, int ms, int count = 1) {
    control("POST", "/__control/hold", {{"path", path.toStdString()}, {"ms", ms}, {"count", count}});
  }
  void drop(const QString& path, int count = 1) {
    control("POST", "/__control/drop", {{"path", path.toStdString()}, {"count", count}});
  }
  // The route does its work but the connection closes before the answer: the client never hears of it.
  void lose(const QString& path, int count = 1) {
    control("POST", "/__control/lose", {{"path", path.toStdString()}, {"count", count}});
  }
  void expireAccessTokens() { control("POST", "/__control/expire-access-tokens", nlohmann::json::object()); }
  void reset() { control("POST", "/__control/reset", nlohmann::json::object()); }

  QList<Seen> requests() {
    QList<Seen> seen;
    const nlohmann::json answer = control("GET", "/__control/requests", nullptr);
    for (const auto& r : answer["requests"]) {
      seen.append({QString::fromStdString(r["method"].get<std::string>()),
                   QString::fromStdString(r["path"].get<std::string>()),
                   QByteArray::fromStdString(r["authorization"].get<std::string>()),
                   QByteArray::fromStdString(r["deviceId"].get<std::string>())});
    }
    return seen;
  }
  int count(const QString& method, const QString& path) {
    int n = 0;
    for (const Seen& seen : requests())
      n += seen.method == method && seen.path == path ? 1 : 0;
    return n;
  }

  // A string member of an answer, for comparisons.
  static QString text(const nlohmann::json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
  }

  // Ends the process; its port then refuses connections.
  void stop() {
    if (process_.state() == QProcess::NotRunning)
      return;
    process_.closeWriteChannel();  // the server ends when its input closes
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

 private:
  // A blocking call of the control API; the event loop keeps running meanwhile.
  nlohmann::json control(const QByteArray& method, const char* path, const nlohmann::json& body) {
    QNetworkRequest request(QUrl(origin() + QLatin1String(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = manager_.sendCustomRequest(
        request, method, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
      loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    if (status != 200)
      qFatal("control call %s answered %d: %s", path, status, answer.constData());
    return nlohmann::json::parse(answer.toStdString());
  }

  QProcess process_;
  QNetworkAccessManager manager_;
  quint16 port_ = 0;
};

}  // namespace quelta::test

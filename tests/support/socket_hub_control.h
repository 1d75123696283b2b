#pragma once

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

namespace quelta::test {

// The control API of the local cloud service's realtime channel ("/__control/ws/"): pushes notices to
// every authenticated socket, stops answering pings, closes sockets and tells what the channel saw.
class SocketHubControl {
 public:
  struct State {
    int open = 0;
    int authenticated = 0;
    int auths = 0;
    int pings = 0;
  };

  explicit SocketHubControl(QString origin) : origin_(std::move(origin)) {}

  // `count` copies go out in one burst, faster than a client reads them.
  void push(const nlohmann::json& message, int count = 1) {
    call("POST", "/push", {{"message", message}, {"count", count}});
  }
  // A message of about `bytes` made by the service, {"type", "data": {"tags": [{},{},…]}}, text or binary.
  void pushFiller(qint64 bytes, const std::string& type = "data_update", bool binary = false) {
    call("POST", "/push-filler", {{"bytes", bytes}, {"type", type}, {"binary", binary}});
  }
  void silence(bool on) { call("POST", "/silence", {{"on", on}}); }
  void refuse(int count) { call("POST", "/refuse", {{"count", count}}); }
  void closeAll() { call("POST", "/close", nlohmann::json::object()); }
  void reset() { call("POST", "/reset", nlohmann::json::object()); }
  State state() {
    const nlohmann::json s = call("GET", "/state", nullptr);
    return {s["open"].get<int>(), s["authenticated"].get<int>(), s["auths"].get<int>(),
            s["pings"].get<int>()};
  }

 private:
  nlohmann::json call(const QByteArray& method, const char* path, const nlohmann::json& body) {
    QNetworkRequest request(QUrl(origin_ + QStringLiteral("/__control/ws") + QLatin1String(path)));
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
      qFatal("socket control call %s answered %d: %s", path, status, answer.constData());
    return nlohmann::json::parse(answer.toStdString());
  }

  QString origin_;
  QNetworkAccessManager manager_;
};

}  // namespace quelta::test

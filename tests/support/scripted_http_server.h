#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <memory>

namespace quelta::test {

// An HTTP server on loopback that answers every request with one scripted answer: for answers the local
// cloud service never gives, such as bodies nested without end or bodies that trickle in a few bytes at a
// time. The answer's head goes at once; its body in pieces of `bytesPerTick` every `tick` (all at once
// when `bytesPerTick` is 0). Each request is read whole (its head and Content-Length bytes) first.
class ScriptedHttpServer {
 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    qsizetype bytesPerTick = 0;
    std::chrono::milliseconds tick{0};
  };

  ScriptedHttpServer() {
    if (!server_->listen(QHostAddress(QHostAddress::LocalHost), 0))
      qFatal("the scripted HTTP server could not listen");
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
      while (QTcpSocket* socket = server_->nextPendingConnection())
        serve(socket);
    });
  }

  void answer(Answer next) { answer_ = std::move(next); }
  QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort()); }
  QString url(const QString& path) const { return origin() + path; }
  int requests() const { return requests_; }

 private:
  void serve(QTcpSocket* socket) {
    struct Request {
      QByteArray bytes;
      bool complete = false;
    };
    auto request = std::make_shared<Request>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      const QByteArray bytes = socket->readAll();
      if (request->complete)
        return;
      request->bytes.append(bytes);
      const qsizetype headEnd = request->bytes.indexOf("\r\n\r\n");
      if (headEnd < 0)
        return;
      qsizetype length = 0;
      for (const QByteArray& line : request->bytes.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
          length = line.mid(15).trimmed().toLongLong();
      }
      if (request->bytes.size() < headEnd + 4 + length)
        return;
      request->complete = true;
      ++requests_;
      respond(socket);
    });
  }

  void respond(QTcpSocket* socket) {
    const Answer a = answer_;
    socket->write(QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(a.status) +
                  QByteArrayLiteral(" Scripted\r\nContent-Type: application/json\r\nContent-Length: ") +
                  QByteArray::number(a.body.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n"));
    if (a.bytesPerTick <= 0) {
      socket->write(a.body);
      socket->disconnectFromHost();
      return;
    }
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, a] {
      socket->write(a.body.mid(*sent, a.bytesPerTick));
      *sent += a.bytesPerTick;
      if (*sent >= a.body.size()) {
        timer->stop();
        socket->disconnectFromHost();
      }
    });
    timer->start(a.tick);
  }

  std::unique_ptr<QTcpServer> server_ = std::make_unique<QTcpServer>();
  Answer answer_;
  int requests_ = 0;
};

}  // namespace quelta::test

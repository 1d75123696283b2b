#pragma once

#include "features/auth/presentation/auth_view_model.h"
#include "features/auth/presentation/welcome_view_model.h"

#include "core/api/api_client.h"
#include "core/storage/in_memory_key_value_store.h"

#include "support/cloud_test_server.h"
#include "support/wait.h"

#include <QCoroTimer>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlEngine>

#include <chrono>
#include <memory>

namespace quelta::test {

// What the sign-in and welcome pages are made with in tests: view models over an AuthService that talks
// to the local cloud service, a welcome flag that counts its stores, and probes of the server.
class AuthTestBackend : public QObject {
  Q_OBJECT
  Q_PROPERTY(int marks READ marks NOTIFY marksChanged)

 public:
  static inline const QString kEmail = QStringLiteral("ada@example.org");
  static inline const QString kPassword = QStringLiteral("open sesame");

  AuthTestBackend() : server_(std::make_unique<CloudTestServer>()) { reset(); }
  ~AuthTestBackend() override {
    api_.reset();
    auth_.reset();
  }

  int marks() const { return marks_; }
  CloudTestServer& server() { return *server_; }

  // A fresh store and server with one account (kEmail, kPassword), signed out.
  Q_INVOKABLE void reset() {
    server_->reset();
    api_.reset();
    auth_ = std::make_shared<AuthService>(std::make_shared<InMemoryKeyValueStore>());
    api_ = std::make_unique<ApiClient>(auth_, CloudOrigin::parse(server_->origin()));
    auth_->attachHttpClient(api_->client());
    wait(auth_->registerAccount(kEmail, QStringLiteral("Ada"), kPassword));
    wait(auth_->clearSession());
    baseline_ = server_->requests().size();
    marks_ = 0;
    Q_EMIT marksChanged();
  }

  Q_INVOKABLE QObject* makeAuthModel(QObject* owner) {
    auto* model = new AuthViewModel(std::make_unique<AuthBloc>(auth_), owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    models_.append(model);
    return model;
  }

  Q_INVOKABLE QObject* makeWelcomeModel(QObject* owner) {
    QPointer<AuthTestBackend> self(this);
    auto mark = [self]() -> QCoro::Task<void> {
      co_await QCoro::sleepFor(std::chrono::milliseconds(30));
      if (self) {
        ++self->marks_;
        Q_EMIT self->marksChanged();
      }
    };
    auto* model = new WelcomeViewModel(mark, owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
  }

  // The sign-in view models still alive.
  Q_INVOKABLE int liveModels() {
    models_.removeAll(nullptr);
    return int(models_.size());
  }

  // "login" or "register": how many such requests reached the server since the reset.
  Q_INVOKABLE int requests(const QString& kind) {
    const QString path = CloudTestServer::api(QStringLiteral("/auth/") + kind);
    const QList<CloudTestServer::Seen> seen = server_->requests();
    int n = 0;
    for (qsizetype i = baseline_; i < seen.size(); ++i)
      n += seen.at(i).method == QStringLiteral("POST") && seen.at(i).path == path ? 1 : 0;
    return n;
  }
  Q_INVOKABLE void delay(const QString& kind, int ms) {
    server_->delay(CloudTestServer::api(QStringLiteral("/auth/") + kind), ms);
  }
  Q_INVOKABLE bool signedIn() { return wait(auth_->hasAccount()); }
  Q_INVOKABLE bool guest() { return wait(auth_->isGuestMode()); }

 Q_SIGNALS:
  void marksChanged();

 private:
  std::unique_ptr<CloudTestServer> server_;
  std::shared_ptr<AuthService> auth_;
  std::unique_ptr<ApiClient> api_;
  QList<QPointer<AuthViewModel>> models_;
  qsizetype baseline_ = 0;
  int marks_ = 0;
};

}  // namespace quelta::test

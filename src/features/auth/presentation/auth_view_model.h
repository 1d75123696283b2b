#pragma once

#include "core/state/bloc.h"
#include "features/auth/state/auth_bloc.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace quelta {

// The sign-in and registration pages' view of their own AuthBloc, which it owns and closes with itself
// (so with the page). Passwords pass straight from the field into the request's event and are kept
// nowhere here.
class AuthViewModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made for each sign-in page by the account's seams")
  // From the press of a submit or guest button until the request ends: the page disables its controls.
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool russian READ russian WRITE setRussian NOTIFY russianChanged)

 public:
  explicit AuthViewModel(std::unique_ptr<AuthBloc> bloc, QObject* parent = nullptr);
  ~AuthViewModel() override;

  bool loading() const { return loading_; }
  bool russian() const { return russian_; }
  void setRussian(bool russian);

  // Validates the form as typed and, when every field passes, sends the request with the e-mail (and the
  // name) trimmed and the password untouched. Answers { sent, email, password[, name, confirmation] }
  // with each field's message; nothing is sent (and no message given) while a request runs.
  Q_INVOKABLE QVariantMap submitLogin(const QString& email, const QString& password);
  Q_INVOKABLE QVariantMap submitRegistration(const QString& name, const QString& email,
                                             const QString& password, const QString& confirmation);
  Q_INVOKABLE void continueAsGuest();

 Q_SIGNALS:
  void loadingChanged();
  void russianChanged();
  // The request succeeded: the page switches the account.
  void succeeded();
  // The request failed; the text for the error toast.
  void failed(const QString& message);

 private:
  void apply(const AuthState& state);
  void setLoading(bool loading);

  std::unique_ptr<AuthBloc> bloc_;
  StreamSubscription subscription_;
  bool loading_ = false;
  bool russian_ = false;
};

}  // namespace quelta

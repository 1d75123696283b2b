/*
 * Connects the authentication forms to the state holder. A submit method validates the texts,
 * marks the model as loading and adds a request; the outcome returns later through the state
 * stream to apply(), which signals success or failure. The returned map tells the form at once
 * whether a request was sent and which fields failed.
 */
#include "features/auth/presentation/auth_view_model.h"

#include "features/auth/presentation/auth_form_rules.h"
#include "shared/l10n/app_localizations.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace quelta {

AuthViewModel::AuthViewModel(std::unique_ptr<AuthBloc> bloc, QObject* parent)
    : QObject(parent), bloc_(std::move(bloc)) {
  QPointer<AuthViewModel> self(this);
  // The QPointer turns null when this object is destroyed, so a state delivered late is ignored.
  subscription_ = bloc_->stream().listen([self](const AuthState& state) {
    if (self)
      self->apply(state);
  });
}

AuthViewModel::~AuthViewModel() {
  QCoro::Task<void> cancelling = subscription_.cancel();
  bloc_->close();
}

void AuthViewModel::setRussian(bool russian) {
  // An unchanged value emits nothing, so bindings are not re-evaluated needlessly.
  if (russian_ == russian)
    return;
  russian_ = russian;
  Q_EMIT russianChanged();
}

void AuthViewModel::setLoading(bool loading) {
  if (loading_ == loading)
    return;
  loading_ = loading;
  Q_EMIT loadingChanged();
}

// The holder's states arrive a turn after the request was added, so loading is set at the press and
// cleared only by the request's outcome: a second press in between cannot start a second request.
void AuthViewModel::apply(const AuthState& state) {
  // States other than success and failure are ignored and leave loading as it is.
  if (std::holds_alternative<AuthSuccess>(state)) {
    setLoading(false);
    Q_EMIT succeeded();
  } else if (const auto* failure = std::get_if<AuthFailure>(&state)) {
    // Cleared before the signal, so a handler of failed() can submit again straight away. The
    // message uses the language set now, not the one at the press.
    setLoading(false);
    Q_EMIT failed(failure->localizedMessage(russian_ ? appLocalizationsRu() : appLocalizationsEn()));
  }
}

QVariantMap AuthViewModel::submitLogin(const QString& email, const QString& password) {
  // This map has no field keys: it means a request is already running, not that the fields passed.
  if (loading_)
    return {{u"sent"_s, false}};
  const LoginFormErrors errors = AuthFormRules::validateLogin(email, password, russian_);
  const bool sending = errors.passed();
  if (sending) {
    setLoading(true);
    // The e-mail is trimmed only now, after validation: " a@b " is sent as "a@b". The password
    // goes as typed, since its spaces count.
    bloc_->add(LoginRequested{email.trimmed(), password});
  }
  return {{u"sent"_s, sending}, {u"email"_s, errors.email}, {u"password"_s, errors.password}};
}

QVariantMap AuthViewModel::submitRegistration(const QString& name, const QString& email,
                                              const QString& password, const QString& confirmation) {
  if (loading_)
    return {{u"sent"_s, false}};
  const RegisterFormErrors errors =
      AuthFormRules::validateRegistration(name, email, password, confirmation, russian_);
  const bool sending = errors.passed();
  if (sending) {
    setLoading(true);
    bloc_->add(RegisterRequested{email.trimmed(), password, name.trimmed()});
  }
  return {{u"sent"_s, sending},
          {u"name"_s, errors.name},
          {u"email"_s, errors.email},
          {u"password"_s, errors.password},
          {u"confirmation"_s, errors.confirmation}};
}

// There are no fields to check and no map to return; the caller learns the outcome from the
// signals alone.
void AuthViewModel::continueAsGuest() {
  if (loading_)
    return;
  setLoading(true);
  bloc_->add(GuestModeRequested{});
}

}  // namespace quelta

#include "moc_auth_view_model.cpp"

/*
 * Turns sign-in, registration and guest events into calls on the shared AuthService and reports
 * their progress as states. The three handlers have one shape: emit AuthLoading, await the
 * service, keep a thrown error as text, then emit AuthSuccess or an AuthFailure with a message
 * key. Each takes a lifetime guard and its own copy of the service pointer before awaiting,
 * because the bloc may go while the call runs.
 */
#include "features/auth/state/auth_bloc.h"

#include "core/logging/logger.h"

namespace quelta {
namespace {

const Logger& log() {
  static const Logger logger(QStringLiteral("AuthBloc"));
  return logger;
}

}  // namespace

AuthBloc::AuthBloc(std::shared_ptr<AuthService> auth) : Bloc(AuthInitial{}), auth_(std::move(auth)) {}

AuthBloc::~AuthBloc() {
  AuthBloc::close();
}

QString AuthBloc::messageKeyFor(const QString& errorText, bool isLogin) {
  // The order decides: a text holding both "401" and "network" gives wrongCredentials for a login.
  // The search is case-sensitive, so "Network" alone falls through to the general key at the end.
  if (errorText.contains(QStringLiteral("401")))
    return isLogin ? QStringLiteral("wrongCredentials") : QStringLiteral("authorizationError");
  if (errorText.contains(QStringLiteral("409")))
    return QStringLiteral("accountAlreadyExists");
  if (errorText.contains(QStringLiteral("network")) || errorText.contains(QStringLiteral("SocketException")))
    return QStringLiteral("noInternetConnection");
  return isLogin ? QStringLiteral("loginError") : QStringLiteral("registrationError");
}

QCoro::Task<void> AuthBloc::onEvent(AuthEvent event) {
  if (auto* login = std::get_if<LoginRequested>(&event)) {
    auto handling = onLogin(std::move(*login));
    co_await handling;
  } else if (auto* registration = std::get_if<RegisterRequested>(&event)) {
    auto handling = onRegister(std::move(*registration));
    co_await handling;
  } else {
    auto handling = onGuestMode();
    co_await handling;
  }
}

QCoro::Task<void> AuthBloc::onLogin(LoginRequested event) {
  const LifetimeGuard alive = guard();
  const std::shared_ptr<AuthService> auth = auth_;
  emit(AuthLoading{});
  // The catch block only records the error; it is handled further down, so that the liveness check
  // stands before the final emit on both paths.
  std::optional<QString> failure;
  try {
    auto signingIn = auth->login(event.email, event.password);
    co_await signingIn;
  } catch (...) {
    failure = describeException(std::current_exception());
  }
  if (!alive)
    co_return;
  if (failure) {
    log().error(QStringLiteral("Login failed"), *failure);
    emit(AuthFailure{messageKeyFor(*failure, true)});
    co_return;
  }
  emit(AuthSuccess{});
}

QCoro::Task<void> AuthBloc::onRegister(RegisterRequested event) {
  const LifetimeGuard alive = guard();
  const std::shared_ptr<AuthService> auth = auth_;
  emit(AuthLoading{});
  std::optional<QString> failure;
  try {
    auto registering = auth->registerAccount(event.email, event.name, event.password);
    co_await registering;
  } catch (...) {
    failure = describeException(std::current_exception());
  }
  if (!alive)
    co_return;
  if (failure) {
    log().error(QStringLiteral("Registration failed"), *failure);
    emit(AuthFailure{messageKeyFor(*failure, false)});
    co_return;
  }
  emit(AuthSuccess{});
}

QCoro::Task<void> AuthBloc::onGuestMode() {
  const LifetimeGuard alive = guard();
  const std::shared_ptr<AuthService> auth = auth_;
  emit(AuthLoading{});
  std::optional<QString> failure;
  try {
    auto choosing = auth->setGuestMode();
    co_await choosing;
  } catch (...) {
    failure = describeException(std::current_exception());
  }
  if (!alive)
    co_return;
  if (failure) {
    log().error(QStringLiteral("Guest mode failed"), *failure);
    // One fixed key whatever the error text says; messageKeyFor is not consulted for guest mode.
    emit(AuthFailure{QStringLiteral("guestModeError")});
    co_return;
  }
  emit(AuthSuccess{});
}

}  // namespace quelta

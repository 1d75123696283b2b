#pragma once

#include "core/api/auth_service.h"
#include "core/state/bloc.h"
#include "features/auth/state/auth_state.h"

#include <memory>

namespace quelta {

// Behind the sign-in and registration screens: each request shows AuthLoading, then AuthSuccess or an
// AuthFailure whose key the screens turn into text. It knows nothing of navigation.
class AuthBloc final : public Bloc<AuthEvent, AuthState> {
 public:
  explicit AuthBloc(std::shared_ptr<AuthService> auth);
  ~AuthBloc() override;

  // The failure key for an error's text: the first of "401", "409", "network"/"SocketException" found.
  static QString messageKeyFor(const QString& errorText, bool isLogin);

 protected:
  QCoro::Task<void> onEvent(AuthEvent event) override;

 private:
  QCoro::Task<void> onLogin(LoginRequested event);
  QCoro::Task<void> onRegister(RegisterRequested event);
  QCoro::Task<void> onGuestMode();

  std::shared_ptr<AuthService> auth_;
};

}  // namespace quelta

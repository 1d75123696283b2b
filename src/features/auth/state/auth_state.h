#pragma once

#include "shared/l10n/app_localizations.h"

#include <QString>

#include <variant>

namespace quelta {

struct LoginRequested {
  QString email;
  QString password;
  bool operator==(const LoginRequested&) const = default;
};

struct RegisterRequested {
  QString email;
  QString password;
  QString name;
  bool operator==(const RegisterRequested&) const = default;
};

struct GuestModeRequested {
  bool operator==(const GuestModeRequested&) const = default;
};

using AuthEvent = std::variant<LoginRequested, RegisterRequested, GuestModeRequested>;

struct AuthInitial {
  bool operator==(const AuthInitial&) const = default;
};

struct AuthLoading {
  bool operator==(const AuthLoading&) const = default;
};

struct AuthSuccess {
  bool operator==(const AuthSuccess&) const = default;
};

// The last request failed; the key names the reason ("wrongCredentials", "noInternetConnection", …).
struct AuthFailure {
  QString messageKey;
  bool operator==(const AuthFailure&) const = default;
  // The text for the user; a key without a text is shown as it is.
  QString localizedMessage(const AppLocalizations& l10n) const;
};

using AuthState = std::variant<AuthInitial, AuthLoading, AuthSuccess, AuthFailure>;

}  // namespace quelta

#pragma once

#include <QString>

namespace quelta {

// The messages under the fields of the sign-in form; an empty text means the field passed.
struct LoginFormErrors {
  QString email;
  QString password;
  bool operator==(const LoginFormErrors&) const = default;
  bool passed() const { return email.isEmpty() && password.isEmpty(); }
};

// The messages under the fields of the registration form; an empty text means the field passed.
struct RegisterFormErrors {
  QString name;
  QString email;
  QString password;
  QString confirmation;
  bool operator==(const RegisterFormErrors&) const = default;
  bool passed() const {
    return name.isEmpty() && email.isEmpty() && password.isEmpty() && confirmation.isEmpty();
  }
};

// The rules test the texts as typed, untrimmed: a blank e-mail is not empty and fails only for its
// missing "@"; a password's length counts UTF-16 units. The first failing rule of a field wins.
class AuthFormRules {
 public:
  static constexpr int kMinimumPasswordLength = 8;

  static LoginFormErrors validateLogin(const QString& email, const QString& password, bool russian);
  static RegisterFormErrors validateRegistration(const QString& name, const QString& email,
                                                 const QString& password, const QString& confirmation,
                                                 bool russian);
};

}  // namespace quelta

/*
 * Checks the sign-in and registration texts and returns a message per field in the chosen
 * language. Every field is checked on each call, so several messages can appear together. Nothing
 * is stored between calls.
 */
#include "features/auth/presentation/auth_form_rules.h"

namespace quelta {
namespace {

QString pick(bool russian, const char16_t* english, const char16_t* inRussian) {
  return russian ? QString::fromUtf16(inRussian) : QString::fromUtf16(english);
}

// Looks only for an "@" anywhere, so "a@b" passes and "ab" does not.
QString emailError(const QString& email, bool russian) {
  if (email.isEmpty())
    return pick(russian, u"Enter email", u"Введите email");
  if (!email.contains(u'@'))
    return pick(russian, u"Enter a valid email", u"Введите корректный email");
  return {};
}

}  // namespace

LoginFormErrors AuthFormRules::validateLogin(const QString& email, const QString& password, bool russian) {
  LoginFormErrors errors;
  errors.email = emailError(email, russian);
  // Sign-in asks only for some password; the length rule applies to registration alone.
  if (password.isEmpty())
    errors.password = pick(russian, u"Enter password", u"Введите пароль");
  return errors;
}

RegisterFormErrors AuthFormRules::validateRegistration(const QString& name, const QString& email,
                                                       const QString& password, const QString& confirmation,
                                                       bool russian) {
  RegisterFormErrors errors;
  if (name.isEmpty())
    errors.name = pick(russian, u"Enter name", u"Введите имя");
  errors.email = emailError(email, russian);
  // Seven characters fail and eight pass. The texts spell out the number 8, so they must change
  // together with kMinimumPasswordLength.
  if (password.isEmpty())
    errors.password = pick(russian, u"Enter password", u"Введите пароль");
  else if (password.size() < kMinimumPasswordLength)
    errors.password =
        pick(russian, u"Password must be at least 8 characters", u"Пароль должен быть минимум 8 символов");
  // Tested apart from the password's own rules: "abc" typed twice fails for length but raises no
  // mismatch. The comparison is exact, including case and spaces.
  if (confirmation.isEmpty())
    errors.confirmation = pick(russian, u"Confirm password", u"Подтвердите пароль");
  else if (confirmation != password)
    errors.confirmation = pick(russian, u"Passwords do not match", u"Пароли не совпадают");
  return errors;
}

}  // namespace quelta

/*
 * Finds the English and Russian wording of a failure key in a fixed table and hands both to
 * localized.
 */
#include "features/auth/state/auth_state.h"

namespace quelta {

QString AuthFailure::localizedMessage(const AppLocalizations& l10n) const {
  struct Text {
    const char16_t* key;
    const char16_t* english;
    const char16_t* russian;
  };
  // The table has a row for each key AuthBloc emits. A key added there without a row here would
  // reach the user as the raw key.
  static constexpr Text texts[] = {
      {u"guestModeError", u"Failed to enable guest mode", u"Не удалось включить режим гостя"},
      {u"wrongCredentials", u"Wrong email or password", u"Неверный email или пароль"},
      {u"authorizationError", u"Authorization error", u"Ошибка авторизации"},
      {u"accountAlreadyExists", u"An account with this email already exists",
       u"Пользователь с таким email уже существует"},
      {u"noInternetConnection", u"No internet connection", u"Нет подключения к интернету"},
      {u"loginError", u"Login error", u"Ошибка входа"},
      {u"registrationError", u"Registration error", u"Ошибка регистрации"},
  };
  for (const Text& text : texts) {
    if (messageKey == QStringView(text.key))
      return localized(l10n, QString::fromUtf16(text.english), QString::fromUtf16(text.russian));
  }
  return messageKey;
}

}  // namespace quelta

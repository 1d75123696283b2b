/*
 * Reduces language codes to one of two fixed locales, using the same prefix rules for the settings
 * and the system, so a region in the code has no effect on the result.
 */
#include "app/shell/app_locales.h"

#include "core/settings/language_codes.h"

using namespace Qt::StringLiterals;

namespace quelta {

std::optional<QLocale> AppLocales::fromLanguageCode(const QString& code) {
  if (LanguageCodes::isRussian(code))
    return QLocale(QLocale::Russian, QLocale::Russia);
  if (code.startsWith(u"en"_s))
    return QLocale(QLocale::English, QLocale::UnitedStates);
  return std::nullopt;
}

QLocale AppLocales::resolve(const QString& settingsLanguage, const QStringList& systemLanguages) {
  if (const std::optional<QLocale> chosen = fromLanguageCode(settingsLanguage))
    return *chosen;
  for (const QString& language : systemLanguages) {
    // The "en" prefix test is case-sensitive, hence the lowercasing. A system list of "de-DE",
    // "en-GB" skips the first and gives en_US.
    if (const std::optional<QLocale> matched = fromLanguageCode(language.toLower()))
      return *matched;
  }
  return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString AppLocales::uiLanguageFor(const QString& settingsLanguage) const {
  return resolve(settingsLanguage, QLocale::system().uiLanguages()).name();
}

}  // namespace quelta

#include "moc_app_locales.cpp"

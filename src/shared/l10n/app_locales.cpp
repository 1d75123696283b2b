/*
 * Settles the interface locale: a settings code maps to a fixed locale, a settings locale wins
 * without a support check, and the system's languages are tried only without one.
 */
#include "shared/l10n/app_locales.h"

#include "core/settings/language_codes.h"
#include "shared/l10n/app_localizations.h"

namespace quelta::AppLocales {

std::optional<QLocale> fromLanguageCode(QStringView code) {
  if (LanguageCodes::isRussian(code)) {
    return QLocale(QLocale::Russian, QLocale::Russia);
  }
  if (code.startsWith(u"en")) {
    return QLocale(QLocale::English, QLocale::UnitedStates);
  }
  return std::nullopt;
}

QLocale resolve(const std::optional<QLocale>& fromSettings, const QStringList& systemLanguages) {
  if (fromSettings) {
    return *fromSettings;
  }
  for (const QString& language : systemLanguages) {
    const QLocale locale(language);
    if (AppLocalizations::isSupported(locale)) {
      // Keeps the system's own territory: en_GB stays en_GB here, whereas a settings code always
      // ends as en_US.
      return locale;
    }
  }
  return QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace quelta::AppLocales

/*
 * Builds the texts that change with a count and hands out the localisation for a locale. Each
 * language asks its own plural rule for a category and picks the word form from it, while the
 * lookup goes by language alone and returns pointers to shared instances.
 */
#include "shared/l10n/app_localizations.h"

#include "shared/l10n/plural_rules.h"

using namespace Qt::StringLiterals;

namespace quelta {

QList<QLocale> AppLocalizations::supportedLocales() {
  return {QLocale(QLocale::English), QLocale(QLocale::Russian)};
}

bool AppLocalizations::isSupported(const QLocale& locale) {
  return locale.language() == QLocale::English || locale.language() == QLocale::Russian;
}

QString AppLocalizationsEn::canvasDatabaseRows(qint64 count) const {
  const QString n = QString::number(count);
  switch (PluralRules::english(count)) {
    case PluralCategory::one:
      return u"Database ("_s + n + u" row)"_s;
    default:
      return u"Database ("_s + n + u" rows)"_s;
  }
}

// 21 gives "21 строка", 3 gives "3 строки", and 5 or 11 give "строк".
QString AppLocalizationsRu::canvasDatabaseRows(qint64 count) const {
  const QString n = QString::number(count);
  switch (PluralRules::russian(count)) {
    case PluralCategory::one:
      return u"База данных ("_s + n + u" строка)"_s;
    case PluralCategory::few:
      return u"База данных ("_s + n + u" строки)"_s;
    case PluralCategory::many:
      return u"База данных ("_s + n + u" строк)"_s;
    default:
      return u"База данных ("_s + n + u" строки)"_s;
  }
}

const AppLocalizations& appLocalizationsEn() {
  // Built on the first call and kept until the process ends, so pointers from the lookup stay
  // valid and must not be deleted.
  static const AppLocalizationsEn instance;
  return instance;
}

const AppLocalizations& appLocalizationsRu() {
  static const AppLocalizationsRu instance;
  return instance;
}

std::expected<const AppLocalizations*, QString> lookupAppLocalizations(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::English:
      return &appLocalizationsEn();
    case QLocale::Russian:
      return &appLocalizationsRu();
    default:
      return std::unexpected(u"AppLocalizations.delegate failed to load unsupported locale "_s +
                             locale.name());
  }
}

}  // namespace quelta

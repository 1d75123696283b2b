#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <expected>

namespace quelta {

// The interface speaks English and Russian. Most texts are chosen where they are shown with
// `localized(l10n, english, russian)`; messages with plural forms are methods here.
class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;

  // "en" or "ru".
  virtual QString localeName() const = 0;
  bool isRussian() const { return localeName() == u"ru"; }

  // The caption of a database drawn as a canvas card.
  virtual QString canvasDatabaseRows(qint64 count) const = 0;

  // English and Russian, by language only, in this order.
  static QList<QLocale> supportedLocales();
  // The language decides: en_GB and ru_RU are supported, de is not.
  static bool isSupported(const QLocale& locale);

 protected:
  AppLocalizations() = default;
};

class AppLocalizationsEn final : public AppLocalizations {
 public:
  QString localeName() const override { return QStringLiteral("en"); }
  QString canvasDatabaseRows(qint64 count) const override;
};

class AppLocalizationsRu final : public AppLocalizations {
 public:
  QString localeName() const override { return QStringLiteral("ru"); }
  QString canvasDatabaseRows(qint64 count) const override;
};

// The localisation of a locale's language: "en" and "ru" only. Any other language is refused with
// "AppLocalizations.delegate failed to load unsupported locale " and the locale's name.
std::expected<const AppLocalizations*, QString> lookupAppLocalizations(const QLocale& locale);

// The two process-wide localisations; they hold no state.
const AppLocalizations& appLocalizationsEn();
const AppLocalizations& appLocalizationsRu();

// The Russian text when the Russian localisation is in force, the English one otherwise.
inline QString localized(const AppLocalizations& l10n, QString english, QString russian) {
  return l10n.isRussian() ? std::move(russian) : std::move(english);
}

}  // namespace quelta

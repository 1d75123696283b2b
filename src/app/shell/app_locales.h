#pragma once

#include <QtQml/qqmlregistration.h>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace quelta {

// The language choice of the interface: Russian or English.
class AppLocales : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // "ru…" gives Russian (ru_RU), else "en…" English (en_US), any other code none.
  static std::optional<QLocale> fromLanguageCode(const QString& code);
  // The settings' choice, else the first of the system's preferred languages that is English or Russian,
  // else English.
  static QLocale resolve(const QString& settingsLanguage, const QStringList& systemLanguages);

  // The interface language name ("ru_RU" or "en_US") for the settings' language on this system.
  Q_INVOKABLE QString uiLanguageFor(const QString& settingsLanguage) const;

  static AppLocales* create(QQmlEngine*, QJSEngine*) { return new AppLocales; }
};

}  // namespace quelta

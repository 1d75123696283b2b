#pragma once

#include <QLocale>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quelta {

// The interface language: the settings' language when it names one of ours, else the system's.
namespace AppLocales {

// A code beginning with "ru" gives Russian (Russia), one beginning with "en" English (United States);
// any other code gives none, which leaves the choice to the system's languages.
std::optional<QLocale> fromLanguageCode(QStringView code);

// The locale in force: the settings' locale when there is one; otherwise the first of the system's
// preferred languages (as QLocale::uiLanguages gives them) that is English or Russian; English when none is.
QLocale resolve(const std::optional<QLocale>& fromSettings, const QStringList& systemLanguages);

}  // namespace AppLocales

}  // namespace quelta

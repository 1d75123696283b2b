#pragma once

#include <QStringView>

namespace quelta::LanguageCodes {

// Whether a language code names Russian: every code beginning with "ru" does ("ru", "ru-RU", "ru_RU"), as
// the settings and the system write them. The interface and the reminders both decide by this.
bool isRussian(QStringView code);

}  // namespace quelta::LanguageCodes

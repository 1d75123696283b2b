#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

enum class SpellScript { latin, cyrillic };

// In the order of every list and set of languages.
enum class SpellLanguage { ru, en, es, de, fr, it, pt };

inline constexpr SpellLanguage allSpellLanguages[] = {SpellLanguage::ru, SpellLanguage::en, SpellLanguage::es,
                                                      SpellLanguage::de, SpellLanguage::fr, SpellLanguage::it,
                                                      SpellLanguage::pt};

QString spellLanguageCode(SpellLanguage language);
std::optional<SpellLanguage> spellLanguageFromCode(const QString& code);
SpellScript spellLanguageScript(SpellLanguage language);

// "ru", "en", "es", "de", "fr", "it", "pt".
QStringList supportedSpellLanguages();

// The language's own name ("Русский", "English", …); an unknown code comes back unchanged.
QString spellLanguageEndonym(const QString& code);

// The codes to enable from the interface language (or a locale name such as "pt_BR") and the stored
// choice: ["none"] switches spell checking off; otherwise the supported stored codes, or when there are
// none "en" plus the interface language when it is supported.
QStringList resolveSpellLanguages(const QString& languageName, const QStringList& storedCodes);

}  // namespace quelta

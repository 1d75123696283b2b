/*
 * Holds the facts about each spelling language and turns a stored choice into the codes to enable.
 * Lookups by language and by code both read one static table through infoOf, so a code, its script
 * and its name cannot disagree.
 */
#include "shared/proofreading/spell_languages.h"

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

struct LanguageInfo {
  QString code;
  SpellScript script;
  QString endonym;
};

// The enum value is the row index, so the rows must stay in the enum's order; a language without a
// row would read past the table.
const LanguageInfo& infoOf(SpellLanguage language) {
  static const LanguageInfo table[] = {
      {u"ru"_s, SpellScript::cyrillic, u"Русский"_s}, {u"en"_s, SpellScript::latin, u"English"_s},
      {u"es"_s, SpellScript::latin, u"Español"_s},    {u"de"_s, SpellScript::latin, u"Deutsch"_s},
      {u"fr"_s, SpellScript::latin, u"Français"_s},   {u"it"_s, SpellScript::latin, u"Italiano"_s},
      {u"pt"_s, SpellScript::latin, u"Português"_s},
  };
  return table[static_cast<int>(language)];
}

}  // namespace

QString spellLanguageCode(SpellLanguage language) {
  return infoOf(language).code;
}

SpellScript spellLanguageScript(SpellLanguage language) {
  return infoOf(language).script;
}

std::optional<SpellLanguage> spellLanguageFromCode(const QString& code) {
  for (const SpellLanguage language : allSpellLanguages) {
    if (infoOf(language).code == code) {
      return language;
    }
  }
  return std::nullopt;
}

QStringList supportedSpellLanguages() {
  QStringList codes;
  for (const SpellLanguage language : allSpellLanguages) {
    codes.append(spellLanguageCode(language));
  }
  return codes;
}

QString spellLanguageEndonym(const QString& code) {
  const std::optional<SpellLanguage> language = spellLanguageFromCode(code);
  return language ? infoOf(*language).endonym : code;
}

QStringList resolveSpellLanguages(const QString& languageName, const QStringList& storedCodes) {
  // Only this exact list switches checking off; in ["none", "de"] the unsupported "none" is
  // dropped and "de" stays.
  if (storedCodes == QStringList{u"none"_s}) {
    return {};
  }
  QStringList chosen;
  for (const QString& code : storedCodes) {
    if (spellLanguageFromCode(code) && !chosen.contains(code)) {
      chosen.append(code);
    }
  }
  if (!chosen.isEmpty()) {
    return chosen;
  }
  chosen.append(u"en"_s);
  // Both "pt_BR" and "pt-BR" are cut to "pt", giving ["en", "pt"]; "en_US" gives just ["en"].
  const QString languagePart = languageName.section(u'_', 0, 0).section(u'-', 0, 0);
  if (spellLanguageFromCode(languagePart) && !chosen.contains(languagePart)) {
    chosen.append(languagePart);
  }
  return chosen;
}

}  // namespace quelta

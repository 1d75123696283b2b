/*
 * Maps known failure codes to an English and a Russian text, for both the error kept beside a
 * loaded list and the error that is a state of its own.
 */
#include "features/knowledge_base/state/knowledge_state.h"

using namespace Qt::StringLiterals;

namespace quelta {

// Codes are compared exactly, so case or extra text matters.
QString localizedKnowledgeMessage(const QString& code, const AppLocalizations& l10n) {
  if (code == u"knowledge.db.loadFailed")
    return localized(l10n, u"Failed to load entries"_s, u"Не удалось загрузить записи"_s);
  if (code == u"knowledge.db.notFound")
    return localized(l10n, u"Entry not found"_s, u"Запись не найдена"_s);
  if (code == u"knowledge.db.addFailed")
    return localized(l10n, u"Failed to add entry"_s, u"Не удалось добавить запись"_s);
  if (code == u"knowledge.db.updateFailed")
    return localized(l10n, u"Failed to update entry"_s, u"Не удалось обновить запись"_s);
  if (code == u"knowledge.db.deleteFailed")
    return localized(l10n, u"Failed to delete entry"_s, u"Не удалось удалить запись"_s);
  // This code comes from the delete use case, which refuses an empty id before storage is asked.
  if (code == u"knowledge.validation.idEmpty")
    return localized(l10n, u"Entry ID cannot be empty"_s, u"ID записи не может быть пустым"_s);
  // Messages that are not codes, such as a described stream error, pass through unchanged.
  return code;
}

std::optional<QString> KnowledgeLoaded::localizedErrorMessage(const AppLocalizations& l10n) const {
  // No error gives no value rather than an empty text.
  if (!errorMessage)
    return std::nullopt;
  return localizedKnowledgeMessage(*errorMessage, l10n);
}

QString KnowledgeError::localizedMessage(const AppLocalizations& l10n) const {
  return localizedKnowledgeMessage(message, l10n);
}

}  // namespace quelta

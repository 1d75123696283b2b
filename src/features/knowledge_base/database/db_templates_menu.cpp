/*
 * Builds the popup menu of a page template and applies the chosen action to a working copy of the
 * template list. An action copies the list, changes the copy and passes it to commit, which
 * replaces the members and then reports them. Page work such as duplicating or deleting is left to
 * callbacks, and a callback that is not set is skipped.
 */
#include "features/knowledge_base/database/db_templates_menu.h"

namespace quelta {

QList<DbTemplateAction> dbTemplateMenuItems(bool isDefault, bool isFirst, bool isLast) {
  QList<DbTemplateAction> items{DbTemplateAction::edit};
  items << (isDefault ? DbTemplateAction::clearDefault : DbTemplateAction::setDefault);
  items << DbTemplateAction::rename << DbTemplateAction::duplicate;
  if (!isFirst) {
    items << DbTemplateAction::moveUp;
  }
  if (!isLast) {
    items << DbTemplateAction::moveDown;
  }
  items << DbTemplateAction::remove;
  return items;
}

QString dbTemplateActionLabel(DbTemplateAction action, bool russian) {
  switch (action) {
    case DbTemplateAction::edit:
      return russian ? QStringLiteral("Редактировать") : QStringLiteral("Edit");
    case DbTemplateAction::setDefault:
      return russian ? QStringLiteral("Сделать основным") : QStringLiteral("Set as default");
    case DbTemplateAction::clearDefault:
      return russian ? QStringLiteral("Убрать основной") : QStringLiteral("Clear default");
    case DbTemplateAction::rename:
      return russian ? QStringLiteral("Переименовать") : QStringLiteral("Rename");
    case DbTemplateAction::duplicate:
      return russian ? QStringLiteral("Дублировать") : QStringLiteral("Duplicate");
    case DbTemplateAction::moveUp:
      return russian ? QStringLiteral("Вверх") : QStringLiteral("Move up");
    case DbTemplateAction::moveDown:
      return russian ? QStringLiteral("Вниз") : QStringLiteral("Move down");
    case DbTemplateAction::remove:
      return russian ? QStringLiteral("Удалить шаблон") : QStringLiteral("Delete template");
  }
  // The switch has no default case, so a compiler can warn when a new action lacks a label; this
  // return serves only values outside the enum.
  return {};
}

QString dbTemplateActionIcon(DbTemplateAction action) {
  switch (action) {
    case DbTemplateAction::edit:
      return QStringLiteral("edit_outlined");
    case DbTemplateAction::setDefault:
      // The outlined star offers to set the default, the filled one stands for a template that
      // already is it.
      return QStringLiteral("star_outline");
    case DbTemplateAction::clearDefault:
      return QStringLiteral("star");
    case DbTemplateAction::rename:
      return QStringLiteral("title");
    case DbTemplateAction::duplicate:
      return QStringLiteral("content_copy_outlined");
    case DbTemplateAction::moveUp:
      return QStringLiteral("arrow_upward");
    case DbTemplateAction::moveDown:
      return QStringLiteral("arrow_downward");
    case DbTemplateAction::remove:
      return QStringLiteral("delete_outline");
  }
  return {};
}

DbTemplatesMenu::DbTemplatesMenu(QList<DatabaseTemplatePtr> templates, std::optional<QString> defaultId,
                                 Callbacks callbacks)
    : templates_(std::move(templates)), defaultId_(std::move(defaultId)), callbacks_(std::move(callbacks)) {}

bool DbTemplatesMenu::isDefault(qsizetype index) const {
  return index >= 0 && index < templates_.size() && defaultId_ && templates_[index]->id == *defaultId_;
}

// Both arguments are taken by value, so callers can pass the member defaultId_ itself while the
// members are being replaced.
void DbTemplatesMenu::commit(QList<DatabaseTemplatePtr> list, std::optional<QString> defaultId) {
  if (defaultId && std::none_of(list.cbegin(), list.cend(),
                                [&](const DatabaseTemplatePtr& t) { return t->id == *defaultId; })) {
    defaultId.reset();
  }
  templates_ = std::move(list);
  defaultId_ = std::move(defaultId);
  // The members are already updated here, so a callback that reads the menu sees the new state.
  if (callbacks_.listChanged) {
    callbacks_.listChanged(templates_, defaultId_);
  }
}

void DbTemplatesMenu::handle(DbTemplateAction action, qsizetype index) {
  if (index < 0 || index >= templates_.size()) {
    return;
  }
  // Holding the pointer keeps the template alive after commit has replaced the list it came from.
  const DatabaseTemplatePtr t = templates_[index];
  QList<DatabaseTemplatePtr> list = templates_;
  switch (action) {
    case DbTemplateAction::edit:
    case DbTemplateAction::rename:
      return;
    case DbTemplateAction::setDefault:
      commit(list, t->id);
      return;
    case DbTemplateAction::clearDefault:
      commit(list, std::nullopt);
      return;
    case DbTemplateAction::duplicate: {
      // The page is copied first; without a copy the list stays as it was and nothing is reported.
      const DatabaseTemplatePtr copy = callbacks_.duplicatePage ? callbacks_.duplicatePage(t) : nullptr;
      if (!copy) {
        return;
      }
      // The copy goes directly below its original.
      list.insert(index + 1, copy);
      commit(list, defaultId_);
      return;
    }
    case DbTemplateAction::moveUp:
      // The popup leaves this item out for the first template; the check also keeps the target
      // index from becoming -1.
      if (index == 0) {
        return;
      }
      list.move(index, index - 1);
      commit(list, defaultId_);
      return;
    case DbTemplateAction::moveDown:
      if (index == list.size() - 1) {
        return;
      }
      list.move(index, index + 1);
      commit(list, defaultId_);
      return;
    case DbTemplateAction::remove:
      // The callback gets the template while it is still listed. If it was the default, commit
      // then drops the default id, as no remaining template has it.
      if (callbacks_.deletePage) {
        callbacks_.deletePage(t);
      }
      list.removeAt(index);
      commit(list, defaultId_);
      return;
  }
}

void DbTemplatesMenu::rename(qsizetype index, const std::optional<QString>& name) {
  const std::optional<QString> trimmed = dbTemplateNameResult(name);
  if (!trimmed || index < 0 || index >= templates_.size()) {
    return;
  }
  const DatabaseTemplatePtr t = templates_[index];
  QList<DatabaseTemplatePtr> list = templates_;
  // Templates are shared as const, so a renamed one is a new object. It keeps the old id, and a
  // default that points to it therefore survives commit.
  list[index] = std::make_shared<const DatabaseTemplate>(*trimmed, t->pageId, t->values, t->id);
  commit(list, defaultId_);
}

std::optional<QString> dbTemplateNameResult(const std::optional<QString>& answer) {
  if (!answer) {
    return std::nullopt;
  }
  const QString trimmed = answer->trimmed();
  // "  Plan " gives "Plan", while "   " gives none, just like a cancelled prompt.
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace quelta

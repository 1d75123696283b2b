#pragma once

#include "features/knowledge_base/models/database_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quelta {

// The actions of a template's popup menu, in menu order.
enum class DbTemplateAction { edit, setDefault, clearDefault, rename, duplicate, moveUp, moveDown, remove };

// The popup's items for a template: "Clear default" or "Set as default", "Move up" unless first, "Move
// down" unless last; the others always.
QList<DbTemplateAction> dbTemplateMenuItems(bool isDefault, bool isFirst, bool isLast);
QString dbTemplateActionLabel(DbTemplateAction action, bool russian);
QString dbTemplateActionIcon(DbTemplateAction action);

// The templates menu's working copy of the template list and default id. Every change goes through
// commit, which hands the list and default back.
class DbTemplatesMenu {
 public:
  using Committed = std::function<void(const QList<DatabaseTemplatePtr>&, const std::optional<QString>&)>;

  // What the block view does for the menu: the page work behind duplicate, delete and edit, and the
  // name prompt (none: cancelled or blank).
  struct Callbacks {
    Committed listChanged;
    std::function<DatabaseTemplatePtr(const DatabaseTemplatePtr&)> duplicatePage;
    std::function<void(const DatabaseTemplatePtr&)> deletePage;
  };

  DbTemplatesMenu(QList<DatabaseTemplatePtr> templates, std::optional<QString> defaultId,
                  Callbacks callbacks);

  const QList<DatabaseTemplatePtr>& templates() const { return templates_; }
  const std::optional<QString>& defaultId() const { return defaultId_; }
  bool isDefault(qsizetype index) const;

  // The default stays only when a template of the new list has it; then the list is handed back.
  void commit(QList<DatabaseTemplatePtr> list, std::optional<QString> defaultId);

  // Every action but edit and rename (the menu closes before edit's callback; rename asks for a name
  // first and then calls rename). An index outside the list does nothing.
  void handle(DbTemplateAction action, qsizetype index);
  // The name from the prompt, already trimmed; none or empty changes nothing.
  void rename(qsizetype index, const std::optional<QString>& name);

 private:
  QList<DatabaseTemplatePtr> templates_;
  std::optional<QString> defaultId_;
  Callbacks callbacks_;
};

// A prompt's answer: trimmed, none when cancelled or blank.
std::optional<QString> dbTemplateNameResult(const std::optional<QString>& answer);

}  // namespace quelta

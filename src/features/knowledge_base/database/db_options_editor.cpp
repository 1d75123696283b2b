/*
 * Holds the working copy of a choice property's options and selection while the user searches,
 * picks, creates, recolours and deletes. Each edit that takes effect changes the copy, refreshes a
 * remembered flag telling whether the query names an existing option, and returns whether to hand
 * the copy back and whether to close. Setting the query refreshes the same flag, so setQuery has
 * to run before submit for the flag to describe the submitted text.
 */
#include "features/knowledge_base/database/db_options_editor.h"

#include <QUuid>

namespace quelta {

DbOptionsEditor::DbOptionsEditor(DbColumn column, QStringList selected, bool multiple)
    : column_(std::move(column)), selected_(std::move(selected)), multiple_(multiple) {
  rebuild();
}

void DbOptionsEditor::setQuery(const QString& query) {
  query_ = query;
  rebuild();
}

QList<DbOption> DbOptionsEditor::shown() const {
  const QString n = needle().toLower();
  if (n.isEmpty()) {
    return column_.options;
  }
  QList<DbOption> out;
  for (const DbOption& option : column_.options) {
    if (option.label.toLower().contains(n)) {
      out.append(option);
    }
  }
  return out;
}

bool DbOptionsEditor::exactMatch() const {
  const QString n = needle().toLower();
  for (const DbOption& option : column_.options) {
    if (option.label.toLower() == n) {
      return true;
    }
  }
  return false;
}

QString DbOptionsEditor::createLabel(bool russian) const {
  return russian ? QStringLiteral("Создать «") + needle() + u'»'
                 : QStringLiteral("Create \"") + needle() + u'"';
}

DbOptionsEditor::Outcome DbOptionsEditor::create(const QString& text) {
  const QString label = text.trimmed();
  if (label.isEmpty()) {
    return {};
  }
  // The count is read before the append, so the first option gets colour index 0 and the fourth
  // gets 3.
  DbOption option(label, column_.options.size(), QUuid::createUuid().toString(QUuid::WithoutBraces));
  column_.options.append(option);
  query_.clear();
  if (multiple_) {
    selected_.append(option.id);
  } else {
    selected_ = {option.id};
  }
  rebuild();
  return {true, !multiple_};
}

DbOptionsEditor::Outcome DbOptionsEditor::submit(const QString& text) {
  if (text.trimmed().isEmpty() || exactAtRebuild_) {
    return {};
  }
  return create(text);
}

DbOptionsEditor::Outcome DbOptionsEditor::toggle(const QString& optionId) {
  if (multiple_) {
    // removeOne returns false when the id was not selected, so one call both tests and removes.
    if (!selected_.removeOne(optionId)) {
      selected_.append(optionId);
    }
  } else {
    // Picking the option that is already selected keeps it selected, and still reports a change
    // and asks to close.
    selected_ = {optionId};
  }
  rebuild();
  return {true, !multiple_};
}

DbOptionsEditor::Outcome DbOptionsEditor::recolor(const QString& optionId) {
  for (DbOption& option : column_.options) {
    if (option.id == optionId) {
      option.colorIndex += 1;
      rebuild();
      return {true, false};
    }
  }
  return {};
}

DbOptionsEditor::Outcome DbOptionsEditor::remove(const QString& optionId) {
  const auto removed = column_.options.removeIf([&](const DbOption& o) { return o.id == optionId; });
  if (removed == 0) {
    return {};
  }
  // The selection must not keep the id of an option that no longer exists.
  selected_.removeAll(optionId);
  rebuild();
  return {true, false};
}

}  // namespace quelta

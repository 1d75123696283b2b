#pragma once

#include "features/knowledge_base/models/database_records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quelta {

// The working state of the options editor: a copy of a choice property's options and of the selection,
// the typed query, and the edits made on them. Every edit that changes something reports that the
// property and the selection are to be handed back; single choice also asks to close after a pick.
class DbOptionsEditor {
 public:
  DbOptionsEditor(DbColumn column, QStringList selected, bool multiple);

  struct Outcome {
    bool emit = false;
    bool close = false;

    bool operator==(const Outcome&) const = default;
  };

  const QList<DbOption>& options() const { return column_.options; }
  const QStringList& selected() const { return selected_; }
  bool multiple() const { return multiple_; }
  const QString& query() const { return query_; }
  // The property as handed back: the given column with the working options.
  const DbColumn& column() const { return column_; }

  // The field's text exactly as typed; filters the list.
  void setQuery(const QString& query);
  // The trimmed query.
  QString needle() const { return query_.trimmed(); }
  // The options shown, in stored order: all of them for an empty needle, else those whose label
  // contains it ignoring case.
  QList<DbOption> shown() const;
  // Some option of the whole list has the needle as its label, ignoring case.
  bool exactMatch() const;
  bool showsCreateRow() const { return !needle().isEmpty() && !exactMatch(); }
  // "Create "x"" / "Создать «x»".
  QString createLabel(bool russian) const;

  // A new option from the trimmed text: a fresh id, the option count as colour index; the query clears.
  Outcome create(const QString& text);
  // Enter in the field: creates only when the trimmed text is not empty and no exact match existed
  // when the list was last rebuilt.
  Outcome submit(const QString& text);
  Outcome toggle(const QString& optionId);
  Outcome recolor(const QString& optionId);
  Outcome remove(const QString& optionId);

 private:
  void rebuild() { exactAtRebuild_ = exactMatch(); }

  DbColumn column_;
  QStringList selected_;
  bool multiple_ = false;
  QString query_;
  bool exactAtRebuild_ = false;
};

}  // namespace quelta

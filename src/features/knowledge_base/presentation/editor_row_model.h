#pragma once

#include "features/knowledge_base/presentation/editor_rows.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>

namespace quelta {

// A text block's text and marks as one value, for the read-only field that draws it.
class TextBlockValue {
  Q_GADGET
  QML_VALUE_TYPE(textBlockValue)
  Q_PROPERTY(QString text READ text)

 public:
  TextBlockValue() = default;
  explicit TextBlockValue(std::shared_ptr<const EditorBlock> block) : block_(std::move(block)) {}
  QString text() const;
  // The same block, so an unchanged row draws nothing again.
  bool operator==(const TextBlockValue& o) const { return block_ == o.block_; }
  const std::shared_ptr<const EditorBlock>& block() const { return block_; }

 private:
  std::shared_ptr<const EditorBlock> block_;
};

// The rows of the block list. A new document changes only the rows that differ: typing changes one row,
// a structural edit inserts, removes or moves rows; the model is never reset, so fields keep focus and
// caret.
class EditorRowModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by the page")

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    KindRole,
    BlockIdRole,
    RootIndexRole,
    NestedRole,
    ToggleChildRole,
    LiveRole,
    SelectedRole,
    OpenRole,
    TextTypeRole,
    CheckedRole,
    TextValueRole,
    TextRole,
    CalloutVariantRole,
    LanguageRole,
    PlaceholderRole,
  };
  // QML mirror of EditorRowKind, position by position.
  enum class Kind { Text, Callout, Code, Toggle, ToggleEmpty, Divider, Unknown, Placeholder };
  Q_ENUM(Kind)

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Brings the rows to `rows` through the fewest row changes; returns whether any row came or went.
  bool apply(QList<EditorRow> rows);
  // The rows of one top-level block changed in place (see replaceRootRows); false, with nothing changed,
  // when its rows came or went.
  bool replaceRoot(int rootIndex, const QList<EditorRow>& rows);
  const QList<EditorRow>& rows() const { return rows_; }
  Q_INVOKABLE int indexOfKey(const QString& key) const;

 private:
  QList<EditorRow> rows_;
};

}  // namespace quelta

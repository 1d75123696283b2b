#pragma once

#include "features/knowledge_base/presentation/editor_rows.h"
#include "shared/widgets/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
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
// a structural edit inserts, removes or moves rows, so fields keep focus and caret. Block ids are made
// unique when a page is read; should a key still repeat, the model is reset rather than misled.
class EditorRowModel : public KeyedListModel {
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
    ColumnCountRole,
    ColumnRatiosRole,
    ColumnKeysRole,
  };
  // QML mirror of EditorRowKind, position by position.
  enum class Kind { Text, Callout, Code, Toggle, ToggleEmpty, Divider, Unknown, Placeholder, Columns };
  Q_ENUM(Kind)

  using KeyedListModel::KeyedListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Brings the rows to `rows` (every row of the page, those inside columns too) through the fewest row
  // changes; returns whether any row came or went. This model lists the rows outside columns; each column
  // of a container has a model of its own, kept for the column's id, that changes the same way.
  bool apply(QList<EditorRow> rows);
  // The rows of one top-level block changed in place (see replaceRootRows); false, with nothing changed,
  // when its rows came or went.
  bool replaceRoot(int rootIndex, const QList<EditorRow>& rows);
  // Every row of the page in document order, those inside columns too.
  const QList<EditorRow>& rows() const { return all_; }
  // The position of the row with this key in this model; a block inside a column answers its
  // container's row (the outermost one that is a row of this model).
  Q_INVOKABLE int indexOfKey(const QString& key) const;
  // The rows of column `index` of the container with that id; null when there is no such column.
  // `columnKeys` is only there so that a binding asks again when the container's columns change.
  Q_INVOKABLE quelta::EditorRowModel* columnRows(const QString& containerId, int index,
                                                 const QString& columnKeys = {});

 private:
  // Brings this model's own rows to `rows`.
  bool applyOwn(QList<EditorRow> rows);
  EditorRowModel* columnModel(const QString& columnId);

  QList<EditorRow> rows_;
  QList<EditorRow> all_;
  // The models of the columns, by column id; a column that goes keeps its (emptied) model, as a view may
  // still hold it while its container's row goes.
  QHash<QString, EditorRowModel*> columns_;
};

}  // namespace quelta

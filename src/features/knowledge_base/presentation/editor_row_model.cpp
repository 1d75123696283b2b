/*
 * Serves the page's rows to QML as list models: one for the rows outside columns and one more for
 * each column. The top model keeps the whole page in all_ and its own share in rows_. A column's
 * model is filled through applyOwn alone, so its all_ and columns_ stay empty and questions about
 * containers belong to the top model. apply splits a full set of rows among the models, while
 * replaceRoot patches the rows of one top-level block where they stand. QML reaches the column
 * models through columnRows.
 */
#include "features/knowledge_base/presentation/editor_row_model.h"

#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <QQmlEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

QString TextBlockValue::text() const {
  if (const auto* text = blockAs<TextBlock>(block_)) {
    return text->text;
  }
  return {};
}

namespace {

// PlaceholderRole asks this for a row of whatever kind, so a text row answers "block" here.
QString placeholderLabel(const BlockPtr& block) {
  switch (block->kind()) {
    case BlockKind::table:
      return u"table"_s;
    case BlockKind::image:
      return u"image"_s;
    case BlockKind::pageRef:
      return u"subPage"_s;
    case BlockKind::database:
      return u"database"_s;
    case BlockKind::toggle:
      return u"toggle"_s;
    default:
      return u"block"_s;
  }
}

}  // namespace

int EditorRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant EditorRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) {
    return {};
  }
  const EditorRow& row = rows_[index.row()];
  switch (role) {
    case KeyRole:
      return row.key;
    case KindRole:
      return int(row.kind);
    case BlockIdRole:
      return row.block->id;
    case RootIndexRole:
      return row.rootIndex;
    case NestedRole:
      return row.nested;
    case ToggleChildRole:
      return row.toggleChild;
    case LiveRole:
      return row.live;
    case SelectedRole:
      return row.selected;
    case OpenRole:
      return row.open;
    case TextTypeRole:
      if (const auto* text = blockAs<TextBlock>(row.block)) {
        return int(text->type);
      }
      return 0;
    case CheckedRole:
      if (const auto* text = blockAs<TextBlock>(row.block)) {
        return text->checked;
      }
      return false;
    case TextValueRole:
      return QVariant::fromValue(TextBlockValue(row.block));
    case TextRole:
      // One role carries the main text of four block classes; a row of another class, such as a
      // column container, gives an empty string.
      if (const auto* callout = blockAs<CalloutBlock>(row.block)) {
        return callout->text;
      }
      if (const auto* code = blockAs<CodeBlock>(row.block)) {
        return code->code;
      }
      if (const auto* toggle = blockAs<ToggleBlock>(row.block)) {
        return toggle->title;
      }
      if (const auto* text = blockAs<TextBlock>(row.block)) {
        return text->text;
      }
      return QString();
    case CalloutVariantRole:
      if (const auto* callout = blockAs<CalloutBlock>(row.block)) {
        return int(callout->variant);
      }
      return 0;
    case LanguageRole:
      if (const auto* code = blockAs<CodeBlock>(row.block)) {
        return code->language;
      }
      return QString();
    case PlaceholderRole:
      return placeholderLabel(row.block);
    case ColumnCountRole:
      if (const auto* columns = blockAs<ColumnContainerBlock>(row.block)) {
        return int(columns->columns.size());
      }
      return 0;
    case ColumnRatiosRole: {
      QVariantList ratios;
      if (const auto* columns = blockAs<ColumnContainerBlock>(row.block)) {
        for (const auto& column : columns->columns) {
          ratios.append(column->widthRatio);
        }
      }
      return ratios;
    }
    case ColumnKeysRole: {
      QStringList keys;
      if (const auto* columns = blockAs<ColumnContainerBlock>(row.block)) {
        for (const auto& column : columns->columns) {
          keys.append(column->id);
        }
      }
      // The ids in column order as one string, so that adding, removing or reordering a column
      // changes its value: columns a and b give "a", a newline and "b".
      return keys.join(u'\n');
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> EditorRowModel::roleNames() const {
  return {{KeyRole, "key"},
          {KindRole, "kind"},
          {BlockIdRole, "blockId"},
          {RootIndexRole, "rootIndex"},
          {NestedRole, "nested"},
          {ToggleChildRole, "toggleChild"},
          {LiveRole, "live"},
          {SelectedRole, "selected"},
          {OpenRole, "open"},
          {TextTypeRole, "textType"},
          {CheckedRole, "checked"},
          {TextValueRole, "textValue"},
          {TextRole, "blockText"},
          {CalloutVariantRole, "calloutVariant"},
          {LanguageRole, "language"},
          {PlaceholderRole, "placeholderKind"},
          {ColumnCountRole, "columnCount"},
          {ColumnRatiosRole, "columnRatios"},
          {ColumnKeysRole, "columnKeys"}};
}

bool EditorRowModel::apply(QList<EditorRow> rows) {
  QList<EditorRow> own;
  own.reserve(rows.size());
  QHash<QString, QList<EditorRow>> byColumn;
  // Column ids in the order they first appear, since a QHash has no order of its own to walk.
  QStringList order;
  for (const EditorRow& row : rows) {
    if (row.container.isEmpty()) {
      own.append(row);
    } else {
      auto found = byColumn.find(row.columnId);
      if (found == byColumn.end()) {
        order.append(row.columnId);
        found = byColumn.insert(row.columnId, {});
      }
      found->append(row);
    }
  }
  all_ = std::move(rows);
  // Rows leave their old lists before they appear in new ones, so a block moved between a column and
  // the list is never shown twice.
  bool structural = false;
  for (auto it = columns_.begin(); it != columns_.end(); ++it) {
    if (!byColumn.contains(it.key()) && !(*it)->rows_.isEmpty()) {
      // The call stands left of || so that it runs even when structural is already true; the other
      // way round, later lists would be left unchanged after the first structural edit.
      structural = (*it)->applyOwn({}) || structural;
    }
  }
  structural = applyOwn(std::move(own)) || structural;
  for (const QString& columnId : order) {
    structural = columnModel(columnId)->applyOwn(byColumn.take(columnId)) || structural;
  }
  return structural;
}

EditorRowModel* EditorRowModel::columnModel(const QString& columnId) {
  // A new id gets a null slot here, and the reference lets the model made below fill it.
  EditorRowModel*& model = columns_[columnId];
  if (model == nullptr) {
    model = new EditorRowModel(this);
    // The parent deletes the model along with this one; explicit C++ ownership keeps the QML
    // engine from collecting it after columnRows has returned it.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
  }
  return model;
}

// Searches all_, so a container that itself sits inside a column is found too. The model is made
// on demand when a view asks before the column has rows, and apply later fills that same object,
// so the view need not ask again. A column's own model has an empty all_ and answers null.
EditorRowModel* EditorRowModel::columnRows(const QString& containerId, int index, const QString&) {
  for (const EditorRow& row : all_) {
    if (row.key != containerId) {
      continue;
    }
    const auto* columns = blockAs<ColumnContainerBlock>(row.block);
    if (columns == nullptr || index < 0 || index >= columns->columns.size()) {
      return nullptr;
    }
    return columnModel(columns->columns[index]->id);
  }
  return nullptr;
}

bool EditorRowModel::applyOwn(QList<EditorRow> rows) {
  // Rows are matched by key: a row with the same key is the same row, perhaps moved or changed,
  // and not a new one.
  return applyKeyedRows(rows_, std::move(rows),
                        [](const EditorRow& row) -> const QString& { return row.key; });
}

bool EditorRowModel::replaceRoot(int rootIndex, const QList<EditorRow>& rows) {
  // Updates all_ and gives positions in it. These differ from the positions in the lists on show,
  // as all_ also holds the rows inside columns, so each row is looked up again by key below.
  const std::optional<QList<int>> changed = replaceRootRows(all_, rootIndex, rows);
  if (!changed) {
    return false;
  }
  // The changed rows keep their place in the list that shows them.
  const auto first = std::lower_bound(rows_.begin(), rows_.end(), rootIndex,
                                      [](const EditorRow& row, int root) { return row.rootIndex < root; });
  const int offset = int(first - rows_.begin());
  for (const int at : *changed) {
    const EditorRow& row = all_[at];
    EditorRowModel* model = row.container.isEmpty() ? this : columns_.value(row.columnId);
    if (model == nullptr) {
      continue;
    }
    // This model's search can start at the block's first row, because rows_ is sorted by
    // rootIndex; a column's list is searched from its start.
    const int from = model == this ? offset : 0;
    for (int i = from; i < model->rows_.size(); ++i) {
      if (model->rows_[i].key == row.key) {
        model->rows_[i] = row;
        // No roles are named, which tells views to read all roles of the row again.
        Q_EMIT model->dataChanged(model->index(i), model->index(i));
        break;
      }
    }
  }
  return true;
}

int EditorRowModel::indexOfKey(const QString& key) const {
  // Each round climbs one container: a block in container B, itself in a column of container A,
  // goes to B, then to A, whose row is in rows_. The bound on depth ends the climb even if
  // containers ever named each other in a circle. A key that is not in the page leaves the loop at
  // once and gives -1. In a column's model the loop does not run, so the key is looked up as it
  // is.
  QString wanted = key;
  // A block inside columns stands for the outermost container around it.
  for (int depth = 0; depth < all_.size(); ++depth) {
    const auto found =
        std::find_if(all_.cbegin(), all_.cend(), [&](const EditorRow& row) { return row.key == wanted; });
    if (found == all_.cend() || found->container.isEmpty()) {
      break;
    }
    wanted = found->container;
  }
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i].key == wanted) {
      return i;
    }
  }
  return -1;
}

}  // namespace quelta

#include "moc_editor_row_model.cpp"

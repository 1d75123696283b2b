#include "features/knowledge_base/presentation/editor_row_model.h"

#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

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
    default:
      return {};
  }
}

QHash<int, QByteArray> EditorRowModel::roleNames() const {
  return {{KeyRole, "key"},           {KindRole, "kind"},
          {BlockIdRole, "blockId"},   {RootIndexRole, "rootIndex"},
          {NestedRole, "nested"},     {ToggleChildRole, "toggleChild"},
          {LiveRole, "live"},         {SelectedRole, "selected"},
          {OpenRole, "open"},         {TextTypeRole, "textType"},
          {CheckedRole, "checked"},   {TextValueRole, "textValue"},
          {TextRole, "blockText"},    {CalloutVariantRole, "calloutVariant"},
          {LanguageRole, "language"}, {PlaceholderRole, "placeholderKind"}};
}

bool EditorRowModel::apply(QList<EditorRow> rows) {
  using Op = EditorRowStep::Op;
  const QList<EditorRowStep> steps = diffEditorRows(rows_, rows);
  bool structural = false;
  // The working list follows each step, so positions stay those the view knows at that moment. Rows
  // that go or come side by side are announced as one run (a page opening inserts all its rows at once).
  for (qsizetype s = 0; s < steps.size(); ++s) {
    const EditorRowStep& step = steps[s];
    switch (step.op) {
      case Op::remove: {
        // Removals run from the last row up.
        int first = step.from;
        while (s + 1 < steps.size() && steps[s + 1].op == Op::remove && steps[s + 1].from == first - 1) {
          --first;
          ++s;
        }
        beginRemoveRows({}, first, step.from);
        rows_.remove(first, step.from - first + 1);
        endRemoveRows();
        structural = true;
        break;
      }
      case Op::move:
        // A row moved down is announced at the position past its destination.
        beginMoveRows({}, step.from, step.from, {}, step.to > step.from ? step.to + 1 : step.to);
        rows_.move(step.from, step.to);
        endMoveRows();
        structural = true;
        break;
      case Op::insert: {
        int last = step.to;
        while (s + 1 < steps.size() && steps[s + 1].op == Op::insert && steps[s + 1].to == last + 1) {
          ++last;
          ++s;
        }
        beginInsertRows({}, step.to, last);
        rows_.insert(step.to, last - step.to + 1, EditorRow());
        std::copy(rows.cbegin() + step.to, rows.cbegin() + last + 1, rows_.begin() + step.to);
        endInsertRows();
        structural = true;
        break;
      }
      case Op::change:
        break;
    }
  }
  // Every row now sits where it belongs; the changed ones take their new values.
  for (const EditorRowStep& step : steps) {
    if (step.op == Op::change) {
      rows_[step.to] = rows[step.to];
      Q_EMIT dataChanged(index(step.to), index(step.to));
    }
  }
  rows_ = std::move(rows);
  return structural;
}

bool EditorRowModel::replaceRoot(int rootIndex, const QList<EditorRow>& rows) {
  const std::optional<QList<int>> changed = replaceRootRows(rows_, rootIndex, rows);
  if (!changed) {
    return false;
  }
  for (const int row : *changed) {
    Q_EMIT dataChanged(index(row), index(row));
  }
  return true;
}

int EditorRowModel::indexOfKey(const QString& key) const {
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i].key == key) {
      return i;
    }
  }
  return -1;
}

}  // namespace quelta

/*
 * Stands between a table block in the editor and the view that shows it. setBlock brings the
 * document's table in and creates the edit model on first use; until then the editing calls do
 * nothing. User edits go to that model, which hands changed tables back through handOut to the
 * editor. Signals, with revision counters raised before them, tell the view what to read again.
 */
#include "features/knowledge_base/presentation/table_block_model.h"

#include "features/knowledge_base/presentation/knowledge_editor_model.h"

#include <QVariantMap>

namespace quelta {

TableBlockModel::TableBlockModel(QObject* parent) : QObject(parent) {}
TableBlockModel::~TableBlockModel() = default;

// A value that holds no table, or equals the current one, is ignored: the previous table stays and
// no signal goes out.
void TableBlockModel::setBlock(const TextBlockValue& value) {
  const auto* table = blockAs<TableBlock>(value.block());
  if (table == nullptr || value == block_)
    return;
  block_ = value;
  if (!model_) {
    // The callback captures this, which works because this object owns the model.
    model_ =
        std::make_unique<TableEditModel>(*table, [this](const std::shared_ptr<const TableBlock>& next,
                                                        bool isStructural) { handOut(next, isStructural); });
    ++shapeRevision_;
    Q_EMIT shapeChanged();
    Q_EMIT widthsChanged();
    Q_EMIT textsChanged();
    return;
  }
  // Only a new shape raises shapeRevision_; widths and texts are announced after every accepted
  // value.
  if (model_->setBlock(*table) == TableEditModel::Update::newShape) {
    ++shapeRevision_;
    Q_EMIT shapeChanged();
  }
  ++textRevision_;
  Q_EMIT widthsChanged();
  Q_EMIT textsChanged();
}

// The flag is inverted on the way: a structural change reaches the editor as false, any other edit
// as true.
void TableBlockModel::handOut(const std::shared_ptr<const TableBlock>& table, bool isStructural) {
  if (editor_)
    editor_->replaceBlockFromView(table, !isStructural);
}

// Inserting or moving a line shifts cell positions, so focus, widths and texts must all be read
// again. The shape signal is left to setBlock.
void TableBlockModel::afterStructural() {
  Q_EMIT focusChanged();
  Q_EMIT widthsChanged();
  ++textRevision_;
  Q_EMIT textsChanged();
}

void TableBlockModel::editCell(int row, int column, const QString& text) {
  if (model_)
    model_->editCell(row, column, text);
}

void TableBlockModel::focusCell(int row, int column) {
  if (model_ && model_->focusCell(row, column))
    Q_EMIT focusChanged();
}

void TableBlockModel::focusNext(int row, int column) {
  if (model_ && model_->focusNext(row, column))
    Q_EMIT focusChanged();
}

void TableBlockModel::focusPrevious(int row, int column) {
  if (model_ && model_->focusPrevious(row, column))
    Q_EMIT focusChanged();
}

// Clears focus only if this cell still has it. When focus has already moved from (0, 0) to (0, 1),
// a late leaveCell(0, 0) sees column 1 and does nothing, so the new focus survives.
void TableBlockModel::leaveCell(int row, int column) {
  if (model_ && model_->focusedRow() == row && model_->focusedColumn() == column) {
    model_->focusCell(-1, -1);
    Q_EMIT focusChanged();
  }
}

void TableBlockModel::insertRow(int at) {
  if (model_ && model_->insertRow(at))
    afterStructural();
}

void TableBlockModel::insertColumn(int at) {
  if (model_ && model_->insertColumn(at))
    afterStructural();
}

void TableBlockModel::reorderRow(int from, int to) {
  if (model_ && model_->reorderRow(from, to))
    afterStructural();
}

void TableBlockModel::reorderColumn(int from, int to) {
  if (model_ && model_->reorderColumn(from, to))
    afterStructural();
}

void TableBlockModel::resizeColumn(int column, double delta) {
  if (model_ && model_->resizeColumn(column, delta))
    Q_EMIT widthsChanged();
}

void TableBlockModel::endResize() {
  if (model_)
    model_->endResize();
}

// Axis 0 means rows and any other number columns, here and in runMenuAction. The list is empty
// before the first table arrives.
QVariantList TableBlockModel::menuItems(int axis, int index) const {
  QVariantList out;
  if (!model_)
    return out;
  for (const TableLineMenuItem& item :
       model_->menuItems(axis == 0 ? TableLineAxis::row : TableLineAxis::column, index, russian_)) {
    out.append(QVariantMap{{QStringLiteral("action"), int(item.action)},
                           {QStringLiteral("text"), item.text},
                           {QStringLiteral("enabled"), item.enabled},
                           {QStringLiteral("danger"), item.danger}});
  }
  return out;
}

// The action must be a number that menuItems gave out, since the cast back to the enum checks
// nothing.
void TableBlockModel::runMenuAction(int axis, int index, int action) {
  if (model_ && model_->runMenuAction(axis == 0 ? TableLineAxis::row : TableLineAxis::column, index,
                                      TableLineAction(action)))
    afterStructural();
}

void TableBlockModel::deleteTable() {
  if (editor_ && block_.block())
    editor_->removeBlock(block_.block()->id);
}

}  // namespace quelta

#include "moc_table_block_model.cpp"

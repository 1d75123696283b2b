/*
 * Keeps a table as parallel lists: shown cells, hidden cells per row, widths, and a copy of the
 * texts in the form that blocks carry. An edit checks its indexes, changes these lists together
 * and then emits a snapshot built from the texts, so the texts have to be brought up to date
 * before a snapshot is taken. What was emitted may come back through setBlock, which compares
 * shapes to decide between updating the cells in place and building them anew. Resizing is the
 * exception: it gathers width changes silently until endResize.
 */
#include "features/knowledge_base/presentation/table_edit_model.h"

#include <algorithm>
#include <utility>

namespace quelta {

QList<TableLineMenuItem> tableLineMenuItems(TableLineAxis axis, bool isHeader, bool isFirstLine,
                                            bool canDelete, bool russian) {
  const bool rows = axis == TableLineAxis::row;
  auto pick = [russian](const char* en, const char* ru) {
    return russian ? QString::fromUtf8(ru) : QString::fromUtf8(en);
  };
  QList<TableLineMenuItem> items;
  items.append({TableLineAction::insertBefore, rows ? pick("Insert row above", "Вставить строку выше")
                                                    : pick("Insert column left", "Вставить столбец слева")});
  items.append({TableLineAction::insertAfter, rows ? pick("Insert row below", "Вставить строку ниже")
                                                   : pick("Insert column right", "Вставить столбец справа")});
  items.append({TableLineAction::duplicate, rows ? pick("Duplicate row", "Дублировать строку")
                                                 : pick("Duplicate column", "Дублировать столбец")});
  // The toggle is left out for other lines, so an action's position in the list varies; go by the
  // item's action, not its index.
  if (isFirstLine) {
    QString text;
    if (rows) {
      text = isHeader ? pick("Remove header row", "Убрать заголовок строки")
                      : pick("Make header row", "Сделать строку заголовком");
    } else {
      text = isHeader ? pick("Remove header column", "Убрать заголовок столбца")
                      : pick("Make header column", "Сделать столбец заголовком");
    }
    items.append({TableLineAction::toggleHeader, text});
  }
  // `canDelete` fills both `enabled` and `danger`, so the item is not marked as dangerous while it
  // can't be chosen.
  items.append({TableLineAction::remove,
                rows ? pick("Delete row", "Удалить строку") : pick("Delete column", "Удалить столбец"),
                canDelete, canDelete});
  return items;
}

// Building the first cells does not call `emit`; only later edits do.
TableEditModel::TableEditModel(const TableBlock& block, Emit emit) : emit_(std::move(emit)) {
  rebuildFrom(block);
}

// Rows of 3, 1 and 2 cells give {3, 3}. No rows but two stored widths give {1, 2}, and rows that
// are all empty still count as one column.
std::pair<qsizetype, qsizetype> TableEditModel::shapeOf(const TableBlock& block) {
  qsizetype columns = 0;
  for (const QStringList& row : block.cells)
    columns = std::max(columns, row.size());
  if (block.cells.isEmpty())
    return {1, std::max<qsizetype>(1, block.columnWidths.size())};
  return {block.cells.size(), std::max<qsizetype>(1, columns)};
}

// Binary search for the widest table within the padding budget, which works because padding never
// shrinks as columns are added. With one row of 30,000 cells beside an empty one, 10,000 columns
// are shown: they add exactly 10,000 empty cells, and one more column would exceed the limit. One
// column is the floor, even when so many rows are empty that it alone passes the budget.
qsizetype TableEditModel::columnsToShow(const TableBlock& block, qsizetype longest) {
  // The empty cells that `columns` shown columns add to the short rows; they grow with the columns.
  const auto padding = [&block](qsizetype columns) {
    qsizetype cells = 0;
    for (const QStringList& row : block.cells)
      cells += std::max<qsizetype>(0, columns - row.size());
    return cells;
  };
  if (padding(longest) <= kMaxPaddingCells)
    return longest;
  qsizetype within = 1;
  qsizetype beyond = longest;
  // `beyond` is known to be over budget. The middle lies strictly between the two bounds, so each
  // turn narrows the gap and the loop ends.
  while (beyond - within > 1) {
    const qsizetype middle = within + (beyond - within) / 2;
    (padding(middle) <= kMaxPaddingCells ? within : beyond) = middle;
  }
  return within;
}

// Hidden cells count here because shapeOf measures the whole stored rows; without them a table
// with hidden columns would never match its own block.
std::pair<qsizetype, qsizetype> TableEditModel::workingShape() const {
  qsizetype columns = 0;
  for (qsizetype r = 0; r < cells_.size(); ++r)
    columns = std::max(columns, cells_[r].size() + hidden_[r].size());
  return {cells_.size(), columns};
}

// Replaces every cell, each with a new field id. `nextField_` keeps counting across rebuilds, so
// an id from before is not given out again. The focus is not touched.
void TableEditModel::rebuildFrom(const TableBlock& block, std::optional<qsizetype> shown) {
  id_ = block.id;
  hasHeaderRow_ = block.hasHeaderRow;
  hasHeaderColumn_ = block.hasHeaderColumn;
  blockShape_ = shapeOf(block);
  const qsizetype rows = blockShape_.first;
  const qsizetype longest = blockShape_.second;
  const qsizetype columns = shown ? std::clamp<qsizetype>(*shown, 1, longest) : columnsToShow(block, longest);
  cells_.clear();
  cells_.reserve(rows);
  hidden_.clear();
  hidden_.reserve(rows);
  for (qsizetype r = 0; r < rows; ++r) {
    Row row;
    row.reserve(columns);
    for (qsizetype c = 0; c < columns; ++c)
      row.append(newCell(block.cellText(r, c)));
    cells_.append(std::move(row));
    // mid() past the end of a list is empty, so a row shorter than the shown columns hides
    // nothing.
    hidden_.append(r < block.cells.size() ? block.cells[r].mid(columns) : QStringList());
  }
  widths_ = block.columnWidths.mid(0, columns);
  hiddenWidths_ = block.columnWidths.mid(columns);
  // Each shown column needs a width, as the column edits index `widths_` with the same positions
  // as the cells. Hidden columns without a stored width get none.
  while (widths_.size() < columns)
    widths_.append(TableBlock::kDefaultColumnWidth);
  syncTexts();
}

// Padding becomes real here: in a table three columns wide, a stored row of one cell is written
// out with three, the last two empty. Hidden cells follow the shown ones, in their stored order.
void TableEditModel::syncTexts() {
  texts_.clear();
  texts_.reserve(cells_.size());
  for (qsizetype r = 0; r < cells_.size(); ++r) {
    QStringList line;
    line.reserve(cells_[r].size() + hidden_[r].size());
    for (const Cell& cell : cells_[r])
      line.append(cell.text);
    line.append(hidden_[r]);
    texts_.append(std::move(line));
  }
}

TableEditModel::Update TableEditModel::setBlock(const TableBlock& block) {
  const auto shape = shapeOf(block);
  const auto working = workingShape();
  // The working copy may have another shape than the last block (a structural change not yet back).
  if (shape != blockShape_ || shape != working) {
    // A structural change of this model coming back keeps the columns it shows.
    rebuildFrom(block, shape == working ? std::optional(columnCount()) : std::nullopt);
    return Update::newShape;
  }
  id_ = block.id;
  hasHeaderRow_ = block.hasHeaderRow;
  hasHeaderColumn_ = block.hasHeaderColumn;
  bool asShown = true;
  static const QStringList kNoRow;
  const QList<QStringList>& known = std::as_const(texts_);
  for (qsizetype r = 0; r < cells_.size(); ++r) {
    // A table stored without rows has one empty row here.
    const QStringList& incoming = r < block.cells.size() ? block.cells.at(r) : kNoRow;
    // A row this model handed out comes back as the same list: nothing to look at (read without
    // detaching, as the block shares these lists).
    if (r < known.size() && incoming.constData() == known.at(r).constData() &&
        incoming.size() == known.at(r).size())
      continue;
    for (qsizetype c = 0; c < cells_[r].size(); ++c)
      cells_[r][c].text = block.cellText(r, c);
    hidden_[r] = incoming.mid(cells_[r].size());
    // A row that needed padding fails this: one stored cell against three shown and none hidden is
    // 1, not 3.
    asShown = asShown && incoming.size() == cells_[r].size() + hidden_[r].size();
  }
  // Taking over the block's lists lets the same rows pass the pointer test next time. If any row
  // was padded, the texts have to be built from the cells instead, or editCell could index past a
  // short row.
  if (asShown && block.cells.size() == cells_.size())
    texts_ = block.cells;
  else
    syncTexts();
  for (qsizetype c = 0; c < widths_.size(); ++c)
    widths_[c] = c < block.columnWidths.size() ? block.columnWidths[c] : TableBlock::kDefaultColumnWidth;
  hiddenWidths_ = block.columnWidths.mid(widths_.size());
  return Update::sameShape;
}

QString TableEditModel::text(qsizetype row, qsizetype column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
    return {};
  return cells_[row][column].text;
}

// Ids start at 1, so 0 stands for no field.
quint64 TableEditModel::fieldId(qsizetype row, qsizetype column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
    return 0;
  return cells_[row][column].field;
}

double TableEditModel::gridWidth() const {
  double sum = 0;
  for (double w : widths_)
    sum += w;
  return sum;
}

// Reads `texts_`, not the cells. The concatenation is skipped when no widths are hidden, so the
// block can be given the width list as it is.
std::shared_ptr<const TableBlock> TableEditModel::snapshot() const {
  if (hiddenWidths_.isEmpty())
    return std::make_shared<const TableBlock>(texts_, widths_, hasHeaderRow_, hasHeaderColumn_, id_);
  return std::make_shared<const TableBlock>(texts_, widths_ + hiddenWidths_, hasHeaderRow_, hasHeaderColumn_,
                                            id_);
}

bool TableEditModel::focusCell(qsizetype row, qsizetype column) {
  // Only the full pair clears the focus; (-1, 2) falls through to the range check and leaves the
  // focus as it was.
  if (row == -1 && column == -1) {
    focusedRow_ = -1;
    focusedColumn_ = -1;
    return false;
  }
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
    return false;
  focusedRow_ = int(row);
  focusedColumn_ = int(column);
  return true;
}

// Moves on from the cell passed in, not from the recorded focus. In a table of 2 rows and 3
// columns, (0, 2) leads to (1, 0), and (1, 2) has no next cell.
std::optional<TableCell> TableEditModel::focusNext(qsizetype row, qsizetype column) {
  TableCell next;
  if (column + 1 < columnCount())
    next = {row, column + 1};
  else if (row + 1 < rowCount())
    next = {row + 1, 0};
  else
    return std::nullopt;
  if (!focusCell(next.row, next.column))
    return std::nullopt;
  return next;
}

// The mirror of focusNext: (1, 0) leads to the last column of the row above, and (0, 0) has no
// previous cell.
std::optional<TableCell> TableEditModel::focusPrevious(qsizetype row, qsizetype column) {
  TableCell previous;
  if (column >= 1)
    previous = {row, column - 1};
  else if (row >= 1)
    previous = {row - 1, columnCount() - 1};
  else
    return std::nullopt;
  if (!focusCell(previous.row, previous.column))
    return std::nullopt;
  return previous;
}

// The common end of the structural edits. The focus is dropped by default because rows or columns
// may have shifted under its indexes; header toggles and resizing move no cell and keep it.
// `blockShape_` stays at the last block received, which setBlock relies on. Emitting comes last,
// once cells, texts and focus agree.
void TableEditModel::structuralChange(bool resetFocus) {
  syncTexts();
  if (resetFocus) {
    focusedRow_ = -1;
    focusedColumn_ = -1;
  }
  if (emit_)
    emit_(snapshot(), true);
}

bool TableEditModel::editCell(qsizetype row, qsizetype column, const QString& text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
    return false;
  if (cells_[row][column].text == text)
    return false;
  cells_[row][column].text = text;
  // Writing through `texts_` detaches this one row from the snapshots already handed out. They
  // keep the old text, and the other rows stay shared, so setBlock can skip them when the block
  // returns.
  texts_[row][column] = text;
  if (emit_)
    emit_(snapshot(), false);
  return true;
}

bool TableEditModel::insertRow(qsizetype at) {
  // `at` may equal the row count, which appends.
  if (at < 0 || at > rowCount())
    return false;
  Row row;
  for (qsizetype c = 0; c < columnCount(); ++c)
    row.append(newCell());
  cells_.insert(at, std::move(row));
  // `hidden_` is indexed by the same row numbers as `cells_`, so each row edit has to change both.
  hidden_.insert(at, QStringList());
  structuralChange();
  return true;
}

bool TableEditModel::duplicateRow(qsizetype row) {
  if (row < 0 || row >= rowCount())
    return false;
  Row copy;
  // The copy takes the texts but gets its own field ids, so the two rows are edited through
  // separate fields.
  for (const Cell& cell : cells_[row])
    copy.append(newCell(cell.text));
  cells_.insert(row + 1, std::move(copy));
  hidden_.insert(row + 1, hidden_[row]);
  structuralChange();
  return true;
}

bool TableEditModel::deleteRow(qsizetype row) {
  // The last row stays, as columnCount() is read from the first row and would fall to 0 without
  // one.
  if (rowCount() <= 1 || row < 0 || row >= rowCount())
    return false;
  cells_.removeAt(row);
  hidden_.removeAt(row);
  structuralChange();
  return true;
}

bool TableEditModel::toggleHeaderRow() {
  hasHeaderRow_ = !hasHeaderRow_;
  structuralChange(false);
  return true;
}

bool TableEditModel::insertColumn(qsizetype at) {
  if (at < 0 || at > columnCount())
    return false;
  // Each row holds exactly columnCount() shown cells, so `at` fits all of them. Inserting at the
  // end places the column after the last shown one and before the hidden cells.
  for (Row& row : cells_)
    row.insert(at, newCell());
  widths_.insert(at, TableBlock::kDefaultColumnWidth);
  structuralChange();
  return true;
}

bool TableEditModel::duplicateColumn(qsizetype column) {
  if (column < 0 || column >= columnCount())
    return false;
  for (Row& row : cells_)
    row.insert(column + 1, newCell(row[column].text));
  widths_.insert(column + 1, widths_[column]);
  structuralChange();
  return true;
}

bool TableEditModel::deleteColumn(qsizetype column) {
  if (columnCount() <= 1 || column < 0 || column >= columnCount())
    return false;
  // No hidden column moves up to fill the gap: with 5 columns shown and 2 hidden, 4 shown and 2
  // hidden remain, and setBlock keeps the 4 when the block returns.
  for (Row& row : cells_)
    row.removeAt(column);
  widths_.removeAt(column);
  structuralChange();
  return true;
}

bool TableEditModel::toggleHeaderColumn() {
  hasHeaderColumn_ = !hasHeaderColumn_;
  structuralChange(false);
  return true;
}

bool TableEditModel::reorderRow(qsizetype from, qsizetype to) {
  if (from == to || from < 0 || from >= rowCount() || to < 0 || to >= rowCount())
    return false;
  // Taking the line out shifts those after it back by one, so a downward move aims one lower. In A
  // B C, moving 0 to 2 gives target 1 and B A C; moving 2 to 0 gives C A B. Moving 0 to 1 gives
  // target 0, where the line already is, so nothing is emitted.
  const qsizetype target = reorderTarget(from, to);
  if (target == from)
    return false;
  cells_.move(from, target);
  hidden_.move(from, target);
  structuralChange();
  return true;
}

bool TableEditModel::reorderColumn(qsizetype from, qsizetype to) {
  if (from == to || from < 0 || from >= columnCount() || to < 0 || to >= columnCount())
    return false;
  const qsizetype target = reorderTarget(from, to);
  if (target == from)
    return false;
  for (Row& row : cells_)
    row.move(from, target);
  // The width travels with its column, or the moved texts would take on a neighbour's width.
  widths_.move(from, target);
  structuralChange();
  return true;
}

bool TableEditModel::resizeColumn(qsizetype column, double delta) {
  if (column < 0 || column >= widths_.size())
    return false;
  // The clamped width is the base for the next delta: 590 plus 50 stops at 600, and a following
  // -20 gives 580 at once. A stored width outside the limits is pulled inside on the first step.
  const double next = std::clamp(widths_[column] + delta, kMinColumnWidth, kMaxColumnWidth);
  if (next == widths_[column])
    return false;
  widths_[column] = next;
  resized_ = true;
  return true;
}

void TableEditModel::endResize() {
  // A drag that never moved the width changes nothing in the page.
  if (!std::exchange(resized_, false))
    return;
  structuralChange(false);
}

QList<TableLineMenuItem> TableEditModel::menuItems(TableLineAxis axis, qsizetype index, bool russian) const {
  const bool rows = axis == TableLineAxis::row;
  // Deleting is offered only while more than one line is left, the same limit that deleteRow and
  // deleteColumn enforce.
  return tableLineMenuItems(axis, rows ? hasHeaderRow_ : hasHeaderColumn_, index == 0,
                            (rows ? rowCount() : columnCount()) > 1, russian);
}

bool TableEditModel::runMenuAction(TableLineAxis axis, qsizetype index, TableLineAction action) {
  const bool rows = axis == TableLineAxis::row;
  switch (action) {
    case TableLineAction::insertBefore:
      return rows ? insertRow(index) : insertColumn(index);
    case TableLineAction::insertAfter:
      // For the last line, index + 1 equals the line count, which the insert methods accept as an
      // append.
      return rows ? insertRow(index + 1) : insertColumn(index + 1);
    case TableLineAction::duplicate:
      return rows ? duplicateRow(index) : duplicateColumn(index);
    case TableLineAction::toggleHeader:
      // The header flags concern only the first line, so a toggle asked for on another line must
      // not change them.
      if (index != 0)
        return false;
      return rows ? toggleHeaderRow() : toggleHeaderColumn();
    case TableLineAction::remove:
      return rows ? deleteRow(index) : deleteColumn(index);
  }
  // Reached when an integer cast to the enum matches none of the cases.
  return false;
}

}  // namespace quelta

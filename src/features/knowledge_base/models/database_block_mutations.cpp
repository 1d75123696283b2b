/*
 * Edits a database block by building a new one: an edit copies the lists it changes, replaces or
 * moves records in the copies and hands them to copyWith, which keeps the block's id. The block
 * passed in is not altered, so a caller has to go on with the returned pointer. Records that an
 * edit does not touch stay shared between the old block and the new one. An index out of range or
 * a row id that is not found gives back the same pointer. Board edits work on the first select
 * column, whose option ids are stored in the row cells.
 */
#include "features/knowledge_base/models/database_block_mutations.h"

#include <algorithm>

namespace quelta::DatabaseBlockMutations {

namespace {

constexpr double kMinColumnWidth = 80.0;
constexpr double kMaxColumnWidth = 600.0;

template <typename T>
bool validIndex(const QList<T>& list, qsizetype index) {
  return index >= 0 && index < list.size();
}

// Every view with that id replaced by `edit` of it.
template <typename Edit>
DatabaseBlockPtr editViews(const DatabaseBlockPtr& block, const QString& viewId, Edit&& edit) {
  // The list is a copy, so assigning to its pointers leaves the old block's views as they were. An
  // id that matches nothing still yields a new block, with the same views.
  QList<DbViewPtr> views = block->views();
  for (DbViewPtr& view : views) {
    if (view->id == viewId) {
      view = edited(*view, edit);
    }
  }
  return block->copyWith({.views = std::move(views)});
}

// Has to pick the same column as DatabaseBlock::firstSelectColumn, since moveCardToGroup uses that
// one; this version gives the index needed for replacing the column, or -1.
qsizetype firstSelectColumnIndex(const DatabaseBlock& block) {
  for (qsizetype i = 0; i < block.columns().size(); ++i) {
    if (block.columns()[i]->type == DbPropertyType::select) {
      return i;
    }
  }
  return -1;
}

// The option id a row holds under a select column, counted as none unless it names one of its options.
std::optional<QString> groupOf(const DbRow& row, const DbColumn* column) {
  // Without a select column every row counts as having no group.
  if (column == nullptr) {
    return std::nullopt;
  }
  const DbValue* value = row.valueOf(column->id);
  // A missing or non-string value also means no group.
  if (value == nullptr || !value->is_string()) {
    return std::nullopt;
  }
  const QString optionId = toQString(value->get_ref<const std::string&>());
  return column->optionById(optionId) ? std::optional<QString>(optionId) : std::nullopt;
}

}  // namespace

// With duplicate ids the first row wins.
std::optional<qsizetype> indexOfRow(const DatabaseBlock& block, const QString& rowId) {
  for (qsizetype i = 0; i < block.rows().size(); ++i) {
    if (block.rows()[i]->id == rowId) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<qsizetype> indexOfColumn(const DatabaseBlock& block, const QString& columnId) {
  for (qsizetype i = 0; i < block.columns().size(); ++i) {
    if (block.columns()[i]->id == columnId) {
      return i;
    }
  }
  return std::nullopt;
}

DatabaseTemplatePtr templateById(const DatabaseBlock& block, const QString& templateId) {
  for (const DatabaseTemplatePtr& item : block.templates()) {
    if (item->id == templateId) {
      return item;
    }
  }
  return nullptr;
}

// Gives nullptr both when no default is set and when the stored id no longer names a template.
DatabaseTemplatePtr defaultTemplate(const DatabaseBlock& block) {
  return block.defaultTemplateId() ? templateById(block, *block.defaultTemplateId()) : nullptr;
}

// The row goes in as given, id included, so a caller that wants to keep the row's identity has to
// pass one with the old id.
DatabaseBlockPtr setRow(const DatabaseBlockPtr& block, qsizetype rowIndex, const DbRowPtr& row) {
  if (!validIndex(block->rows(), rowIndex)) {
    return block;
  }
  QList<DbRowPtr> rows = block->rows();
  rows[rowIndex] = row;
  return block->copyWith({.rows = std::move(rows)});
}

DatabaseBlockPtr setRowTitle(const DatabaseBlockPtr& block, qsizetype rowIndex, const QString& title) {
  if (!validIndex(block->rows(), rowIndex)) {
    return block;
  }
  // The records are const, so the title is set on a copy, which then takes the old row's place.
  return setRow(block, rowIndex,
                edited(*block->rows()[rowIndex], [&](DbRow& row) { row.cachedTitle = title; }));
}

// The value is stored under the column's id and not its index, so it stays with the column when
// the order changes. A value of none clears the cell.
DatabaseBlockPtr setCellValue(const DatabaseBlockPtr& block, qsizetype rowIndex, qsizetype columnIndex,
                              const std::optional<DbValue>& value) {
  if (!validIndex(block->rows(), rowIndex) || !validIndex(block->columns(), columnIndex)) {
    return block;
  }
  return setRow(block, rowIndex,
                block->rows()[rowIndex]->withValue(block->columns()[columnIndex]->id, value));
}

// Replaces the column and the cell in a single step, so that no block in between has a cell naming
// an option its column lacks.
DatabaseBlockPtr setOptionCell(const DatabaseBlockPtr& block, qsizetype rowIndex, qsizetype columnIndex,
                               const DbColumnPtr& column, const std::optional<DbValue>& value) {
  if (!validIndex(block->rows(), rowIndex) || !validIndex(block->columns(), columnIndex)) {
    return block;
  }
  QList<DbColumnPtr> columns = block->columns();
  columns[columnIndex] = column;
  QList<DbRowPtr> rows = block->rows();
  // The key is the id of the column being put in, so that column should carry the id of the one it
  // replaces, or the other rows' values would no longer be found under it.
  rows[rowIndex] = rows[rowIndex]->withValue(column->id, value);
  return block->copyWith({.columns = std::move(columns), .rows = std::move(rows)});
}

// Writes to the first date column and replaces the whole stored value, so an end that is not
// passed is dropped.
DatabaseBlockPtr setRowRange(const DatabaseBlockPtr& block, qsizetype rowIndex, const DateTime& start,
                             const std::optional<DateTime>& end) {
  const DbColumnPtr dateColumn = block->firstDateColumn();
  if (!dateColumn || !validIndex(block->rows(), rowIndex)) {
    return block;
  }
  return setRow(
      block, rowIndex,
      block->rows()[rowIndex]->withValue(dateColumn->id, Json(toStdString(DbDateValue::format(start, end)))));
}

// Moves the start and keeps the length of the range: one from the 3rd to the 5th, moved to the
// 10th, ends on the 12th. A row with no full range gets a start alone.
DatabaseBlockPtr setRowDate(const DatabaseBlockPtr& block, qsizetype rowIndex, const DateTime& start) {
  const DbColumnPtr dateColumn = block->firstDateColumn();
  if (!dateColumn || !validIndex(block->rows(), rowIndex)) {
    return block;
  }
  const DbValue* raw = block->rows()[rowIndex]->valueOf(dateColumn->id);
  const DbDateValue old = raw ? DbDateValue::parse(*raw) : DbDateValue{};
  std::optional<DateTime> end;
  if (old.start && old.end) {
    end = start.add(old.end->difference(*old.start));
  }
  return setRowRange(block, rowIndex, start, end);
}

// `targetIndex` is a gap between rows, counted while the row is still in its place. With A B C D,
// moving A to 3 gives B C A D.
DatabaseBlockPtr reorderRow(const DatabaseBlockPtr& block, const QString& rowId, qsizetype targetIndex) {
  const auto from = indexOfRow(*block, rowId);
  if (!from) {
    return block;
  }
  // Taking the row out shifts later rows down by one, so a target behind it shrinks by one: 3
  // becomes 2 for a row at 0. The gaps just before and just after the row both come out as its own
  // index and change nothing.
  qsizetype target = targetIndex > *from ? targetIndex - 1 : targetIndex;
  if (target == *from) {
    return block;
  }
  QList<DbRowPtr> rows = block->rows();
  // The size is read before the removal, so size - 1 is the end position once the row is out.
  target = std::clamp<qsizetype>(target, 0, rows.size() - 1);
  const DbRowPtr row = rows.takeAt(*from);
  rows.insert(target, row);
  return block->copyWith({.rows = std::move(rows)});
}

// The dragged row ends up at the index the target had. With A B C D, A onto C gives B C A D, and D
// onto B gives A D B C, so it lands after the target when moving down and before it when moving
// up.
DatabaseBlockPtr moveRowOnto(const DatabaseBlockPtr& block, const QString& draggedId,
                             const QString& targetId) {
  const auto from = indexOfRow(*block, draggedId);
  const auto to = indexOfRow(*block, targetId);
  if (!from || !to || *from == *to) {
    return block;
  }
  QList<DbRowPtr> rows = block->rows();
  const DbRowPtr row = rows.takeAt(*from);
  rows.insert(*to, row);
  return block->copyWith({.rows = std::move(rows)});
}

// Sets the card's option and places it among the cards of that group. `indexInGroup` counts the
// group's cards without the moved one, while the position found is an index into all rows.
DatabaseBlockPtr moveCardToGroup(const DatabaseBlockPtr& block, const QString& rowId,
                                 const std::optional<QString>& optionId, qsizetype indexInGroup) {
  const auto from = indexOfRow(*block, rowId);
  if (!from) {
    return block;
  }
  QList<DbRowPtr> rows = block->rows();
  // The row is taken out before the group is collected, so the indexes below already fit the list
  // it is inserted into.
  DbRowPtr row = rows.takeAt(*from);
  const DbColumnPtr groupColumn = block->firstSelectColumn();
  if (groupColumn) {
    row = row->withValue(groupColumn->id,
                         optionId ? std::optional<DbValue>(Json(toStdString(*optionId))) : std::nullopt);
  }
  QList<qsizetype> group;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // Two empty optionals compare equal, so the cards without a valid option form a group of their
    // own.
    if (groupOf(*rows[i], groupColumn.get()) == optionId) {
      group.append(i);
    }
  }
  // An empty group puts the card at the end of all rows. With the group at rows 0 and 2, index 1
  // gives position 2, a negative index gives 0, and index 5 gives 3, just behind the last card.
  qsizetype position = rows.size();
  if (indexInGroup >= 0 && indexInGroup < group.size()) {
    position = group[indexInGroup];
  } else if (indexInGroup < 0 && !group.isEmpty()) {
    position = group.first();
  } else if (!group.isEmpty()) {
    position = group.last() + 1;
  }
  rows.insert(std::clamp<qsizetype>(position, 0, rows.size()), row);
  return block->copyWith({.rows = std::move(rows)});
}

DatabaseBlockPtr updateColumn(const DatabaseBlockPtr& block, qsizetype columnIndex,
                              const DbColumnPtr& column) {
  if (!validIndex(block->columns(), columnIndex)) {
    return block;
  }
  QList<DbColumnPtr> columns = block->columns();
  columns[columnIndex] = column;
  return block->copyWith({.columns = std::move(columns)});
}

// Index 0 is refused because the first column holds the titles. The column's values are removed
// from the rows in the same step, so none stay behind under an id that no column has.
DatabaseBlockPtr deleteColumn(const DatabaseBlockPtr& block, qsizetype columnIndex) {
  if (columnIndex == 0 || !validIndex(block->columns(), columnIndex)) {
    return block;
  }
  QList<DbColumnPtr> columns = block->columns();
  const QString columnId = columns.takeAt(columnIndex)->id;
  QList<DbRowPtr> rows = block->rows();
  for (DbRowPtr& row : rows) {
    // Rows without a value for the column are not copied and stay shared.
    if (row->valueOf(columnId) != nullptr) {
      row = row->withValue(columnId, std::nullopt);
    }
  }
  return block->copyWith({.columns = std::move(columns), .rows = std::move(rows)});
}

DatabaseBlockPtr resizeColumn(const DatabaseBlockPtr& block, qsizetype columnIndex, double delta) {
  if (!validIndex(block->columns(), columnIndex)) {
    return block;
  }
  const DbColumnPtr& column = block->columns()[columnIndex];
  return updateColumn(block, columnIndex, edited(*column, [&](DbColumn& c) {
                        // The sum is clamped, not the delta: a width of 100 with a delta of -50
                        // becomes 80, and 590 with 30 becomes 600.
                        c.width = std::clamp(c.width + delta, kMinColumnWidth, kMaxColumnWidth);
                      }));
}

DatabaseBlockPtr renameBoardColumn(const DatabaseBlockPtr& block, const QString& optionId,
                                   const QString& label) {
  const qsizetype index = firstSelectColumnIndex(*block);
  if (index < 0) {
    return block;
  }
  return updateColumn(block, index, edited(*block->columns()[index], [&](DbColumn& column) {
                        for (DbOption& option : column.options) {
                          if (option.id == optionId) {
                            // The option keeps its id, so cells that hold it stay in the group and
                            // no row needs a change; the colour is kept too.
                            option = DbOption(label, option.colorIndex, option.id);
                          }
                        }
                      }));
}

// Removes the option and empties the cells that hold it, in one copy, so those cards move to the
// group without an option.
DatabaseBlockPtr deleteBoardColumn(const DatabaseBlockPtr& block, const QString& optionId) {
  const qsizetype index = firstSelectColumnIndex(*block);
  if (index < 0) {
    return block;
  }
  const DbColumnPtr& column = block->columns()[index];
  QList<DbColumnPtr> columns = block->columns();
  columns[index] = edited(*column, [&](DbColumn& c) {
    c.options.removeIf([&](const DbOption& option) { return option.id == optionId; });
  });
  // Cells hold the option id as a JSON string, so the id is converted once and compared with each
  // value.
  const Json optionValue(toStdString(optionId));
  QList<DbRowPtr> rows = block->rows();
  for (DbRowPtr& row : rows) {
    const DbValue* value = row->valueOf(column->id);
    if (value != nullptr && *value == optionValue) {
      row = row->withValue(column->id, std::nullopt);
    }
  }
  return block->copyWith({.columns = std::move(columns), .rows = std::move(rows)});
}

DatabaseBlockPtr addView(const DatabaseBlockPtr& block, const DbViewPtr& view) {
  QList<DbViewPtr> views = block->views();
  views.append(view);
  // The id is set together with the list, so the new view is active as soon as it exists.
  return block->copyWith({.activeViewId = view->id, .views = std::move(views)});
}

// The id is not checked against the views; with an unknown one, activeView shows the first view.
DatabaseBlockPtr selectView(const DatabaseBlockPtr& block, const QString& viewId) {
  if (block->activeViewId() == viewId) {
    return block;
  }
  return block->copyWith({.activeViewId = viewId});
}

DatabaseBlockPtr renameView(const DatabaseBlockPtr& block, const QString& viewId, const QString& name) {
  return editViews(block, viewId, [&](DbView& view) { view.name = name; });
}

DatabaseBlockPtr changeViewType(const DatabaseBlockPtr& block, const QString& viewId, DbViewType type) {
  return editViews(block, viewId, [&](DbView& view) { view.type = type; });
}

DatabaseBlockPtr setViewCardPreview(const DatabaseBlockPtr& block, const QString& viewId, bool show) {
  return editViews(block, viewId, [&](DbView& view) { view.showCardPreview = show; });
}

DatabaseBlockPtr duplicateView(const DatabaseBlockPtr& block, const QString& viewId) {
  for (const DbViewPtr& view : block->views()) {
    if (view->id == viewId) {
      // The copy is built from the type and name alone; addView appends it and makes it active.
      return addView(block, std::make_shared<const DbView>(view->type, view->name));
    }
  }
  return block;
}

DatabaseBlockPtr deleteView(const DatabaseBlockPtr& block, const QString& viewId) {
  // The only view of a database cannot be deleted.
  if (block->views().size() < 2) {
    return block;
  }
  QList<DbViewPtr> views = block->views();
  views.removeIf([&](const DbViewPtr& view) { return view->id == viewId; });
  if (views.isEmpty()) {
    // Every view had that id; a database always has a view.
    views.append(std::make_shared<const DbView>(DbViewType::table));
  }
  const bool activeDeleted = block->activeViewId() == viewId;
  // The list is copied here and not moved, because its first view is still read below.
  DatabaseBlock::Changes changes{.views = views};
  if (activeDeleted) {
    // With views A, B and C, deleting an active A makes B active. Deleting a view that is not
    // active leaves the active id alone.
    changes.activeViewId = views.first()->id;
  }
  return block->copyWith(std::move(changes));
}

// Matches by id and does not add: a template whose id is not in the list leaves the templates as
// they were.
DatabaseBlockPtr updateTemplate(const DatabaseBlockPtr& block, const DatabaseTemplatePtr& updated) {
  QList<DatabaseTemplatePtr> templates = block->templates();
  for (DatabaseTemplatePtr& item : templates) {
    if (item->id == updated->id) {
      item = updated;
    }
  }
  return block->copyWith({.templates = std::move(templates)});
}

}  // namespace quelta::DatabaseBlockMutations

#pragma once

#include "features/knowledge_base/models/database_block.h"

namespace quelta {

using DatabaseBlockPtr = std::shared_ptr<const DatabaseBlock>;

// Pure edits of an inline database. "Unchanged" means the very block given is returned, which the block
// view uses to skip a change; otherwise a new block shares every untouched column, view, row and template.
// An index outside its list leaves the block unchanged.
namespace DatabaseBlockMutations {

std::optional<qsizetype> indexOfRow(const DatabaseBlock& block, const QString& rowId);
std::optional<qsizetype> indexOfColumn(const DatabaseBlock& block, const QString& columnId);
DatabaseTemplatePtr templateById(const DatabaseBlock& block, const QString& templateId);
DatabaseTemplatePtr defaultTemplate(const DatabaseBlock& block);

DatabaseBlockPtr setRow(const DatabaseBlockPtr& block, qsizetype rowIndex, const DbRowPtr& row);
DatabaseBlockPtr setRowTitle(const DatabaseBlockPtr& block, qsizetype rowIndex, const QString& title);
// None or an empty list removes the value.
DatabaseBlockPtr setCellValue(const DatabaseBlockPtr& block, qsizetype rowIndex, qsizetype columnIndex,
                              const std::optional<DbValue>& value);
// Replaces the column (which may carry new or edited options) and sets the row's value under it.
DatabaseBlockPtr setOptionCell(const DatabaseBlockPtr& block, qsizetype rowIndex, qsizetype columnIndex,
                               const DbColumnPtr& column, const std::optional<DbValue>& value);
DatabaseBlockPtr setRowRange(const DatabaseBlockPtr& block, qsizetype rowIndex, const DateTime& start,
                             const std::optional<DateTime>& end = std::nullopt);
// Moves a dated record, keeping the length of its range.
DatabaseBlockPtr setRowDate(const DatabaseBlockPtr& block, qsizetype rowIndex, const DateTime& start);
// Drops a row at a position of the list as it was before the drag (0 up to the number of rows).
DatabaseBlockPtr reorderRow(const DatabaseBlockPtr& block, const QString& rowId, qsizetype targetIndex);
// The dragged row takes the target's place.
DatabaseBlockPtr moveRowOnto(const DatabaseBlockPtr& block, const QString& draggedId,
                             const QString& targetId);
// Board: the row into the group of an option (none: the group without one), at a position among its cards.
DatabaseBlockPtr moveCardToGroup(const DatabaseBlockPtr& block, const QString& rowId,
                                 const std::optional<QString>& optionId, qsizetype indexInGroup);

DatabaseBlockPtr updateColumn(const DatabaseBlockPtr& block, qsizetype columnIndex,
                              const DbColumnPtr& column);
// The title column (index 0) is never deleted.
DatabaseBlockPtr deleteColumn(const DatabaseBlockPtr& block, qsizetype columnIndex);
// Width plus delta, kept between 80 and 600.
DatabaseBlockPtr resizeColumn(const DatabaseBlockPtr& block, qsizetype columnIndex, double delta);
DatabaseBlockPtr renameBoardColumn(const DatabaseBlockPtr& block, const QString& optionId,
                                   const QString& label);
DatabaseBlockPtr deleteBoardColumn(const DatabaseBlockPtr& block, const QString& optionId);

DatabaseBlockPtr addView(const DatabaseBlockPtr& block, const DbViewPtr& view);
DatabaseBlockPtr selectView(const DatabaseBlockPtr& block, const QString& viewId);
DatabaseBlockPtr renameView(const DatabaseBlockPtr& block, const QString& viewId, const QString& name);
DatabaseBlockPtr changeViewType(const DatabaseBlockPtr& block, const QString& viewId, DbViewType type);
DatabaseBlockPtr setViewCardPreview(const DatabaseBlockPtr& block, const QString& viewId, bool show);
DatabaseBlockPtr duplicateView(const DatabaseBlockPtr& block, const QString& viewId);
DatabaseBlockPtr deleteView(const DatabaseBlockPtr& block, const QString& viewId);

DatabaseBlockPtr updateTemplate(const DatabaseBlockPtr& block, const DatabaseTemplatePtr& updated);

}  // namespace DatabaseBlockMutations

}  // namespace quelta

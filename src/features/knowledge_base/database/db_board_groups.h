#pragma once

#include "features/knowledge_base/models/database_block.h"

#include <optional>

namespace quelta {

// One card: the row's position in the block's row list and the row itself, whose id and cached title
// the card shows. Holding the row, not copies of its texts, keeps grouping to one look-up per row.
struct BoardCardData {
  qsizetype rowIndex = 0;
  DbRowPtr row;
  const QString& rowId() const { return row->id; }
  const QString& title() const { return row->cachedTitle; }
  bool operator==(const BoardCardData&) const = default;
};

}  // namespace quelta
// A row index and a shared pointer: moved bit by bit when a column's list grows.
Q_DECLARE_TYPEINFO(quelta::BoardCardData, Q_RELOCATABLE_TYPE);
namespace quelta {

// One board column: an option of the first select column, or "No status" (no option id, no colour).
struct DbBoardGroup {
  std::optional<QString> optionId;
  QString label;
  std::optional<qint64> colorIndex;
  QList<BoardCardData> cards;
  bool operator==(const DbBoardGroup&) const = default;
};

namespace DbBoard {

// The option groups in option order with their cards in row order, then "No status" only when a row
// carries none of the options (no value, a removed option, or no select column at all).
QList<DbBoardGroup> buildGroups(const DatabaseBlock& block, bool russian = false);

// The insert position under a dragged card: the first card whose vertical middle lies below the
// feedback's top edge, else the card count.
int insertPosition(const QList<double>& cardMiddles, double feedbackTop);

// The index a drop passes on, counted among the column's cards other than the dragged one: one less when
// the dragged card is this column's own and stands before the insert position.
int dropIndex(const QStringList& columnCardIds, const QString& draggedId, int insertPosition);

}  // namespace DbBoard

}  // namespace quelta

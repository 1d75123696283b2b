#pragma once

#include "features/knowledge_base/models/database_block.h"

#include <optional>

namespace quelta {

struct BoardCardData {
  qsizetype rowIndex = 0;
  QString rowId;
  QString title;
  bool operator==(const BoardCardData&) const = default;
};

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

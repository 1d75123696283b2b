#include "features/knowledge_base/database/db_board_groups.h"

#include <string>
#include <unordered_map>

namespace quelta::DbBoard {

QList<DbBoardGroup> buildGroups(const DatabaseBlock& block, bool russian) {
  const DbColumnPtr select = block.firstSelectColumn();
  QList<DbBoardGroup> groups;
  // Keyed by the stored UTF-8 text, so a record's value is looked up without making a string of it.
  std::unordered_map<std::string, qsizetype> byOption;
  if (select) {
    groups.reserve(select->options.size() + 1);
    for (const DbOption& option : select->options) {
      byOption.insert_or_assign(option.id.toStdString(), groups.size());
      groups.append({option.id, option.label, option.colorIndex, {}});
    }
  }
  DbBoardGroup none{
      std::nullopt, russian ? QStringLiteral("Без статуса") : QStringLiteral("No status"), std::nullopt, {}};
  const std::string key = select ? select->id.toStdString() : std::string();
  const QList<DbRowPtr>& rows = block.rows();
  for (qsizetype j = 0; j < rows.size(); ++j) {
    const DbRow& row = *rows[j];
    qsizetype target = -1;
    if (select) {
      const auto it = row.values.find(key);
      if (it != row.values.end() && it->is_string()) {
        const auto option = byOption.find(it->get_ref<const std::string&>());
        if (option != byOption.end())
          target = option->second;
      }
    }
    (target >= 0 ? groups[target].cards : none.cards).append(BoardCardData{j, row.id, row.cachedTitle});
  }
  if (!none.cards.isEmpty()) {
    groups.append(std::move(none));
  }
  return groups;
}

int insertPosition(const QList<double>& cardMiddles, double feedbackTop) {
  for (int i = 0; i < cardMiddles.size(); ++i) {
    if (feedbackTop < cardMiddles[i]) {
      return i;
    }
  }
  return int(cardMiddles.size());
}

int dropIndex(const QStringList& columnCardIds, const QString& draggedId, int insertPosition) {
  const auto own = columnCardIds.indexOf(draggedId);
  return own >= 0 && own < insertPosition ? insertPosition - 1 : insertPosition;
}

}  // namespace quelta::DbBoard

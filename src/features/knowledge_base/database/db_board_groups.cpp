#include "features/knowledge_base/database/db_board_groups.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quelta::DbBoard {

namespace {

// The option ids as stored in rows (UTF-8), matched against a row's stored text without making a string
// of it: a short list is scanned, a long one hashed.
class OptionIndex {
 public:
  explicit OptionIndex(const QList<DbOption>& options) {
    ids_.reserve(size_t(options.size()));
    for (const DbOption& option : options)
      ids_.push_back(option.id.toStdString());
    if (ids_.size() > kScanLimit) {
      byId_.reserve(ids_.size());
      // The first of equal ids wins, as in the scan.
      for (size_t i = ids_.size(); i-- > 0;)
        byId_.insert_or_assign(std::string_view(ids_[i]), qsizetype(i));
    }
  }

  qsizetype find(std::string_view text) const {
    if (ids_.size() > kScanLimit) {
      const auto it = byId_.find(text);
      return it == byId_.end() ? -1 : it->second;
    }
    for (size_t i = 0; i < ids_.size(); ++i) {
      if (ids_[i] == text)
        return qsizetype(i);
    }
    return -1;
  }

 private:
  static constexpr size_t kScanLimit = 16;
  std::vector<std::string> ids_;
  std::unordered_map<std::string_view, qsizetype> byId_;
};

}  // namespace

QList<DbBoardGroup> buildGroups(const DatabaseBlock& block, bool russian) {
  const DbColumnPtr select = block.firstSelectColumn();
  const QList<DbRowPtr>& rows = block.rows();
  const qsizetype optionCount = select ? select->options.size() : 0;
  // An even share of the rows for every column as a first size: about one slot per row in all.
  const qsizetype share = rows.size() / (optionCount + 1) + 1;
  QList<DbBoardGroup> groups;
  groups.reserve(optionCount + 1);
  for (qsizetype i = 0; i < optionCount; ++i) {
    const DbOption& option = select->options[i];
    groups.append({option.id, option.label, option.colorIndex, {}});
    groups.last().cards.reserve(share);
  }
  DbBoardGroup none{
      std::nullopt, russian ? QStringLiteral("Без статуса") : QStringLiteral("No status"), std::nullopt, {}};
  if (!select) {
    none.cards.reserve(rows.size());
    for (qsizetype j = 0; j < rows.size(); ++j)
      none.cards.append(BoardCardData{j, rows[j]});
  } else {
    none.cards.reserve(share);
    const OptionIndex options(select->options);
    const std::string key = select->id.toStdString();
    DbBoardGroup* const optionGroups = groups.data();
    for (qsizetype j = 0; j < rows.size(); ++j) {
      const DbValues& values = rows[j]->values;
      const auto it = values.find(key);
      const qsizetype option =
          it != values.end() && it->is_string() ? options.find(it->get_ref<const std::string&>()) : -1;
      (option >= 0 ? optionGroups[option].cards : none.cards).append(BoardCardData{j, rows[j]});
    }
  }
  if (!none.cards.isEmpty())
    groups.append(std::move(none));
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

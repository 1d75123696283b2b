#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <optional>
#include <type_traits>
#include <utility>

namespace quelta {

// A list model whose rows are named by keys. A new list of rows is applied by removing the rows whose keys
// went, moving the kept ones into place, inserting the new ones and changing in place the rows whose
// contents changed, so views keep the delegates (their focus, carets and animations) of the rows that stay.
class KeyedListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

 protected:
  // Turns `rows` (the rows the view knows) into `next`; `keyOf(row)` names a row, and rows of equal keys
  // are the same row. A key that repeats in either list names no single row: the model is then reset, so
  // the view is rebuilt instead of following steps that would name the wrong rows. Answers whether rows
  // came, went or moved.
  template <typename Row, typename KeyOf>
  bool applyKeyedRows(QList<Row>& rows, QList<Row> next, KeyOf keyOf) {
    using Key = std::decay_t<decltype(keyOf(std::declval<const Row&>()))>;
    if (rows.isEmpty() || next.isEmpty()) {
      // Opening or clearing a list: one run, without the key sets.
      if (rows.isEmpty() == next.isEmpty()) {
        return false;
      }
      if (rows.isEmpty()) {
        beginInsertRows({}, 0, int(next.size()) - 1);
        rows = std::move(next);
        endInsertRows();
      } else {
        beginRemoveRows({}, 0, int(rows.size()) - 1);
        rows.clear();
        endRemoveRows();
      }
      return true;
    }
    if (sameKeys(rows, next, keyOf)) {
      // The common case of typing: each row stays where it is, at most its contents change.
      changeInPlace(rows, next, 0, next.size());
      return false;
    }
    // The keys of a list, or none when one repeats.
    const auto keysOf = [&keyOf](const QList<Row>& list) -> std::optional<QSet<Key>> {
      QSet<Key> keys;
      keys.reserve(list.size());
      for (const Row& row : list) {
        if (keys.contains(keyOf(row))) {
          return std::nullopt;
        }
        keys.insert(keyOf(row));
      }
      return keys;
    };
    const std::optional<QSet<Key>> wanted = keysOf(next);
    const std::optional<QSet<Key>> known = wanted ? keysOf(rows) : std::nullopt;
    if (!known) {
      return reset(rows, std::move(next));
    }
    bool structural = false;
    // Rows that went, from the last up, side by side ones as one run.
    for (qsizetype last = rows.size() - 1; last >= 0; --last) {
      if (wanted->contains(keyOf(rows[last]))) {
        continue;
      }
      qsizetype first = last;
      while (first > 0 && !wanted->contains(keyOf(rows[first - 1]))) {
        --first;
      }
      beginRemoveRows({}, int(first), int(last));
      rows.remove(first, last - first + 1);
      endRemoveRows();
      structural = true;
      last = first;
    }
    // Each position in turn: the row already there, a kept row moved up from further down, or new rows.
    for (qsizetype i = 0; i < next.size(); ++i) {
      const Key key = keyOf(next[i]);
      if (i < rows.size() && keyOf(rows[i]) == key) {
        changeInPlace(rows, next, i, i + 1);
        continue;
      }
      if (!known->contains(key)) {
        qsizetype last = i;
        while (last + 1 < next.size() && !known->contains(keyOf(next[last + 1]))) {
          ++last;
        }
        beginInsertRows({}, int(i), int(last));
        QList<Row> joined = rows.first(i);
        joined.reserve(rows.size() + last - i + 1);
        joined.append(next.sliced(i, last - i + 1));
        joined.append(rows.sliced(i));
        rows = std::move(joined);
        endInsertRows();
        structural = true;
        i = last;
        continue;
      }
      // Rows above this position are settled, so the kept row lies below it.
      qsizetype from = i + 1;
      while (!(keyOf(rows[from]) == key)) {
        ++from;
      }
      beginMoveRows({}, int(from), int(from), {}, int(i));
      rows.move(from, i);
      endMoveRows();
      structural = true;
      changeInPlace(rows, next, i, i + 1);
    }
    return structural;
  }

 private:
  template <typename Row, typename KeyOf>
  static bool sameKeys(const QList<Row>& rows, const QList<Row>& next, KeyOf& keyOf) {
    if (rows.size() != next.size()) {
      return false;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (!(keyOf(rows[i]) == keyOf(next[i]))) {
        return false;
      }
    }
    return true;
  }

  template <typename Row>
  void changeInPlace(QList<Row>& rows, const QList<Row>& next, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      if (!(rows[i] == next[i])) {
        rows[i] = next[i];
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
      }
    }
  }

  template <typename Row>
  bool reset(QList<Row>& rows, QList<Row> next) {
    beginResetModel();
    rows = std::move(next);
    endResetModel();
    return true;
  }
};

}  // namespace quelta

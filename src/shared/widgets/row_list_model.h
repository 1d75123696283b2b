#pragma once

#include <QAbstractListModel>
#include <QList>

namespace quelta {

// A list model over plain rows that follows a new list by moving, inserting, updating and removing rows,
// so views keep the rows that stay (their delegates, focus and animations) instead of rebuilding.
template <typename Row>
class RowListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  const QList<Row>& rows() const { return rows_; }

 protected:
  // `keyOf(row)` names a row; rows of equal keys are the same row.
  template <typename KeyOf>
  void applyRows(const QList<Row>& next, KeyOf keyOf) {
    for (qsizetype i = 0; i < next.size(); ++i) {
      const auto key = keyOf(next[i]);
      qsizetype found = -1;
      for (qsizetype j = i; j < rows_.size(); ++j) {
        if (keyOf(rows_[j]) == key) {
          found = j;
          break;
        }
      }
      if (found < 0) {
        beginInsertRows({}, static_cast<int>(i), static_cast<int>(i));
        rows_.insert(i, next[i]);
        endInsertRows();
        continue;
      }
      if (found > i) {
        beginMoveRows({}, static_cast<int>(found), static_cast<int>(found), {}, static_cast<int>(i));
        rows_.move(found, i);
        endMoveRows();
      }
      if (!(rows_[i] == next[i])) {
        rows_[i] = next[i];
        Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
      }
    }
    if (rows_.size() > next.size()) {
      beginRemoveRows({}, static_cast<int>(next.size()), static_cast<int>(rows_.size() - 1));
      rows_.resize(next.size());
      endRemoveRows();
    }
  }

  QList<Row> rows_;
};

}  // namespace quelta

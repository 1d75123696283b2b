#pragma once

#include "shared/widgets/keyed_list_model.h"

#include <QList>

namespace quelta {

// A list model over plain rows that follows a new list by key (KeyedListModel), so views keep the rows that
// stay (their delegates, focus and animations) instead of rebuilding.
template <typename Row>
class RowListModel : public KeyedListModel {
 public:
  using KeyedListModel::KeyedListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  const QList<Row>& rows() const { return rows_; }

 protected:
  // `keyOf(row)` names a row; rows of equal keys are the same row. Answers whether rows came, went or moved.
  template <typename KeyOf>
  bool applyRows(const QList<Row>& next, KeyOf keyOf) {
    return applyKeyedRows(rows_, next, std::move(keyOf));
  }

  QList<Row> rows_;
};

}  // namespace quelta

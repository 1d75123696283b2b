#pragma once

#include "shared/widgets/row_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

// A list model for rows that views compute as plain records: each new `rows` list is applied by moving,
// inserting, updating and removing rows, so a repeater keeps the delegates (their hover, focus and
// animations) of the rows that stay. A row's key is made of its `keyFields`; each delegate gets the whole
// record as `row`.
class KeyedRowList : public RowListModel<QVariantMap> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList rows READ rowList WRITE setRows NOTIFY rowsChanged)
  Q_PROPERTY(QStringList keyFields READ keyFields WRITE setKeyFields NOTIFY keyFieldsChanged)
  Q_PROPERTY(int count READ count NOTIFY rowsChanged)

 public:
  using RowListModel::RowListModel;

  QVariantList rowList() const;
  void setRows(const QVariantList& rows);
  QStringList keyFields() const { return keyFields_; }
  void setKeyFields(const QStringList& fields);
  int count() const { return rowCount(); }

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void rowsChanged();
  void keyFieldsChanged();

 private:
  QString keyOf(const QVariantMap& row) const;

  QStringList keyFields_{QStringLiteral("id")};
};

}  // namespace quelta

/*
 * Converts between the QML list of records and the model's rows. A new list is turned into maps
 * and compared with the held rows; if it differs, the keyed update calls keyOf on old and new rows
 * alike to pair them. The stored rows are then served whole through a single role.
 */
#include "shared/widgets/keyed_row_list.h"

namespace quelta {

namespace {
constexpr int rowRole = Qt::UserRole + 1;
}

QVariantList KeyedRowList::rowList() const {
  QVariantList list;
  list.reserve(rows_.size());
  for (const QVariantMap& row : rows_)
    list.append(row);
  return list;
}

void KeyedRowList::setRows(const QVariantList& rows) {
  QList<QVariantMap> next;
  next.reserve(rows.size());
  for (const QVariant& row : rows)
    next.append(row.toMap());
  if (next == rows_)
    return;
  applyRows(next, [this](const QVariantMap& row) { return keyOf(row); });
  Q_EMIT rowsChanged();
}

// Rows already held are not applied again: the next setRows that brings a different list keys both
// old and new rows by these fields.
void KeyedRowList::setKeyFields(const QStringList& fields) {
  if (fields == keyFields_)
    return;
  keyFields_ = fields;
  Q_EMIT keyFieldsChanged();
}

QString KeyedRowList::keyOf(const QVariantMap& row) const {
  QStringList parts;
  parts.reserve(keyFields_.size());
  for (const QString& field : keyFields_)
    parts.append(row.value(field).toString());
  // The unit separator cannot occur in ids, so two fields never run together into another key.
  return parts.join(QChar(0x1f));
}

QVariant KeyedRowList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size() || role != rowRole)
    return {};
  return rows_[index.row()];
}

QHash<int, QByteArray> KeyedRowList::roleNames() const {
  return {{rowRole, "row"}};
}

}  // namespace quelta

#include "moc_keyed_row_list.cpp"

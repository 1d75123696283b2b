#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <variant>
#include <vector>

namespace quelta {

// One value as SQLite stores it: NULL, INTEGER, REAL, TEXT or BLOB.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// The bound arguments of one statement, in placeholder order.
using SqlArgs = std::vector<SqlValue>;

inline bool isNull(const SqlValue& value) {
  return std::holds_alternative<std::monostate>(value);
}

}  // namespace quelta

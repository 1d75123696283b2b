#pragma once

// The raw sqlite3 floors the database benchmarks measure against: the same rows read or written through
// bare prepared statements on a second connection to the same file.
#include "core/database/activities_table.h"
#include "core/database/table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace quelta::bench {

// Every row of a table as copied values, freed with the list.
class RawRows {
 public:
  RawRows(sqlite3* db, const char* table) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (QByteArray("SELECT * FROM ") + table).constData(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<sqlite3_value*> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        row.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, c)));
      rows_.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
  }
  RawRows(const RawRows&) = delete;
  RawRows& operator=(const RawRows&) = delete;
  ~RawRows() {
    for (auto& row : rows_)
      for (sqlite3_value* v : row)
        sqlite3_value_free(v);
  }

  // Clears the table and writes the rows again through one prepared statement.
  void rewrite(sqlite3* db, const char* table) const {
    sqlite3_exec(db, (QByteArray("DELETE FROM ") + table).constData(), nullptr, nullptr, nullptr);
    if (rows_.empty())
      return;
    QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES (?";
    for (size_t i = 1; i < rows_.front().size(); ++i)
      sql += ", ?";
    sql += ')';
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    for (const auto& row : rows_) {
      for (size_t c = 0; c < row.size(); ++c)
        sqlite3_bind_value(stmt, int(c) + 1, row[c]);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
  }

 private:
  std::vector<std::vector<sqlite3_value*>> rows_;
};

// Reads every column of workspace "w"'s activities, as a row reader must.
inline void rawSelectActivities(sqlite3* db) {
  const QByteArray sql =
      (ActivitiesTable::selectStatement() + QStringLiteral(" WHERE \"workspace_id\" = ?")).toUtf8();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, "w", 1, SQLITE_STATIC);
  qint64 sink = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
        sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) != nullptr);
      else
        sink += sqlite3_column_int64(stmt, c);
    }
  }
  sqlite3_finalize(stmt);
  benchmark::DoNotOptimize(sink);
}

// Creates an empty table "raw_<name>" of the table's schema and returns its quoted name.
template <typename Decl>
QString createRawCopy(sqlite3* db) {
  const QString table = quoteIdentifier(QStringLiteral("raw_") + Table<Decl>::sqlName());
  QString create = Table<Decl>::createTableStatement();
  create.replace(quoteIdentifier(Table<Decl>::sqlName()), table);
  sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
  return table;
}

// Writes the rows (all of the same columns) through one prepared statement "<verb> <quotedTable> (...)".
template <typename Decl>
void rawInsert(sqlite3* db, const QString& verb, const QString& quotedTable,
               const std::vector<ColumnValues>& rows) {
  QStringList names;
  QStringList marks;
  for (const auto& [index, value] : rows.front()) {
    names << quoteIdentifier(Table<Decl>::info().columns[size_t(index)].sqlName);
    marks << QStringLiteral("?");
  }
  const QByteArray sql =
      (verb + u' ' + quotedTable + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
       QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')')
          .toUtf8();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
  for (const ColumnValues& row : rows) {
    int i = 1;
    for (const auto& [index, value] : row) {
      if (const qint64* n = std::get_if<qint64>(&value)) {
        sqlite3_bind_int64(stmt, i, *n);
      } else if (const QString* s = std::get_if<QString>(&value)) {
        const QByteArray utf8 = s->toUtf8();
        sqlite3_bind_text(stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, i);
      }
      ++i;
    }
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
}

}  // namespace quelta::bench

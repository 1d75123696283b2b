#pragma once

#include "core/database/column.h"
#include "core/database/column_converters.h"
#include "core/database/sql_connection.h"
#include "core/database/sql_error.h"
#include "core/database/workspace_pair.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <bitset>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quelta {

// What the typed layer knows of one column at run time, derived from its declaration.
struct ColumnInfo {
  QString field;
  QString sqlName;
  SqlType type = SqlType::Text;
  bool notNull = false;
  SqlDefault defaultValue;
  bool isBoolean = false;
  bool isConverter = false;

  bool requiredOnInsert() const { return notNull && !defaultValue.has(); }
  // "\"is_deleted\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_deleted\" IN (0, 1))"
  QString definition() const;
};

struct TableInfo {
  QString sqlName;
  std::vector<ColumnInfo> columns;
  std::vector<int> primaryKey;  // column indexes

  QString createTableStatement() const;
  QString quotedColumnList() const;
  int indexOfSqlName(QStringView sqlName) const;
};

// One failing field of a refused write.
struct IntegrityFailure {
  QString field;
  QString reason;
  bool operator==(const IntegrityFailure&) const = default;
};

// The stored values of one write, by column index, in column order.
using ColumnValues = std::vector<std::pair<int, SqlValue>>;

// Steps 2 and 3 of the pre-write check: only columns without a converter are examined.
// Why one column's value (nullptr: absent) fails the check, or nullptr when it passes.
const char16_t* integrityFailure(const ColumnInfo& column, const SqlValue* value, bool isInsert);
std::vector<IntegrityFailure> checkIntegrity(const TableInfo& table, const ColumnValues& values,
                                             bool isInsert);
// Throws SqlError(InvalidData) naming the written values and each failing field.
void validateIntegrity(const TableInfo& table, const ColumnValues& values, bool isInsert);

// Logs a row left out of a read because a stored text of it could not be read; `indexes` are where the
// table's columns sit in the statement, so the row is named by its primary key.
void logUnreadableRow(const TableInfo& table, const SqlStatement& statement, const std::vector<int>& indexes,
                      const SqlError& error);

QString quoteIdentifier(QStringView name);

// A JSON array of the texts, bound as one value that `json_each` reads back as the same texts.
QString jsonTextArray(const QStringList& texts);

// The models a watched query gave on its last run, by the stored bytes of their rows. A re-run after a
// one-row write then reads and maps that one row only: mapping is a function of the stored values, so an
// unchanged row gives the model it gave before. Used on the worker thread only.
template <typename Model>
class MappedRows {
 public:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
  };
  using Map = std::unordered_map<std::string, Model, Hash, std::equal_to<>>;

  Map& byStoredRow() { return byStoredRow_; }

 private:
  Map byStoredRow_;
};

// The typed operations of one declared table. A declaration is a struct with `Row`, `sqlName`, the
// `columns` tuple and the `primaryKey` SQL names; everything else is derived from it.
template <typename Decl>
class Table {
 public:
  using Row = typename Decl::Row;
  static constexpr size_t kColumnCount = std::tuple_size_v<std::decay_t<decltype(Decl::columns)>>;
  static_assert(kColumnCount <= 64, "a column set is kept as a 64-bit mask");
  using Mask = std::bitset<kColumnCount>;

  static const TableInfo& info() {
    static const TableInfo table = makeInfo();
    return table;
  }
  static QString sqlName() { return info().sqlName; }
  static QString createTableStatement() { return info().createTableStatement(); }

  template <typename F>
  static void forEachColumn(F&& f) {
    forEachImpl(std::forward<F>(f), std::make_index_sequence<kColumnCount>{});
  }

  // The index of the column that stores `member`.
  template <typename V>
  static int indexOf(V Row::*member) {
    int found = -1;
    forEachColumn([&](int index, const auto& column) {
      if constexpr (std::is_same_v<decltype(column.member), V Row::*>) {
        if (column.member == member)
          found = index;
      }
    });
    return found;
  }
  template <typename V>
  static QString quoted(V Row::*member) {
    return quoteIdentifier(info().columns[size_t(indexOf(member))].sqlName);
  }

  // "SELECT \"id\", ... FROM \"table\"", the columns in declaration order.
  static QString selectStatement() {
    static const QString sql = QStringLiteral("SELECT ") + info().quotedColumnList() +
                               QStringLiteral(" FROM ") + quoteIdentifier(info().sqlName);
    return sql;
  }

  // Where each declared column sits in a result row, looked up by name (prefix + "." + SQL name under a
  // table prefix). A missing column fails the read.
  static std::vector<int> resultIndexes(const SqlStatement& statement, const QString& prefix = {}) {
    // The UTF-8 names are made once per table; a result in declaration order then costs one byte
    // comparison per column.
    static const std::vector<QByteArray> plainNames = [] {
      std::vector<QByteArray> names;
      for (const ColumnInfo& column : info().columns)
        names.push_back(column.sqlName.toUtf8());
      return names;
    }();
    std::vector<int> indexes;
    indexes.reserve(kColumnCount);
    const QString lead = prefix.isEmpty() ? QString() : prefix + QLatin1Char('.');
    int position = 0;
    for (const ColumnInfo& column : info().columns) {
      const QByteArray name =
          lead.isEmpty() ? plainNames[size_t(position)] : (lead + column.sqlName).toUtf8();
      const int index = statement.columnIndex(QByteArrayView(name), position);
      if (index < 0)
        throw SqlError(SqlError::Kind::Format,
                       QStringLiteral("Result row has no column ") + lead + column.sqlName);
      indexes.push_back(index);
      ++position;
    }
    return indexes;
  }

  static Row readRow(const SqlStatement& statement, const std::vector<int>& indexes) {
    Row row;
    forEachColumn(
        [&](int index, const auto& column) { column.read(row, statement, indexes[size_t(index)]); });
    return row;
  }

  // Every row that a statement gives, read by column name.
  static std::vector<Row> query(SqlConnection& connection, const QString& sql, const SqlArgs& args = {}) {
    std::vector<Row> rows;
    std::vector<int> indexes;
    connection.query(sql, args, [&](const SqlStatement& statement) {
      if (indexes.empty())
        indexes = resultIndexes(statement);
      rows.push_back(readRow(statement, indexes));
    });
    return rows;
  }
  // Every row of the table, each handed to `consume` as it is read, for a read of more rows than are
  // worth holding at once.
  template <typename Consume>
  static void forEachRow(SqlConnection& connection, Consume&& consume) {
    std::vector<int> indexes;
    connection.query(selectStatement(), {}, [&](const SqlStatement& statement) {
      if (indexes.empty())
        indexes = resultIndexes(statement);
      consume(readRow(statement, indexes));
    });
  }
  // The rows matching `condition` (values bound), each handed to `consume` as it is read.
  template <typename Consume>
  static void forEachRowWhere(SqlConnection& connection, const QString& condition, const SqlArgs& args,
                              Consume&& consume) {
    std::vector<int> indexes;
    connection.query(whereStatement(condition), args, [&](const SqlStatement& statement) {
      if (indexes.empty())
        indexes = resultIndexes(statement);
      consume(readRow(statement, indexes));
    });
  }
  // The rows matching `condition` (built from declared column names only; values bound).
  static std::vector<Row> select(SqlConnection& connection, const QString& condition = {},
                                 const SqlArgs& args = {}) {
    return query(connection, whereStatement(condition), args);
  }
  // The same for lists, leaving out (and logging) each row with a stored date or list text that cannot be
  // read: rows arrive from other devices, and one broken row must not hide every other. The row stays
  // stored as it is.
  static std::vector<Row> selectReadable(SqlConnection& connection, const QString& condition = {},
                                         const SqlArgs& args = {}) {
    std::vector<Row> rows;
    forEachReadable(
        connection, [&rows](Row&& row) { rows.push_back(std::move(row)); }, condition, args);
    return rows;
  }
  // As selectReadable, each row handed to `consume` as it is read: a reader that turns rows into models
  // keeps no list of rows, which for a large row means no moves of every row each time such a list grows.
  template <typename Consume>
  static void forEachReadable(SqlConnection& connection, Consume&& consume, const QString& condition = {},
                              const SqlArgs& args = {}) {
    const DateTextMemoScope dates;
    std::vector<int> indexes;
    connection.query(whereStatement(condition), args, [&](const SqlStatement& statement) {
      if (indexes.empty())
        indexes = resultIndexes(statement);
      if (std::optional<Row> row = readOrLog(statement, indexes))
        consume(std::move(*row));
    });
  }

  // The workspaces of the table's readable rows in the order a whole read (forEachReadable) first meets
  // each, which is the order WorkspaceGroups lists them in: by the stored position (rowid) of each
  // workspace's first readable row, where its first share starts. The unreadable rows before it are
  // logged here, as that read would, and a workspace with none readable is left out. `workspaceOf` is the
  // row's workspace column.
  static QList<WorkspaceStart> workspacesInReadOrder(SqlConnection& connection, QString Row::*workspaceOf) {
    const QString column = quoted(workspaceOf);
    std::vector<std::pair<QString, qint64>> firstStored;
    connection.query(QStringLiteral("SELECT ") + column + QStringLiteral(", MIN(rowid) FROM ") +
                         quoteIdentifier(info().sqlName) + QStringLiteral(" GROUP BY ") + column,
                     {}, [&](const SqlStatement& statement) {
                       firstStored.emplace_back(statement.text(0), statement.int64(1));
                     });
    std::vector<std::pair<qint64, QString>> firstReadable;
    for (auto& [workspaceId, first] : firstStored) {
      // Its first row is the first one stored after the position just before it.
      std::optional<qint64> after = std::max(first, std::numeric_limits<qint64>::min() + 1) - 1;
      std::optional<qint64> found;
      while (after && !found)
        after = visitShare(connection, column, workspaceId, *after, 1,
                           [&](const SqlStatement& statement, const std::vector<int>& indexes, qint64 rowid) {
                             if (readOrLog(statement, indexes))
                               found = rowid;
                           });
      if (found)
        firstReadable.emplace_back(*found, std::move(workspaceId));
    }
    std::sort(firstReadable.begin(), firstReadable.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<WorkspaceStart> starts;
    starts.reserve(qsizetype(firstReadable.size()));
    for (auto& [rowid, workspaceId] : firstReadable)
      starts.append(WorkspaceStart{std::move(workspaceId), rowid - 1});
    return starts;
  }

  // One share of a workspace's rows, as a whole read gives them: the rows stored after position `after`,
  // in stored order, at most `limit` of them looked at; each readable one goes to consume(Row&&), each
  // other is logged and left out. Returns the position the next share starts after, none after the last.
  template <typename Consume>
  static std::optional<qint64> forEachReadableShare(SqlConnection& connection, QString Row::*workspaceOf,
                                                    const QString& workspaceId, qint64 after, int limit,
                                                    Consume&& consume) {
    return visitShare(connection, quoted(workspaceOf), workspaceId, after, limit,
                      [&](const SqlStatement& statement, const std::vector<int>& indexes, qint64) {
                        if (std::optional<Row> row = readOrLog(statement, indexes))
                          consume(std::move(*row));
                      });
  }

  // As selectReadable, each row given as convert(row), for a query that runs again after writes: rows
  // whose stored bytes are those of the last run take their model from `cache` without being read.
  template <typename Model, typename Convert>
  static QList<Model> selectReadableMapped(SqlConnection& connection, MappedRows<Model>& cache,
                                           Convert convert, const QString& condition = {},
                                           const SqlArgs& args = {}) {
    const DateTextMemoScope dates;
    QList<Model> models;
    models.reserve(qsizetype(cache.byStoredRow().size()));
    typename MappedRows<Model>::Map seen;
    seen.reserve(cache.byStoredRow().size());
    std::vector<int> indexes;
    std::string stored;
    connection.query(whereStatement(condition), args, [&](const SqlStatement& statement) {
      if (indexes.empty())
        indexes = resultIndexes(statement);
      stored.clear();
      for (int index : indexes)
        statement.appendStored(index, stored);
      if (auto it = seen.find(std::string_view(stored)); it != seen.end()) {
        models.append(it->second);
        return;
      }
      auto& previous = cache.byStoredRow();
      if (auto it = previous.find(std::string_view(stored)); it != previous.end()) {
        auto node = previous.extract(it);
        models.append(node.mapped());
        seen.insert(std::move(node));
        return;
      }
      try {
        Model model = convert(readRow(statement, indexes));
        models.append(model);
        seen.emplace(stored, std::move(model));
      } catch (const SqlError& error) {
        if (error.kind() != SqlError::Kind::Format && error.kind() != SqlError::Kind::Type)
          throw;
        logUnreadableRow(info(), statement, indexes, error);
      }
    });
    cache.byStoredRow() = std::move(seen);
    return models;
  }

  // Column writer of a row record: every field that is not none, so an insert gives the rest their
  // defaults or NULL.
  static ColumnValues rowValues(const Row& row) {
    ColumnValues values;
    forEachColumn([&](int index, const auto& column) {
      SqlValue value = column.write(row);
      if (!isNull(value))
        values.emplace_back(index, std::move(value));
    });
    return values;
  }

  // Writes one row: an insert of `values` that, when the primary key exists, updates the columns of
  // `updateMask` from the proposed row (the "excluded" alias) instead. Both sets pass the integrity check
  // first. Without an update mask a clash with the key fails.
  static void insert(SqlConnection& connection, const ColumnValues& values,
                     const std::optional<Mask>& updateMask) {
    // The update's values are a subset of these, and an update is refused only for a present null in a
    // non-null column, which this check refuses already.
    validateIntegrity(info(), values, true);
    Mask insertMask;
    for (const auto& [index, value] : values)
      insertMask.set(size_t(index));
    auto statement = connection.prepare(insertStatement(insertMask, updateMask));
    int position = 1;
    for (const auto& entry : values)
      statement->bind(position++, entry.second);
    while (statement->step()) {
    }
    connection.markUpdated(info().sqlName);
  }

  // Writes rows whose values were made ready to bind ahead one after another through one statement, each
  // as insert() writes the same values: each row's values hold the columns of `present` in column order,
  // and `added` the value of column `addedColumn`, which `present` leaves out; it is bound once, in its
  // place, for every row. The integrity check is the caller's, made when the values were made ready.
  class ReadyInserter {
   public:
    ReadyInserter(SqlConnection& connection, const Mask& present, int addedColumn,
                  const BindReadyValues& added, const std::optional<Mask>& updateMask)
        : connection_(connection),
          present_(present),
          addedColumn_(addedColumn),
          statement_(connection.prepare(insertStatement(withAdded(present, addedColumn), updateMask))) {
      int position = 1;
      for (size_t i = 0; i < size_t(addedColumn); ++i)
        position += present.test(i) ? 1 : 0;
      BindReadyValues::Cursor value(added);
      statement_->bindReady(position, value);
    }

    const Mask& presentMask() const { return present_; }

    void insert(const BindReadyValues& ready) {
      BindReadyValues::Cursor values(ready);
      int position = 1;
      for (size_t i = 0; i < kColumnCount; ++i) {
        if (i == size_t(addedColumn_)) {
          ++position;
        } else if (present_.test(i)) {
          // A NULL left bound by the row before, or by a fresh lease, is not bound again.
          if (values.atNull() && boundNull_.test(i)) {
            values.skip();
          } else {
            boundNull_.set(i, values.atNull());
            statement_->bindReady(position, values);
          }
          ++position;
        }
      }
      while (statement_->step()) {
      }
      // The added value stays bound for the next row; every other one is bound again.
      statement_->rewind();
      connection_.markUpdated(info().sqlName);
    }

   private:
    static Mask withAdded(Mask mask, int column) {
      mask.set(size_t(column));
      return mask;
    }

    SqlConnection& connection_;
    Mask present_;
    int addedColumn_;
    SqlConnection::Lease statement_;
    // The columns whose parameter holds NULL: every one when a lease starts (its statement is new, or its
    // bindings were cleared when its last lease ended).
    Mask boundNull_ = Mask().set();
  };

  static void deleteWhere(SqlConnection& connection, const QString& condition, const SqlArgs& args) {
    QString sql = QStringLiteral("DELETE FROM ") + quoteIdentifier(info().sqlName);
    if (!condition.isEmpty())
      sql += QStringLiteral(" WHERE ") + condition;
    connection.execute(sql, args);
    connection.markUpdated(info().sqlName);
  }

 private:
  // The row at the statement's cursor; none once it is logged as unreadable (a stored value of the wrong
  // format or type), which leaves it out of a read. Any other error goes up.
  static std::optional<Row> readOrLog(const SqlStatement& statement, const std::vector<int>& indexes) {
    try {
      return readRow(statement, indexes);
    } catch (const SqlError& error) {
      if (error.kind() != SqlError::Kind::Format && error.kind() != SqlError::Kind::Type)
        throw;
      logUnreadableRow(info(), statement, indexes, error);
      return std::nullopt;
    }
  }
  // Calls visit(statement, indexes, rowid) for the rows of `workspaceId` (in the quoted `column`) stored
  // after `after`, at most `limit`, in stored order; the next position to start after, none once fewer
  // than `limit` rows were left.
  template <typename Visit>
  static std::optional<qint64> visitShare(SqlConnection& connection, const QString& column,
                                          const QString& workspaceId, qint64 after, int limit,
                                          Visit&& visit) {
    std::vector<int> indexes;
    int rowidIndex = -1;
    int visited = 0;
    qint64 last = after;
    connection.query(shareStatement(column), {workspaceId, after, qint64(limit)},
                     [&](const SqlStatement& statement) {
                       if (indexes.empty()) {
                         indexes = resultIndexes(statement);
                         rowidIndex = statement.columnCount() - 1;
                       }
                       last = statement.int64(rowidIndex);
                       ++visited;
                       visit(statement, indexes, last);
                     });
    return visited < limit ? std::nullopt : std::optional<qint64>(last);
  }
  // "SELECT <columns>, rowid FROM <table> WHERE <column> = ? AND rowid > ? ORDER BY rowid LIMIT ?"
  static QString shareStatement(const QString& column) {
    return QStringLiteral("SELECT ") + info().quotedColumnList() + QStringLiteral(", rowid FROM ") +
           quoteIdentifier(info().sqlName) + QStringLiteral(" WHERE ") + column +
           QStringLiteral(" = ? AND rowid > ? ORDER BY rowid LIMIT ?");
  }
  static QString whereStatement(const QString& condition) {
    return condition.isEmpty() ? selectStatement()
                               : selectStatement() + QStringLiteral(" WHERE ") + condition;
  }

  template <typename F, size_t... I>
  static void forEachImpl(F&& f, std::index_sequence<I...>) {
    (f(int(I), std::get<I>(Decl::columns)), ...);
  }

  static TableInfo makeInfo() {
    TableInfo table;
    table.sqlName = QString::fromLatin1(Decl::sqlName.data(), qsizetype(Decl::sqlName.size()));
    forEachColumn([&](int, const auto& column) {
      using C = std::decay_t<decltype(column)>;
      ColumnInfo c;
      c.field = QString::fromLatin1(column.field.data(), qsizetype(column.field.size()));
      c.sqlName = QString::fromLatin1(column.sqlName.data(), qsizetype(column.sqlName.size()));
      c.type = C::Codec::type;
      c.notNull = C::notNull;
      c.defaultValue = column.defaultValue;
      c.isBoolean = C::Codec::isBoolean;
      c.isConverter = C::Codec::isConverter;
      table.columns.push_back(c);
    });
    for (const auto& key : Decl::primaryKey)
      table.primaryKey.push_back(
          table.indexOfSqlName(QString::fromLatin1(key.data(), qsizetype(key.size()))));
    return table;
  }

  static QString insertStatement(const Mask& insertMask, const std::optional<Mask>& updateMask) {
    // One cache per thread: a batch looks its statement up once per row, without a lock, and the text it
    // gets shares the buffer its connection found the statement by last time.
    thread_local std::map<std::tuple<quint64, bool, quint64>, QString> cache;
    const auto key = std::make_tuple(quint64(insertMask.to_ullong()), updateMask.has_value(),
                                     quint64(updateMask ? updateMask->to_ullong() : 0));
    if (auto it = cache.find(key); it != cache.end())
      return it->second;
    const TableInfo& table = info();
    QStringList names;
    QStringList placeholders;
    for (size_t i = 0; i < kColumnCount; ++i) {
      if (insertMask.test(i)) {
        names << quoteIdentifier(table.columns[i].sqlName);
        placeholders << QStringLiteral("?");
      }
    }
    QString sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(table.sqlName) + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (updateMask) {
      QStringList keys;
      for (int k : table.primaryKey)
        keys << quoteIdentifier(table.columns[size_t(k)].sqlName);
      QStringList sets;
      for (size_t i = 0; i < kColumnCount; ++i) {
        if (updateMask->test(i) && insertMask.test(i)) {
          const QString name = quoteIdentifier(table.columns[i].sqlName);
          sets << name + QStringLiteral(" = \"excluded\".") + name;
        }
      }
      sql += QStringLiteral(" ON CONFLICT (") + keys.join(QStringLiteral(", ")) + QStringLiteral(") DO ");
      sql += sets.isEmpty() ? QStringLiteral("NOTHING")
                            : QStringLiteral("UPDATE SET ") + sets.join(QStringLiteral(", "));
    }
    cache.emplace(key, sql);
    return sql;
  }
};

// The values of one write: one present-or-absent value per column. A present none of a nullable column
// writes NULL; an absent value gives the column its default on insert and leaves it alone on update.
template <typename Decl>
class Companion {
 public:
  using Row = typename Decl::Row;
  using TableT = Table<Decl>;
  using Mask = typename TableT::Mask;

  Companion() = default;
  // Every column present with the row's value.
  static Companion allOf(const Row& row) {
    Companion c;
    c.values_ = row;
    c.present_.set();
    return c;
  }

  template <typename V, typename U>
  Companion& set(V Row::*member, U&& value) {
    values_.*member = std::forward<U>(value);
    present_.set(size_t(TableT::indexOf(member)));
    return *this;
  }
  template <typename V>
  Companion& unset(V Row::*member) {
    present_.reset(size_t(TableT::indexOf(member)));
    return *this;
  }
  template <typename V>
  bool isPresent(V Row::*member) const {
    return present_.test(size_t(TableT::indexOf(member)));
  }

  // The workspace copy: only workspace_id replaced by the given optional value.
  Companion withWorkspaceId(const std::optional<QString>& workspaceId) const requires requires(Row r) {
    r.workspaceId;
  }
  {
    Companion copy = *this;
    if (workspaceId)
      copy.set(&Row::workspaceId, *workspaceId);
    else
      copy.unset(&Row::workspaceId);
    return copy;
  }

  const Mask& presentMask() const { return present_; }
  const Row& values() const { return values_; }

  // Column writer: exactly the present values, each in its stored form.
  ColumnValues columnValues() const {
    ColumnValues result;
    result.reserve(TableT::kColumnCount);
    TableT::forEachColumn([&](int index, const auto& column) {
      if (present_.test(size_t(index)))
        result.emplace_back(index, column.write(values_));
    });
    return result;
  }

 private:
  Row values_{};
  Mask present_;
};

}  // namespace quelta

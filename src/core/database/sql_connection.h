#pragma once

#include "core/database/sql_value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quelta {

// Values bound later, made ready on any thread: each in the form a statement binds it, a text already as
// the UTF-8 bytes that binding it would give. A batch written on the database's thread then converts
// nothing there. The bytes are bound in place, so the values must outlive the step that uses them.
class BindReadyValues {
 public:
  void append(const SqlValue& value);
  void reserve(qsizetype bytes) { bytes_.reserve(size_t(bytes)); }
  bool isEmpty() const { return bytes_.empty(); }

  // Walks the values in the order they were appended.
  class Cursor {
   public:
    explicit Cursor(const BindReadyValues& values) : at_(values.bytes_.data()) {}
    // Whether the value at the cursor is NULL; skip() passes it without binding it.
    bool atNull() const { return Kind(*at_) == Kind::null; }
    void skip() { ++at_; }

   private:
    friend class SqlStatement;
    const char* at_;
  };

 private:
  friend class SqlStatement;
  enum class Kind : char { null, integer, real, text, blob };
  std::string bytes_;
};

// One prepared statement. Reads of the current row go through typed accessors by result column index.
class SqlStatement {
 public:
  SqlStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  void bind(int index, const SqlValue& value);  // index counts from 1
  void bindAll(const SqlArgs& args);
  // Binds the value at the cursor in place and moves the cursor past it.
  void bindReady(int index, BindReadyValues::Cursor& cursor);
  // Runs to the next row: true when a row is ready, false when the statement has finished.
  bool step();
  void reset();
  // Makes the statement ready to run again, keeping what is bound.
  void rewind();

  int columnCount() const;
  QString columnName(int column) const;
  // The index of the result column with this name, or -1.
  int columnIndex(const QString& name) const;
  // The same for a UTF-8 name, trying column `hint` first (a result usually lists its columns in the
  // order the caller expects), without building a text per column.
  int columnIndex(QByteArrayView utf8Name, int hint = 0) const;

  bool isNull(int column) const;
  qint64 int64(int column) const;
  double real(int column) const;
  QString text(int column) const;
  QByteArray blob(int column) const;
  SqlValue value(int column) const;
  // Appends the stored form of a result column (its storage class, then its bytes) to `out`, without
  // converting it: two rows whose appends are equal hold the same values.
  void appendStored(int column, std::string& out) const;

 private:
  friend class SqlConnection;
  void bindText(int index, const QString& text);

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  bool busy_ = false;
  // The UTF-8 bytes of the texts bound last, one buffer per parameter, kept for the next row's text in
  // that place: a batch writes thousands of rows through one statement, and a fresh conversion plus
  // SQLite's own copy of every text were two allocations per column and row. SQLite reads them in place
  // until the parameter is bound again or the statement is finalized.
  std::vector<QByteArray> boundTexts_;
};

// The one SQLite connection of a database, used only on its worker thread. Every method throws SqlError.
class SqlConnection {
 public:
  // Opens (and creates) the file. The first open of the process points SQLite's temporary files at the
  // platform's temporary directory.
  explicit SqlConnection(const QString& path);
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  // A prepared statement for `sql`, reset and unbound again when the lease ends. Statements are kept
  // for reuse; a statement already in use (a query inside another's row loop) is prepared anew.
  class Lease {
   public:
    Lease(SqlStatement* statement, std::unique_ptr<SqlStatement> owned)
        : statement_(statement), owned_(std::move(owned)) {}
    Lease(Lease&& other) noexcept
        : statement_(std::exchange(other.statement_, nullptr)), owned_(std::move(other.owned_)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();
    SqlStatement* operator->() const { return statement_; }
    SqlStatement& operator*() const { return *statement_; }

   private:
    SqlStatement* statement_;
    std::unique_ptr<SqlStatement> owned_;
  };
  Lease prepare(const QString& sql);

  // Runs a statement that gives no rows (or whose rows are not needed).
  void execute(const QString& sql, const SqlArgs& args = {});
  // Runs several statements given as one text, without arguments.
  void executeScript(const QString& sql);
  // Runs a query and calls onRow(SqlStatement&) for each result row.
  template <typename OnRow>
  void query(const QString& sql, const SqlArgs& args, OnRow&& onRow) {
    Lease statement = prepare(sql);
    statement->bindAll(args);
    while (statement->step())
      onRow(*statement);
  }

  // Rows changed by the last INSERT, UPDATE or DELETE.
  qint64 changes() const;

  // Transactions nest: the outermost is BEGIN ... COMMIT, inner ones are savepoints.
  void begin();
  void commit();
  void rollback();
  int transactionDepth() const { return depth_; }

  // The tables written since the last take, so watched queries over them can run again.
  void markUpdated(const QString& table);
  void markUpdated(const QStringList& tables);
  QStringList takeUpdatedTables() { return std::exchange(updated_, {}); }

  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<QString, std::unique_ptr<SqlStatement>> cache_;
  // The cached statements by the text buffer of their key: a caller handing in a copy of that very text
  // (the typed layer keeps its statements' texts) finds its statement without hashing and comparing the
  // text. The key holds a reference to the buffer, so while it is cached no other text can live there.
  std::unordered_map<const QChar*, std::pair<qsizetype, SqlStatement*>> byBuffer_;
  QStringList updated_;
  qsizetype updatedBeforeTransaction_ = 0;
  int depth_ = 0;
};

}  // namespace quelta

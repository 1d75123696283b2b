/*
 * Wraps SQLite's C interface: opening a connection, keeping prepared statements, binding and
 * reading values, and nesting transactions. A query leases a statement from prepare, binds its
 * parameters, steps through the rows and lets the lease end, which readies a kept statement for
 * its next user. Some texts and all ready-made values are bound by pointer, so their bytes must
 * stay in place until the parameter is bound again or cleared. The connection also gathers the
 * names of written tables and drops a transaction's additions when the outermost level rolls back.
 */
#include "core/database/sql_connection.h"

#include "core/database/sql_error.h"
#include "core/text/utf8_text.h"

#include <QDir>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// With a connection, both message and code come from its latest error, so call this before any
// other SQLite call on it can replace them. The passed code counts only when there is no
// connection.
[[noreturn]] void throwEngine(sqlite3* db, int code, const QString& context = {}) {
  QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
  if (!context.isEmpty())
    message += u" ("_s + context + u')';
  throw SqlError(SqlError::Kind::Engine, message, db ? sqlite3_extended_errcode(db) : code);
}

// The directory is a global of the whole process, so it is set once, before the first connection
// opens, and a value already there is kept. SQLite requires it to come from its own allocator,
// hence sqlite3_mprintf.
void useTemporaryDirectoryOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    const QByteArray path = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
    if (!path.isEmpty() && sqlite3_temp_directory == nullptr)
      sqlite3_temp_directory = sqlite3_mprintf("%s", path.constData());
  });
}

// Appends the UTF-8 bytes a text is bound as. A lone surrogate becomes '?' in QString::toUtf8 but U+FFFD
// in the encoder; a text with any surrogate takes the former, so that the stored bytes stay what they
// always were.
template <typename Bytes>
void appendBoundUtf8(const QString& text, Bytes& out) {
  const bool surrogates = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
  if (surrogates) {
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), decltype(out.size())(utf8.size()));
    return;
  }
  QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  const auto start = out.size();
  // Grows the buffer to the encoder's upper bound, then cuts it back to what was written. With 5
  // bytes already there and a text that takes 2, the final size is 7.
  out.resize(start + decltype(start)(toUtf8.requiredSpace(text.size())));
  char* end = toUtf8.appendToBuffer(out.data() + start, text);
  out.resize(decltype(start)(end - out.data()));
}

template <typename T>
void appendRaw(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies instead of casting the pointer, because a value follows a one-byte kind and is usually
// not aligned for its type. The bytes are in the machine's own order, as appendRaw wrote them.
template <typename T>
T readRaw(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

}  // namespace

// Each value is a kind byte followed by its payload; texts and blobs put a 32-bit length before
// their bytes. An integer takes 9 bytes, the text "ab" takes 1 + 4 + 2 = 7, and NULL is the kind
// byte alone, which is why the cursor's skip moves by one.
void BindReadyValues::append(const SqlValue& value) {
  if (const qint64* i = std::get_if<qint64>(&value)) {
    bytes_.push_back(char(Kind::integer));
    appendRaw(bytes_, *i);
  } else if (const double* d = std::get_if<double>(&value)) {
    bytes_.push_back(char(Kind::real));
    appendRaw(bytes_, *d);
  } else if (const QString* s = std::get_if<QString>(&value)) {
    bytes_.push_back(char(Kind::text));
    const size_t lengthAt = bytes_.size();
    // The encoded length is not known yet, so a zero holds its place and is overwritten below. The
    // place is kept as an offset, since appending may move the buffer. For "ab" as the first
    // value, lengthAt is 1 and the length is 7 - 1 - 4 = 2.
    appendRaw(bytes_, quint32(0));
    appendBoundUtf8(*s, bytes_);
    const auto length = quint32(bytes_.size() - lengthAt - sizeof(quint32));
    std::memcpy(bytes_.data() + lengthAt, &length, sizeof length);
  } else if (const QByteArray* b = std::get_if<QByteArray>(&value)) {
    bytes_.push_back(char(Kind::blob));
    appendRaw(bytes_, quint32(b->size()));
    bytes_.append(b->constData(), size_t(b->size()));
  } else {
    bytes_.push_back(char(Kind::null));
  }
}

// Runs before the members are destroyed, so the statement is gone before the buffers in
// boundTexts_ that it may still point to.
SqlStatement::~SqlStatement() {
  sqlite3_finalize(stmt_);
}

// SQLite refuses to bind while a statement is partway through its rows, so reset or rewind it
// first. A blob is copied by SQLite and need not outlive the call.
void SqlStatement::bind(int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (const qint64* i = std::get_if<qint64>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (const double* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else if (const QString* s = std::get_if<QString>(&value)) {
    bindText(index, *s);
    return;
  } else if (const QByteArray* b = std::get_if<QByteArray>(&value)) {
    rc = sqlite3_bind_blob(stmt_, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK)
    throwEngine(db_, rc);
}

void SqlStatement::bindText(int index, const QString& text) {
  // Longer texts (a knowledge item's body) are copied for this row only, so that a statement kept for
  // reuse does not hold their room for the life of the connection.
  constexpr qsizetype kKeptText = 4 * 1024;
  int rc = SQLITE_OK;
  // The size counts UTF-16 units, not bytes. An index below 1 also goes this way, so that SQLite
  // reports the range error and boundTexts_ is not indexed at -1.
  if (text.size() > kKeptText || index < 1) {
    const QByteArray utf8 = text.toUtf8();
    rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  } else {
    // Growing the vector moves the QByteArray objects but not their heap bytes, so the pointers
    // bound for earlier parameters stay valid.
    if (size_t(index) > boundTexts_.size())
      boundTexts_.resize(size_t(index));
    QByteArray& bytes = boundTexts_[size_t(index) - 1];
    bytes.resize(0);  // keeps the room
    appendBoundUtf8(text, bytes);
    // An empty text is bound as '' (not NULL), as its conversion always was.
    rc = sqlite3_bind_text(stmt_, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                           SQLITE_STATIC);
  }
  if (rc != SQLITE_OK)
    throwEngine(db_, rc);
}

// The cursor does not know where the values end, so the caller must bind or skip no more of them
// than were appended.
void SqlStatement::bindReady(int index, BindReadyValues::Cursor& cursor) {
  using Kind = BindReadyValues::Kind;
  const auto kind = Kind(*cursor.at_++);
  int rc = SQLITE_OK;
  switch (kind) {
    case Kind::null:
      rc = sqlite3_bind_null(stmt_, index);
      break;
    case Kind::integer:
      rc = sqlite3_bind_int64(stmt_, index, readRaw<qint64>(cursor.at_));
      break;
    case Kind::real:
      rc = sqlite3_bind_double(stmt_, index, readRaw<double>(cursor.at_));
      break;
    case Kind::text:
    case Kind::blob: {
      const auto length = readRaw<quint32>(cursor.at_);
      // Never a null pointer: an empty text or blob is stored as one, not as NULL.
      const char* data = length == 0 ? "" : cursor.at_;
      cursor.at_ += length;
      rc = kind == Kind::text ? sqlite3_bind_text(stmt_, index, data, int(length), SQLITE_STATIC)
                              : sqlite3_bind_blob(stmt_, index, data, int(length), SQLITE_STATIC);
      break;
    }
  }
  if (rc != SQLITE_OK)
    throwEngine(db_, rc);
}

// The first argument goes to parameter 1. Parameters beyond the list keep what they had, which is
// NULL on a freshly leased statement.
void SqlStatement::bindAll(const SqlArgs& args) {
  for (size_t i = 0; i < args.size(); ++i)
    bind(int(i) + 1, args[i]);
}

bool SqlStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  // The reset ends the failed run so the statement does not stay active. The connection still
  // reports the step's error afterwards, and throwEngine reads it from there.
  const QString sql = QString::fromUtf8(sqlite3_sql(stmt_));
  sqlite3_reset(stmt_);
  throwEngine(db_, rc, sql);
}

// Clearing the bindings turns every parameter to NULL and drops the pointers into a caller's ready
// values, which may be gone by the next use.
void SqlStatement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void SqlStatement::rewind() {
  sqlite3_reset(stmt_);
}

int SqlStatement::columnCount() const {
  return sqlite3_column_count(stmt_);
}

QString SqlStatement::columnName(int column) const {
  return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int SqlStatement::columnIndex(const QString& name) const {
  return columnIndex(QByteArrayView(name.toUtf8()));
}

// A wrong or out-of-range hint costs only time. With duplicate names it decides the result,
// though: if columns 0 and 3 are both "id", hint 3 gives 3 and hint 0 gives 0.
int SqlStatement::columnIndex(QByteArrayView utf8Name, int hint) const {
  const int count = columnCount();
  const auto named = [&](int column) {
    const char* actual = sqlite3_column_name(stmt_, column);
    return actual != nullptr && QByteArrayView(actual) == utf8Name;
  };
  if (hint >= 0 && hint < count && named(hint))
    return hint;
  for (int i = 0; i < count; ++i) {
    if (i != hint && named(i))
      return i;
  }
  return -1;
}

// The typed accessors turn NULL into a plain value such as 0, so ask here first where the
// difference matters. Ask before reading, too: SQLite leaves the type undefined once a read has
// converted the column.
bool SqlStatement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 SqlStatement::int64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double SqlStatement::real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

// The text is fetched before its length, because fetching may convert the value and change the
// byte count.
QString SqlStatement::text(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return textFromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

// SQLite gives a null pointer for an empty blob as well as for NULL, so both come back as a null
// QByteArray.
QByteArray SqlStatement::blob(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return QByteArray(data, sqlite3_column_bytes(stmt_, column));
}

// The type byte keeps the integer 1 apart from the real 1.0, and the length keeps neighbouring
// columns apart: "a","bc" and "ab","c" share their letters but differ in lengths. NULL adds the
// type byte alone.
void SqlStatement::appendStored(int column, std::string& out) const {
  const int type = sqlite3_column_type(stmt_, column);
  out.push_back(char(type));
  auto appendBytes = [&out](const void* data, int size) {
    const auto length = quint32(size);
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    if (size > 0)
      out.append(static_cast<const char*>(data), size_t(size));
  };
  switch (type) {
    case SQLITE_INTEGER: {
      const qint64 v = sqlite3_column_int64(stmt_, column);
      out.append(reinterpret_cast<const char*>(&v), sizeof v);
      break;
    }
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(stmt_, column);
      out.append(reinterpret_cast<const char*>(&v), sizeof v);
      break;
    }
    case SQLITE_TEXT: {
      const unsigned char* data = sqlite3_column_text(stmt_, column);
      appendBytes(data, sqlite3_column_bytes(stmt_, column));
      break;
    }
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt_, column);
      appendBytes(data, sqlite3_column_bytes(stmt_, column));
      break;
    }
    default:
      break;
  }
}

SqlValue SqlStatement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return int64(column);
    case SQLITE_FLOAT:
      return real(column);
    case SQLITE_TEXT:
      return text(column);
    case SQLITE_BLOB:
      return blob(column);
    default:
      return std::monostate{};
  }
}

// Only a kept statement is handed back; an owned one is finalized with the lease. A moved-from
// lease holds null and does nothing.
SqlConnection::Lease::~Lease() {
  if (statement_ && !owned_) {
    statement_->reset();
    statement_->busy_ = false;
  }
}

SqlConnection::SqlConnection(const QString& path) {
  useTemporaryDirectoryOnce();
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    // A failed open can still leave a handle that needs closing, and the destructor does not run
    // when the constructor throws. The message is copied first because it belongs to the handle.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw SqlError(SqlError::Kind::Engine, message + u" ("_s + path + u')', rc);
  }
  sqlite3_extended_result_codes(db_, 1);
}

SqlConnection::~SqlConnection() {
  // The buffer map points into the cache, so it goes first. The cache is cleared by hand because
  // members are destroyed only after this body, and the statements should be finalized before the
  // connection closes.
  byBuffer_.clear();
  cache_.clear();
  sqlite3_close_v2(db_);
}

// Looks up by text buffer, then by text, and compiles only when both find nothing free. Only the
// first statement in the text is compiled, so several at once belong in executeScript.
SqlConnection::Lease SqlConnection::prepare(const QString& sql) {
  if (const auto known = byBuffer_.find(sql.constData());
      known != byBuffer_.end() && known->second.first == sql.size() && !known->second.second->busy_) {
    known->second.second->busy_ = true;
    return Lease(known->second.second, nullptr);
  }
  auto it = cache_.find(sql);
  if (it != cache_.end() && !it->second->busy_) {
    it->second->busy_ = true;
    return Lease(it->second.get(), nullptr);
  }
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK)
    throwEngine(db_, rc, sql);
  auto statement = std::make_unique<SqlStatement>(db_, stmt);
  if (it == cache_.end()) {
    statement->busy_ = true;
    SqlStatement* raw = statement.get();
    const auto [entry, added] = cache_.emplace(sql, std::move(statement));
    // Only texts in an allocated, shared buffer: literal and raw texts have no owner that keeps them.
    if (added && entry->first.data_ptr().isMutable())
      byBuffer_[entry->first.constData()] = {entry->first.size(), raw};
    return Lease(raw, nullptr);
  }
  // The pointer is taken before the move, since the order in which the lease's arguments are
  // evaluated is not fixed. The kept statement is busy here, so this one is not cached.
  SqlStatement* raw = statement.get();
  return Lease(raw, std::move(statement));
}

void SqlConnection::execute(const QString& sql, const SqlArgs& args) {
  Lease statement = prepare(sql);
  statement->bindAll(args);
  while (statement->step()) {
  }
}

// Stops at the first failing statement, and what ran before it stays unless a transaction is open.
// The error text is allocated by SQLite, so it is copied and then freed.
void SqlConnection::executeScript(const QString& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    throw SqlError(SqlError::Kind::Engine, message + u" ("_s + sql + u')', sqlite3_extended_errcode(db_));
  }
}

qint64 SqlConnection::changes() const {
  return sqlite3_changes64(db_);
}

// The depth names the savepoint: the first call runs BEGIN, the second SAVEPOINT s1, the third
// SAVEPOINT s2. It rises only after the statement succeeded.
void SqlConnection::begin() {
  if (depth_ == 0) {
    execute(u"BEGIN"_s);
    updatedBeforeTransaction_ = updated_.size();
  } else
    execute(u"SAVEPOINT s"_s + QString::number(depth_));
  ++depth_;
}

void SqlConnection::commit() {
  if (depth_ == 0)
    return;
  if (depth_ == 1)
    execute(u"COMMIT"_s);
  else
    execute(u"RELEASE s"_s + QString::number(depth_ - 1));
  // Lowered only after success, so when COMMIT fails the transaction still counts as open and
  // rollback can end it.
  --depth_;
}

void SqlConnection::rollback() {
  if (depth_ == 0)
    return;
  --depth_;
  // Tables marked before the transaction stay marked: with 2 names at its start and 3 now, 2
  // remain. The minimum matters when the list was taken meanwhile, as resizing to the old count
  // would then add empty names.
  if (depth_ == 0) {
    // Nothing the transaction wrote remains, so no watched query needs to run again for it.
    updated_.resize(std::min(updated_.size(), updatedBeforeTransaction_));
    // A failed statement may already have ended the transaction; rolling back then is a no-op.
    if (!sqlite3_get_autocommit(db_))
      execute(u"ROLLBACK"_s);
  } else {
    const QString name = u"s"_s + QString::number(depth_);
    // Rolling back to a savepoint leaves it open, so it is released as well. From depth 3 the
    // depth is now 2, which matches s2. Marks made inside stay, so a watched query may run again
    // without a change.
    execute(u"ROLLBACK TO "_s + name);
    execute(u"RELEASE "_s + name);
  }
}

// New names go only at the end and none is repeated, which lets rollback cut the list back by
// count.
void SqlConnection::markUpdated(const QString& table) {
  if (!updated_.contains(table))
    updated_.append(table);
}

void SqlConnection::markUpdated(const QStringList& tables) {
  for (const QString& table : tables)
    markUpdated(table);
}

}  // namespace quelta

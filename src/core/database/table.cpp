/*
 * Builds SQL text from a table's run-time description and checks values before they are written.
 * Table::insert calls validateIntegrity() before it prepares its statement, so a refused write
 * never reaches the engine. The check relies on values arriving in column order, as
 * Companion::columnValues() and Table::rowValues() give them.
 */
#include "core/database/table.h"

#include "core/logging/logger.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

QString typeName(SqlType type) {
  switch (type) {
    case SqlType::Text:
      return u"TEXT"_s;
    case SqlType::Integer:
      return u"INTEGER"_s;
    case SqlType::Real:
      return u"REAL"_s;
    case SqlType::Blob:
      return u"BLOB"_s;
  }
  return u"TEXT"_s;
}

// Numbers go in bare; other text is quoted with its single quotes doubled, so it's becomes
// 'it''s'.
QString literal(const SqlDefault& value) {
  if (value.kind == SqlDefault::Kind::Integer)
    return QString::number(value.integer);
  QString text = QString::fromUtf8(value.text.data(), qsizetype(value.text.size()));
  if (value.kind == SqlDefault::Kind::Real)
    return text;
  text.replace(u'\'', u"''"_s);
  return u'\'' + text + u'\'';
}

QString describe(const SqlValue& value) {
  if (std::holds_alternative<std::monostate>(value))
    return u"null"_s;
  if (const qint64* i = std::get_if<qint64>(&value))
    return QString::number(*i);
  if (const double* d = std::get_if<double>(&value))
    return QString::number(*d);
  if (const QString* s = std::get_if<QString>(&value))
    return *s;
  return u"<"_s + QString::number(std::get<QByteArray>(value).size()) + u" bytes>"_s;
}

}  // namespace

void logUnreadableRow(const TableInfo& table, const SqlStatement& statement, const std::vector<int>& indexes,
                      const SqlError& error) {
  static const Logger logger(u"Database"_s);
  QStringList key;
  // primaryKey holds positions in the declaration, and indexes turns them into positions in the
  // result: with indexes {2, 0}, key column 0 is read from result column 2.
  for (int column : table.primaryKey)
    key << statement.text(indexes[size_t(column)]);
  logger.warning(u"Skipped the unreadable "_s + table.sqlName + u" row "_s + key.join(u", "_s),
                 error.message());
}

QString quoteIdentifier(QStringView name) {
  QString quoted = name.toString();
  // Doubling keeps a quote inside the name from ending the identifier: a"b becomes "a""b".
  quoted.replace(u'"', u"\"\""_s);
  return u'"' + quoted + u'"';
}

QString jsonTextArray(const QStringList& texts) {
  QString json;
  // Two brackets, then two quotes and a comma for each text: "a" and "bc" reserve 11 for the 10
  // characters written. Escapes can exceed this, and the string then grows.
  qsizetype length = 2;
  for (const QString& text : texts)
    length += text.size() + 3;
  json.reserve(length);
  json += u'[';
  for (const QString& text : texts) {
    // Anything beyond the opening bracket means a text came before; even an empty one has added
    // its two quotes.
    if (json.size() > 1)
      json += u',';
    json += u'"';
    for (const QChar c : text) {
      if (c == u'"' || c == u'\\') {
        json += u'\\';
        json += c;
      } else if (c.unicode() < 0x20) {
        json += u"\\u00"_s;
        json += QChar(u"0123456789abcdef"[c.unicode() >> 4]);
        json += QChar(u"0123456789abcdef"[c.unicode() & 0xF]);
      } else {
        json += c;
      }
    }
    json += u'"';
  }
  json += u']';
  return json;
}

QString ColumnInfo::definition() const {
  QString text = quoteIdentifier(sqlName) + u' ' + typeName(type) + (notNull ? u" NOT NULL"_s : u" NULL"_s);
  if (defaultValue.has())
    text += u" DEFAULT "_s + literal(defaultValue);
  if (isBoolean)
    text += u" CHECK ("_s + quoteIdentifier(sqlName) + u" IN (0, 1))"_s;
  return text;
}

QString TableInfo::createTableStatement() const {
  QStringList definitions;
  for (const ColumnInfo& column : columns)
    definitions << column.definition();
  QStringList keys;
  for (int index : primaryKey)
    keys << quoteIdentifier(columns[size_t(index)].sqlName);
  return u"CREATE TABLE IF NOT EXISTS "_s + quoteIdentifier(sqlName) + u" ("_s + definitions.join(u", "_s) +
         u", PRIMARY KEY ("_s + keys.join(u", "_s) + u"));"_s;
}

QString TableInfo::quotedColumnList() const {
  QStringList names;
  for (const ColumnInfo& column : columns)
    names << quoteIdentifier(column.sqlName);
  return names.join(u", "_s);
}

int TableInfo::indexOfSqlName(QStringView name) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].sqlName == name)
      return int(i);
  }
  return -1;
}

// A present null fails in a non-null column even when that column has a default. An absent value
// fails only on insert and only without a default; on update it leaves the column alone. Converter
// columns pass here whatever they hold.
const char16_t* integrityFailure(const ColumnInfo& column, const SqlValue* value, bool isInsert) {
  if (column.isConverter)
    return nullptr;
  if (value) {
    if (column.notNull && isNull(*value))
      return u"must not be null";
  } else if (isInsert && column.requiredOnInsert()) {
    return u"is required on insert but absent";
  }
  return nullptr;
}

std::vector<IntegrityFailure> checkIntegrity(const TableInfo& table, const ColumnValues& values,
                                             bool isInsert) {
  std::vector<IntegrityFailure> failures;
  size_t next = 0;  // values are in column order
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const ColumnInfo& column = table.columns[i];
    const SqlValue* value = nullptr;
    // One forward walk pairs values with columns. For values at columns 0 and 2, column 1 finds
    // the cursor waiting at 2 and counts as absent. Values given as 2, 0 would make column 0 count
    // as absent too.
    while (next < values.size() && size_t(values[next].first) < i)
      ++next;
    if (next < values.size() && size_t(values[next].first) == i)
      value = &values[next].second;
    if (const char16_t* reason = integrityFailure(column, value, isInsert))
      failures.push_back({column.field, QString::fromUtf16(reason)});
  }
  return failures;
}

void validateIntegrity(const TableInfo& table, const ColumnValues& values, bool isInsert) {
  // Failures are gathered over the whole row before the throw, so one error names them together.
  const std::vector<IntegrityFailure> failures = checkIntegrity(table, values, isInsert);
  if (failures.empty())
    return;
  QStringList written;
  for (const auto& [index, value] : values)
    written << table.columns[size_t(index)].field + u": "_s + describe(value);
  QString message = u"Invalid data for "_s + table.sqlName + u'(' + written.join(u", "_s) + u") refused:"_s;
  for (const IntegrityFailure& failure : failures)
    message += u"\n  "_s + failure.field + u": "_s + failure.reason;
  throw SqlError(SqlError::Kind::InvalidData, message);
}

}  // namespace quelta

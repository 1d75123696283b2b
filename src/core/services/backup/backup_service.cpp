/*
 * Writes the database's record tables out as one JSON text and reads such a text back into rows. A
 * list of field codecs for each kind of record drives both directions: a codec ties one key to a
 * writer and a reader for one model member. Export builds the whole text in a database job, then
 * asks for a path and writes the file. Import asks for a file, decodes it completely and only then
 * starts the transaction that replaces the records. Format errors travel as exceptions up to
 * importBackup, which logs them and reports no success.
 */
#include "core/services/backup/backup_service.h"

#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/activity_templates_table.h"
#include "core/database/app_database.h"
#include "core/database/attachments_table.h"
#include "core/database/column_converters.h"
#include "core/database/dao_support.h"
#include "core/database/knowledge_dao.h"
#include "core/database/knowledge_items_table.h"
#include "core/database/tags_dao.h"
#include "core/database/tags_table.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// ---- Writing ------------------------------------------------------------------------------------------

// The file is written straight from the models into UTF-8, with no JSON tree or UTF-16 text between: an
// export of every record then costs about what reading the rows does.

void indent(std::string& out, int depth) {
  out.append(depth * 2, ' ');
}

char* putHexEscape(char* p, char16_t u) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '\\';
  *p++ = 'u';
  *p++ = kHex[(u >> 12) & 0xF];
  *p++ = kHex[(u >> 8) & 0xF];
  *p++ = kHex[(u >> 4) & 0xF];
  *p++ = kHex[u & 0xF];
  return p;
}

// A quoted JSON string in UTF-8: quote, backslash and control characters escaped, a lone surrogate as
// "\uXXXX", everything else as its UTF-8 bytes.
void writeString(std::string& out, QStringView text) {
  // At most six bytes for each UTF-16 unit ("\uXXXX"), and the two quotes.
  const size_t start = out.size();
  // The string grows to the upper bound without being filled first, and the returned count cuts it
  // to what was written. The pointer passed in is the start of the whole string, so the count
  // includes the text already there: "abc" after 10 bytes reserves 30 and returns 15.
  out.resize_and_overwrite(start + size_t(text.size()) * 6 + 2, [&](char* const begin, size_t) {
    char* p = begin + start;
    *p++ = '"';
    const char16_t* s = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
      const char16_t u = s[i];
      if (u < 0x80) {
        // JSON asks for an escape only below 0x20 and for the quote and the backslash; the rest of
        // ASCII, 0x7F included, goes out as one byte.
        if (u >= 0x20 && u != u'"' && u != u'\\') {
          *p++ = char(u);
          continue;
        }
        *p++ = '\\';
        switch (u) {
          case u'"':
            *p++ = '"';
            break;
          case u'\\':
            *p++ = '\\';
            break;
          case u'\b':
            *p++ = 'b';
            break;
          case u'\f':
            *p++ = 'f';
            break;
          case u'\n':
            *p++ = 'n';
            break;
          case u'\r':
            *p++ = 'r';
            break;
          case u'\t':
            *p++ = 't';
            break;
          default:
            // The backslash is already written at this point. Stepping back one byte lets the
            // six-byte escape overwrite it instead of doubling it.
            p = putHexEscape(p - 1, u);
        }
      } else if (u < 0x800) {
        *p++ = char(0xC0 | (u >> 6));
        *p++ = char(0x80 | (u & 0x3F));
      } else if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(s[i + 1])) {
        // The increment consumes the low half too, or the next round would take it for a lone
        // surrogate. The units D83D DE00 give U+1F600 and the bytes F0 9F 98 80.
        const char32_t code = QChar::surrogateToUcs4(u, s[++i]);
        *p++ = char(0xF0 | (code >> 18));
        *p++ = char(0x80 | ((code >> 12) & 0x3F));
        *p++ = char(0x80 | ((code >> 6) & 0x3F));
        *p++ = char(0x80 | (code & 0x3F));
      } else if (QChar::isSurrogate(u)) {
        // Half a pair has no valid UTF-8 form. The escape keeps the unit's value while the bytes
        // of the file stay valid UTF-8.
        p = putHexEscape(p, u);
      } else {
        *p++ = char(0xE0 | (u >> 12));
        *p++ = char(0x80 | ((u >> 6) & 0x3F));
        *p++ = char(0x80 | (u & 0x3F));
      }
    }
    *p++ = '"';
    return size_t(p - begin);
  });
}

// A stored 64-bit number goes out whole, beyond what a double holds exactly.
void writeJson(std::string& out, qint64 value, int) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code needs no check.
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr - buffer);
}
// The unnamed depth has no use for a single value. It is there so that field and the templates
// below can call the overloads in one and the same way.
void writeJson(std::string& out, const QString& value, int) {
  writeString(out, value);
}
void writeJson(std::string& out, bool value, int) {
  out.append(value ? "true" : "false");
}
void writeJson(std::string& out, const DateTime& value, int) {
  writeString(out, value.toIso8601String());
}
void writeJson(std::string& out, const CalendarDate& day, int) {
  writeString(out, day.toIso8601String());
}
// Declared ahead because the optional overload must see it to write an optional QStringList:
// lookup by argument type searches the namespaces of Qt and std for that call, not this one.
template <typename T>
void writeJson(std::string& out, const QList<T>& values, int depth);
// An empty optional keeps its key and is written as null. The readers treat null as absent, so an
// empty member comes back empty.
template <typename T>
void writeJson(std::string& out, const std::optional<T>& value, int depth) {
  if (value)
    writeJson(out, *value, depth);
  else
    out.append("null");
}
// Text lists, days and weekdays (as the plain numbers they are): one element a line.
template <typename T>
void writeJson(std::string& out, const QList<T>& values, int depth) {
  if (values.isEmpty()) {
    out.append("[]");
    return;
  }
  // The bracket stays on the line of its key. For a key at depth 3 the elements are indented by
  // eight spaces and the closing bracket by six.
  out.append("[\n");
  for (qsizetype i = 0; i < values.size(); ++i) {
    indent(out, depth + 1);
    writeJson(out, values[i], depth + 1);
    // JSON allows no comma after the last element, so the last one gets the line break alone.
    out.append(i + 1 < values.size() ? ",\n" : "\n");
  }
  indent(out, depth);
  out += ']';
}

// ---- Reading ------------------------------------------------------------------------------------------

[[noreturn]] void reject(const QString& what) {
  // The message is turned into UTF-8 here, and importBackup decodes it as UTF-8 again for the log.
  throw std::runtime_error(what.toStdString());
}

// A JSON object read by the format's rules: absent and null are alike; a present value of another type is
// an error.
class Record {
 public:
  Record(const QJsonObject& object, QString kind) : object_(object), kind_(std::move(kind)) {}

  // QJsonObject gives an undefined value for a missing key, so this one check covers both cases.
  // The getters below start here, directly or through required() or array(), and so agree on what
  // counts as absent.
  std::optional<QJsonValue> present(const QString& key) const {
    const QJsonValue v = object_.value(key);
    if (v.isUndefined() || v.isNull())
      return std::nullopt;
    return v;
  }
  QJsonValue required(const QString& key) const {
    auto v = present(key);
    // The call throws and does not return, so the optional is read below only when it holds a
    // value.
    if (!v)
      bad(key, u"is missing"_s);
    return *v;
  }

  QString requiredText(const QString& key) const { return asText(key, required(key)); }
  std::optional<QString> text(const QString& key) const {
    const auto v = present(key);
    return v ? std::optional<QString>(asText(key, *v)) : std::nullopt;
  }
  std::optional<qint64> integer(const QString& key) const {
    const auto v = present(key);
    return v ? std::optional<qint64>(asInteger(key, *v)) : std::nullopt;
  }
  // Strict about the type: 0, 1 or "true" is refused instead of being converted. The second
  // argument is the answer for a missing key.
  bool flag(const QString& key, bool absent) const {
    const auto v = present(key);
    if (!v)
      return absent;
    if (!v->isBool())
      bad(key, u"is not a bool"_s);
    return v->toBool();
  }
  DateTime requiredDate(const QString& key) const { return asDate(key, required(key)); }
  std::optional<DateTime> date(const QString& key) const {
    const auto v = present(key);
    return v ? std::optional<DateTime>(asDate(key, *v)) : std::nullopt;
  }
  std::optional<CalendarDate> day(const QString& key) const {
    const auto v = present(key);
    return v ? std::optional<CalendarDate>(asDay(key, *v)) : std::nullopt;
  }
  // An absent key gives an empty list. One element that is no date throws and ends the decoding of
  // the whole file; it is not skipped.
  QList<CalendarDate> dayList(const QString& key) const {
    QList<CalendarDate> out;
    for (const QJsonValue& v : array(key))
      out.append(asDay(key, v));
    return out;
  }
  QStringList stringList(const QString& key) const { return nullableStringList(key).value_or(QStringList()); }
  // Keeps "no list" apart from "a list with nothing in it": null gives no value, [] gives an empty
  // list. As writeJson writes the two differently, the distinction survives an export and import.
  // stringList gives that distinction up.
  std::optional<QStringList> nullableStringList(const QString& key) const {
    if (!present(key))
      return std::nullopt;
    QStringList out;
    for (const QJsonValue& v : array(key))
      out.append(asText(key, v));
    return out;
  }
  QList<qint64> intList(const QString& key) const {
    QList<qint64> out;
    for (const QJsonValue& v : array(key))
      out.append(asInteger(key, v));
    return out;
  }

 private:
  // Gives messages such as: tags "t1": "name" is missing. The id is read leniently, without the
  // checks of this class, so a record whose id is itself absent or no text shows an empty one here
  // and does not fail a second time.
  [[noreturn]] void bad(const QString& key, const QString& what) const {
    reject(kind_ + u" \""_s + object_.value(u"id"_s).toString() + u"\": \""_s + key + u"\" "_s + what);
  }
  QJsonArray array(const QString& key) const {
    const auto v = present(key);
    if (!v)
      return {};
    if (!v->isArray())
      bad(key, u"is not an array"_s);
    return v->toArray();
  }
  QString asText(const QString& key, const QJsonValue& v) const {
    if (!v.isString())
      bad(key, u"is not a text"_s);
    return v.toString();
  }
  qint64 asInteger(const QString& key, const QJsonValue& v) const {
    // The writer puts every stored 64-bit number as it is; the parser keeps such a whole number exact.
    if (v.isDouble() && v.toVariant().metaType().id() == QMetaType::LongLong)
      return v.toInteger();
    // What the parser does not hold as a 64-bit integer must be finite, without a fraction and at
    // most 2 to the power 53 in size, the range in which a double holds each whole number exactly.
    // So 2.5 is refused because trunc gives 2, and a value that is no number becomes NaN and fails
    // the same check. The cast then loses nothing.
    const double d = v.isDouble() ? v.toDouble() : NAN;
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
      bad(key, u"is not an integer"_s);
    return static_cast<qint64>(d);
  }
  // There are two ways to fail: a number is refused as no text, and a text that does not parse as
  // no date.
  DateTime asDate(const QString& key, const QJsonValue& v) const {
    const auto parsed = DateTime::tryParse(asText(key, v));
    if (!parsed)
      bad(key, u"is not a date"_s);
    return *parsed;
  }
  // Only the calendar day counts, as a local-midnight day, whatever zone wrote it.
  CalendarDate asDay(const QString& key, const QJsonValue& v) const {
    // The fields are taken without a call to toLocal(): a conversion could move a time close to
    // midnight onto the neighbouring day.
    const DateTime parsed = asDate(key, v);
    const DateFields f = parsed.fields();
    return CalendarDate(f.year, f.month, f.day);
  }

  // A reference, not a copy: the JSON object must outlive the Record. readRecords and importBackup
  // keep it in a named local declared before the Record.
  const QJsonObject& object_;
  // The key of the array the record came from, or "backup" for the top level. It opens the error
  // messages.
  QString kind_;
};

// ---- The records' fields ----------------------------------------------------------------------------

// One key of a record: its value written from a model, and read back into a fresh one. A key that is absent
// (or null) leaves the model's own default, which is the format's default for that key.
template <typename Model>
struct FieldCodec {
  QString key;
  // The key as it stands in the file, quoted and followed by ": ".
  std::string label;
  // Writes the value at the given depth of indentation.
  std::function<void(std::string&, const Model&, int)> write;
  // Fills one member. The getters of Record throw on a bad value, and the exception passes through
  // here unhandled.
  std::function<void(const Record&, Model&)> read;
};

// Made once for each codec and through writeString, so a row only appends ready bytes and the key
// is not encoded again for each record.
std::string labelOf(const QString& key) {
  std::string label;
  writeString(label, key);
  label.append(": ");
  return label;
}

// A text, an id or a name: one that must be there.
void readInto(const Record& r, const QString& key, QString& value) {
  value = r.requiredText(key);
}
// The member is assigned only when the key is there, which is what keeps the model's default for a
// missing number.
void readInto(const Record& r, const QString& key, qint64& value) {
  if (const auto v = r.integer(key))
    value = *v;
}
// The member's present value goes in as the fallback, so a missing key leaves the flag as the
// model set it, be that true or false.
void readInto(const Record& r, const QString& key, bool& value) {
  value = r.flag(key, value);
}
// A plain DateTime has no fallback: having such a member makes its key mandatory, and a record
// without it throws.
void readInto(const Record& r, const QString& key, DateTime& value) {
  value = r.requiredDate(key);
}
// From here to the nullable list the member is assigned even when the key is absent: a list
// becomes empty and an optional loses its value, whatever the fresh model held.
void readInto(const Record& r, const QString& key, QStringList& value) {
  value = r.stringList(key);
}
void readInto(const Record& r, const QString& key, QList<CalendarDate>& value) {
  value = r.dayList(key);
}
void readInto(const Record& r, const QString& key, QList<qint64>& value) {
  value = r.intList(key);
}
void readInto(const Record& r, const QString& key, std::optional<QString>& value) {
  value = r.text(key);
}
void readInto(const Record& r, const QString& key, std::optional<qint64>& value) {
  value = r.integer(key);
}
void readInto(const Record& r, const QString& key, std::optional<DateTime>& value) {
  value = r.date(key);
}
void readInto(const Record& r, const QString& key, std::optional<CalendarDate>& value) {
  value = r.day(key);
}
void readInto(const Record& r, const QString& key, std::optional<QStringList>& value) {
  value = r.nullableStringList(key);
}

// The member's type picks the writeJson and the readInto overload at compile time. Changing that
// type in a model therefore changes what a file may hold: QString makes the key mandatory, while
// std::optional<QString> lets it be null or missing.
template <typename Model, typename T>
FieldCodec<Model> field(const QString& key, T Model::*member) {
  return {key, labelOf(key),
          [member](std::string& out, const Model& m, int depth) { writeJson(out, m.*member, depth); },
          [key, member](const Record& r, Model& m) { readInto(r, key, m.*member); }};
}

// A text that may be absent, read as empty.
template <typename Model>
FieldCodec<Model> textOrEmpty(const QString& key, QString Model::*member) {
  // Writes just as field does. Only the reader differs: a null or missing key becomes an empty
  // text, where field would throw.
  return {key, labelOf(key),
          [member](std::string& out, const Model& m, int depth) { writeJson(out, m.*member, depth); },
          [key, member](const Record& r, Model& m) { m.*member = r.text(key).value_or(QString()); }};
}

// The order of this list is the order of the keys in the file. A member without an entry is not
// exported, and after decoding it holds whatever the model starts with.
const QList<FieldCodec<ActivityModel>>& activityFields() {
  using M = ActivityModel;
  // Built on the first call and shared from then on. C++ guards the construction of a
  // function-local static, whichever thread arrives first.
  static const QList<FieldCodec<M>> fields{
      field(u"id"_s, &M::id),
      field(u"title"_s, &M::title),
      textOrEmpty(u"description"_s, &M::description),
      field(u"type"_s, &M::type),
      field(u"status"_s, &M::status),
      field(u"priority"_s, &M::priority),
      field(u"periodicity"_s, &M::periodicity),
      field(u"dueDate"_s, &M::dueDate),
      field(u"endDate"_s, &M::endDate),
      field(u"dueTime"_s, &M::dueTime),
      field(u"endTime"_s, &M::endTime),
      field(u"iconName"_s, &M::iconName),
      field(u"tagIds"_s, &M::tagIds),
      field(u"knowledgeItemIds"_s, &M::knowledgeItemIds),
      field(u"relatedActivityIds"_s, &M::relatedActivityIds),
      field(u"createdAt"_s, &M::createdAt),
      field(u"updatedAt"_s, &M::updatedAt),
      field(u"lastCompletedOn"_s, &M::lastCompletedOn),
      field(u"completedDates"_s, &M::completedDates),
      field(u"sortOrder"_s, &M::sortOrder),
      field(u"repeatDays"_s, &M::repeatDays),
      field(u"repeatEndDate"_s, &M::repeatEndDate),
      field(u"repeatInterval"_s, &M::repeatInterval),
      field(u"repeatCount"_s, &M::repeatCount),
      field(u"monthlyPattern"_s, &M::monthlyPattern),
      field(u"weekOfMonth"_s, &M::weekOfMonth),
      field(u"pinnedToTimeline"_s, &M::pinnedToTimeline),
      field(u"showOnTimeline"_s, &M::showOnTimeline),
      field(u"showInList"_s, &M::showInList),
      field(u"showInCategories"_s, &M::showInCategories),
      field(u"colorValue"_s, &M::colorValue),
      field(u"notificationMinutesBefore"_s, &M::notificationMinutesBefore),
      field(u"isDeleted"_s, &M::isDeleted),
      field(u"version"_s, &M::version),
      field(u"rootSeriesId"_s, &M::rootSeriesId),
      field(u"originalDueDate"_s, &M::originalDueDate),
      field(u"parentActivityId"_s, &M::parentActivityId)};
  return fields;
}

// Works as activityFields does. An override whose member is an optional goes out as null when
// unset and is read back as unset, so it does not turn into an empty text or a zero.
const QList<FieldCodec<ActivityExceptionModel>>& exceptionFields() {
  using M = ActivityExceptionModel;
  static const QList<FieldCodec<M>> fields{
      field(u"id"_s, &M::id),
      field(u"seriesId"_s, &M::seriesId),
      field(u"originalDate"_s, &M::originalDate),
      field(u"overrideDueTime"_s, &M::overrideDueTime),
      field(u"overrideEndTime"_s, &M::overrideEndTime),
      field(u"overrideNotificationMinutesBefore"_s, &M::overrideNotificationMinutesBefore),
      field(u"overrideTitle"_s, &M::overrideTitle),
      field(u"overrideIconName"_s, &M::overrideIconName),
      field(u"overrideDescription"_s, &M::overrideDescription),
      field(u"overrideType"_s, &M::overrideType),
      field(u"overridePriority"_s, &M::overridePriority),
      field(u"overrideStatus"_s, &M::overrideStatus),
      field(u"overrideColorValue"_s, &M::overrideColorValue),
      field(u"overrideTagIds"_s, &M::overrideTagIds),
      field(u"overrideKnowledgeItemIds"_s, &M::overrideKnowledgeItemIds),
      field(u"isDeleted"_s, &M::isDeleted),
      field(u"version"_s, &M::version),
      field(u"createdAt"_s, &M::createdAt),
      field(u"updatedAt"_s, &M::updatedAt)};
  return fields;
}

// The payload goes through the overloads for its member's type like the other keys; what it
// contains is not examined here.
const QList<FieldCodec<ActivityTemplateModel>>& templateFields() {
  using M = ActivityTemplateModel;
  static const QList<FieldCodec<M>> fields{field(u"id"_s, &M::id),
                                           field(u"name"_s, &M::name),
                                           field(u"sortOrder"_s, &M::sortOrder),
                                           field(u"payload"_s, &M::payload),
                                           field(u"createdAt"_s, &M::createdAt),
                                           field(u"updatedAt"_s, &M::updatedAt)};
  return fields;
}

// The deletion mark and the version are ordinary keys, so the decoded model carries the values the
// row had at export.
const QList<FieldCodec<TagModel>>& tagFields() {
  using M = TagModel;
  static const QList<FieldCodec<M>> fields{field(u"id"_s, &M::id),
                                           field(u"name"_s, &M::name),
                                           field(u"color"_s, &M::color),
                                           field(u"iconName"_s, &M::iconName),
                                           field(u"sortOrder"_s, &M::sortOrder),
                                           field(u"createdAt"_s, &M::createdAt),
                                           field(u"updatedAt"_s, &M::updatedAt),
                                           field(u"isDeleted"_s, &M::isDeleted),
                                           field(u"version"_s, &M::version)};
  return fields;
}

// The page colour follows the format's own keys, so a reader that does not know it still reads the rest.
const QList<FieldCodec<KnowledgeItemModel>>& knowledgeItemFields() {
  using M = KnowledgeItemModel;
  static const QList<FieldCodec<M>> fields{field(u"id"_s, &M::id),
                                           field(u"title"_s, &M::title),
                                           textOrEmpty(u"content"_s, &M::content),
                                           field(u"tags"_s, &M::tags),
                                           field(u"categoryId"_s, &M::categoryId),
                                           field(u"iconName"_s, &M::iconName),
                                           field(u"tagIds"_s, &M::tagIds),
                                           field(u"createdAt"_s, &M::createdAt),
                                           field(u"updatedAt"_s, &M::updatedAt),
                                           field(u"sortOrder"_s, &M::sortOrder),
                                           field(u"isFavorite"_s, &M::isFavorite),
                                           field(u"isFullWidth"_s, &M::isFullWidth),
                                           field(u"hideFromGraph"_s, &M::hideFromGraph),
                                           field(u"isDeleted"_s, &M::isDeleted),
                                           field(u"version"_s, &M::version),
                                           field(u"parentId"_s, &M::parentId),
                                           field(u"colorValue"_s, &M::colorValue)};
  return fields;
}

// One record a line group: "{", a line per key, "}" at the record's depth.
template <typename Model>
void writeRecord(std::string& out, const Model& model, const QList<FieldCodec<Model>>& codecs, int depth) {
  // The brace is not indented here because writeTable has already indented its line. A record at
  // depth 2 has its braces behind four spaces and its keys behind six.
  out.append("{\n");
  for (qsizetype i = 0; i < codecs.size(); ++i) {
    indent(out, depth + 1);
    out.append(codecs[i].label);
    codecs[i].write(out, model, depth + 1);
    out.append(i + 1 < codecs.size() ? ",\n" : "\n");
  }
  indent(out, depth);
  out += '}';
}

// Every row of a table as a JSON array of records, each written as it is read: no list of rows or models
// is held for the whole table.
template <typename TableT, typename Model, typename Convert>
void writeTable(std::string& out, SqlConnection& connection, const QList<FieldCodec<Model>>& codecs,
                Convert convert, int depth) {
  // Serves two purposes. The number of rows is not known ahead, so the separator goes before each
  // row: the bracket for the first, a comma for the later ones. If the flag is still set after the
  // loop, there was no row and nothing has been written yet.
  bool first = true;
  TableT::forEachRow(connection, [&](const typename TableT::Row& row) {
    out.append(first ? "[\n" : ",\n");
    first = false;
    indent(out, depth + 1);
    writeRecord(out, convert(row), codecs, depth + 1);
  });
  if (first) {
    out.append("[]");
    return;
  }
  out += '\n';
  indent(out, depth);
  out += ']';
}

// A missing or null array counts as no records and is not an error. A restore of such a file still
// empties the matching table, as clearRecords does not look at the content.
template <typename Model>
QList<Model> readRecords(const QJsonObject& root, const QString& key,
                         const QList<FieldCodec<Model>>& codecs) {
  const QJsonValue v = root.value(key);
  if (v.isUndefined() || v.isNull())
    return {};
  if (!v.isArray())
    reject(u"\""_s + key + u"\" is not an array"_s);
  QList<Model> out;
  for (const QJsonValue& item : v.toArray()) {
    if (!item.isObject())
      reject(u"\""_s + key + u"\" holds a value that is no object"_s);
    const QJsonObject object = item.toObject();
    const Record record(object, key);
    // A new model for each record: with a shared one, a missing number or flag would keep the
    // value of the record before it.
    Model model;
    // Only the listed keys are looked up, so unknown keys in a record are ignored. The first bad
    // value throws, and with it go all records read so far.
    for (const FieldCodec<Model>& codec : codecs)
      codec.read(record, model);
    out.append(std::move(model));
  }
  return out;
}

// The callback runs at most once. Without a personal workspace it does not run at all, the id
// stays empty and restore falls back to the current workspace.
std::optional<QString> personalWorkspaceId(SqlConnection& connection) {
  std::optional<QString> id;
  connection.query(u"SELECT id FROM workspaces WHERE is_personal = 1 LIMIT 1"_s, {},
                   [&](const SqlStatement& row) { id = row.text(0); });
  return id;
}

// The user's records of every workspace. Attachments are left to the caller.
void clearRecords(DbContext& context) {
  // Has to run inside a transaction, as it does in both callers: the deletes are separate
  // statements, and a failure between them would otherwise leave some tables emptied and others
  // full.
  SqlConnection& connection = context.connection();
  ActivityExceptionsTable::deleteWhere(connection, {}, {});
  ActivitiesTable::deleteWhere(connection, {}, {});
  ActivityTemplatesTable::deleteWhere(connection, {}, {});
  TagsTable::deleteWhere(connection, {}, {});
  KnowledgeItemsTable::deleteWhere(connection, {}, {});
}

}  // namespace

// The database, the dialogs and the clock are kept as references and must outlive the service.
BackupService::BackupService(AppDatabase& database, BackupFileDialogs& dialogs, const Clock& clock)
    : database_(database), dialogs_(dialogs), clock_(clock) {}

QString BackupService::proposedFileName(const DateTime& now) {
  const DateFields f = now.toLocal().fields();
  // Zero padding keeps the parts at a fixed width, so the names sort by time: 5 March 2024, 09:07
  // gives quelta_backup_2024-03-05_09-07.json. Hyphens stand in the time because Windows allows no
  // colon in a file name.
  return u"quelta_backup_%1-%2-%3_%4-%5.json"_s.arg(f.year, 4, 10, QChar(u'0'))
      .arg(f.month, 2, 10, QChar(u'0'))
      .arg(f.day, 2, 10, QChar(u'0'))
      .arg(f.hour, 2, 10, QChar(u'0'))
      .arg(f.minute, 2, 10, QChar(u'0'));
}

QCoro::Task<Result<BackupService::FileBytes>> BackupService::buildBackupJson() {
  // Taken before the job and captured by value. The job holds this text and not the service, so it
  // needs nothing of this object while it runs.
  const QString exportedAt = clock_.now().toUtc().toIso8601String();
  // One read job, the five tables as one consistent picture, written as they are read.
  auto build = database_.run([exportedAt](DbContext& context) {
    SqlConnection& c = context.connection();
    std::string out;
    // The outermost level is written by hand at two spaces, which is why the tables get depth 1.
    // The version is a literal and has to stay in step with kFormatVersion, the highest one
    // importBackup accepts.
    out.append("{\n  \"version\": 2,\n  \"exportedAt\": ");
    writeString(out, exportedAt);
    out.append(",\n  \"activities\": ");
    writeTable<ActivitiesTable>(out, c, activityFields(), &ActivitiesDao::toActivityModel, 1);
    out.append(",\n  \"activityExceptions\": ");
    writeTable<ActivityExceptionsTable>(out, c, exceptionFields(), &ActivitiesDao::toExceptionModel, 1);
    out.append(",\n  \"activityTemplates\": ");
    writeTable<ActivityTemplatesTable>(out, c, templateFields(), &ActivityTemplatesDao::toModel, 1);
    out.append(",\n  \"tags\": ");
    writeTable<TagsTable>(out, c, tagFields(), &TagsDao::toModel, 1);
    out.append(",\n  \"knowledgeItems\": ");
    writeTable<KnowledgeItemsTable>(out, c, knowledgeItemFields(), &KnowledgeDao::toModel, 1);
    out.append("\n}");
    // The constructor copies the text, so the bytes stay valid once the string is gone. For that
    // moment the text is in memory twice.
    return FileBytes{QByteArray(out.data(), qsizetype(out.size()))};
  });
  co_return co_await build;
}

// Does not look at the version. importBackup checks it beforehand, and any other caller has to do
// the same.
BackupContent BackupService::decode(const QJsonObject& root) {
  BackupContent content;
  // These keys must match the ones buildBackupJson writes. A mistyped key would raise no error; it
  // would read as a missing array and so as no records.
  content.activities = readRecords(root, u"activities"_s, activityFields());
  content.exceptions = readRecords(root, u"activityExceptions"_s, exceptionFields());
  content.templates = readRecords(root, u"activityTemplates"_s, templateFields());
  content.tags = readRecords(root, u"tags"_s, tagFields());
  content.knowledgeItems = readRecords(root, u"knowledgeItems"_s, knowledgeItemFields());
  return content;
}

QCoro::Task<Result<void>> BackupService::restore(BackupContent content) {
  // The lists move into the job, so they live as long as the job does and do not depend on the
  // caller's copy.
  auto job = database_.transaction([content = std::move(content)](DbContext& context) {
    const QString target = personalWorkspaceId(context.connection()).value_or(context.currentWorkspaceId());
    // Clearing has to come before the puts, or it would delete what was just restored. Both share
    // the transaction, so a put that fails does not cost the old records.
    clearRecords(context);
    ActivitiesDao::putAllActivities(context, content.activities, target);
    ActivitiesDao::putAllExceptions(context, content.exceptions, target);
    for (const ActivityTemplateModel& model : content.templates)
      putStamped(context, ActivityTemplatesDao::toCompanion(model), target);
    TagsDao::putAll(context, content.tags, target);
    KnowledgeDao::putAll(context, content.knowledgeItems, target);
  });
  co_return co_await job;
}

QCoro::Task<Result<void>> BackupService::clearAllData() {
  auto job = database_.transaction([](DbContext& context) {
    clearRecords(context);
    // The one step beyond what a restore clears. It shares the transaction, so the attachment rows
    // go together with the records or not at all.
    AttachmentsTable::deleteWhere(context.connection(), {}, {});
  });
  co_return co_await job;
}

QCoro::Task<BackupResult> BackupService::exportBackup() {
  // The guard lives in the coroutine, not in the service, so it can still be asked after the
  // service has ended. It has to be checked after each wait before a member is touched.
  const LifetimeGuard guard = lifetime_.guard();
  auto build = buildBackupJson();
  const Result<FileBytes> built = co_await build;
  // Comes before the look at the result, because even logging a failure uses a member of the
  // service.
  if (!guard)
    co_return BackupResult{};
  if (!built) {
    log_.error(u"Export failed"_s, built.error().message);
    co_return BackupResult{};
  }
  // The text is finished before the dialog opens: a failed read asks for no path, and changes made
  // while the dialog is open are not in the file.
  auto ask = dialogs_.saveFile(u"Save backup"_s, proposedFileName(clock_.now()), u"json"_s);
  const std::optional<QString> path = co_await ask;
  if (!guard || !path || path->isEmpty())
    co_return BackupResult{};
  QSaveFile file(*path);
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so an error up
  // to there leaves an older backup under that name whole. Comparing the count also catches a
  // write that ended short.
  if (!file.open(QIODevice::WriteOnly) || file.write(built->bytes) != built->bytes.size() || !file.commit()) {
    log_.error(u"Export failed"_s, file.errorString());
    co_return BackupResult{};
  }
  co_return BackupResult{true, *path};
}

QCoro::Task<BackupResult> BackupService::importBackup() {
  const LifetimeGuard guard = lifetime_.guard();
  auto ask = dialogs_.openFile(u"Select backup"_s, u"json"_s);
  const std::optional<BackupFileDialogs::ChosenFile> chosen = co_await ask;
  // Only a cancelled dialog ends quietly: an empty file is one that cannot be read as a backup.
  if (!guard || !chosen)
    co_return BackupResult{};
  // Declared outside the try block because restore needs it afterwards. By then the whole file has
  // been decoded, so a bad record anywhere in it stops the import before a stored one is touched.
  BackupContent content;
  try {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(chosen->bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
      reject(u"not JSON: "_s + parseError.errorString());
    // A bare array or a similar value can be valid JSON and pass the parser, but it has no keys to
    // read.
    if (!document.isObject())
      reject(u"the top level is no object"_s);
    const QJsonObject root = document.object();
    const Record top(root, u"backup"_s);
    const qint64 version = top.integer(u"version"_s).value_or(0);
    // A missing version counts as 0. So 1 and 2 pass, while 0 and 3 are refused. Both accepted
    // versions go through the same decoding, where an array the file lacks gives no records.
    if (version < 1 || version > kFormatVersion) {
      log_.error(u"Unsupported backup version: "_s + QString::number(version));
      co_return BackupResult{};
    }
    content = decode(root);
  } catch (const std::exception& error) {
    log_.error(u"Import failed"_s, QString::fromUtf8(error.what()));
    co_return BackupResult{};
  }
  auto job = restore(std::move(content));
  const Result<void> restored = co_await job;
  // If the service ends during the wait, the result says no success, whatever became of the
  // transaction.
  if (!guard)
    co_return BackupResult{};
  if (!restored) {
    log_.error(u"Import failed"_s, restored.error().message);
    co_return BackupResult{};
  }
  // There is no path to report, since the open dialog hands over only the bytes.
  co_return BackupResult{true, std::nullopt};
}

}  // namespace quelta

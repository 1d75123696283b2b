#include "core/services/backup/backup_service.h"

#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/activity_templates_table.h"
#include "core/database/app_database.h"
#include "core/database/attachments_table.h"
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

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// A JSON object whose keys keep the order they were added in; QJsonObject sorts them.
using Fields = QList<std::pair<QString, QJsonValue>>;

// ---- Writing ------------------------------------------------------------------------------------------

QJsonValue text(const std::optional<QString>& value) {
  return value ? QJsonValue(*value) : QJsonValue();
}
QJsonValue integer(const std::optional<qint64>& value) {
  return value ? QJsonValue(*value) : QJsonValue();
}
QJsonValue date(const std::optional<DateTime>& value) {
  return value ? QJsonValue(value->toIso8601String()) : QJsonValue();
}
QJsonValue day(const std::optional<CalendarDate>& value) {
  return value ? QJsonValue(value->toIso8601String()) : QJsonValue();
}
QJsonArray strings(const QStringList& values) {
  return QJsonArray::fromStringList(values);
}
QJsonValue nullableStrings(const std::optional<QStringList>& values) {
  return values ? QJsonValue(strings(*values)) : QJsonValue();
}

Fields activityToJson(const ActivityModel& a) {
  QJsonArray completed;
  for (const CalendarDate& d : a.completedDates)
    completed.append(d.toIso8601String());
  QJsonArray repeatDays;
  for (int d : a.repeatDays)
    repeatDays.append(d);
  return {{u"id"_s, a.id},
          {u"title"_s, a.title},
          {u"description"_s, a.description},
          {u"type"_s, a.type},
          {u"status"_s, a.status},
          {u"priority"_s, a.priority},
          {u"periodicity"_s, a.periodicity},
          {u"dueDate"_s, day(a.dueDate)},
          {u"endDate"_s, day(a.endDate)},
          {u"dueTime"_s, date(a.dueTime)},
          {u"endTime"_s, date(a.endTime)},
          {u"iconName"_s, text(a.iconName)},
          {u"tagIds"_s, strings(a.tagIds)},
          {u"knowledgeItemIds"_s, strings(a.knowledgeItemIds)},
          {u"relatedActivityIds"_s, strings(a.relatedActivityIds)},
          {u"createdAt"_s, a.createdAt.toIso8601String()},
          {u"updatedAt"_s, date(a.updatedAt)},
          {u"lastCompletedOn"_s, day(a.lastCompletedOn)},
          {u"completedDates"_s, completed},
          {u"sortOrder"_s, integer(a.sortOrder)},
          {u"repeatDays"_s, repeatDays},
          {u"repeatEndDate"_s, day(a.repeatEndDate)},
          {u"repeatInterval"_s, a.repeatInterval},
          {u"repeatCount"_s, integer(a.repeatCount)},
          {u"monthlyPattern"_s, integer(a.monthlyPattern)},
          {u"weekOfMonth"_s, integer(a.weekOfMonth)},
          {u"pinnedToTimeline"_s, a.pinnedToTimeline},
          {u"showOnTimeline"_s, a.showOnTimeline},
          {u"showInList"_s, a.showInList},
          {u"showInCategories"_s, a.showInCategories},
          {u"colorValue"_s, integer(a.colorValue)},
          {u"notificationMinutesBefore"_s, integer(a.notificationMinutesBefore)},
          {u"isDeleted"_s, a.isDeleted},
          {u"version"_s, integer(a.version)},
          {u"rootSeriesId"_s, text(a.rootSeriesId)},
          {u"originalDueDate"_s, day(a.originalDueDate)},
          {u"parentActivityId"_s, text(a.parentActivityId)}};
}

Fields exceptionToJson(const ActivityExceptionModel& e) {
  return {{u"id"_s, e.id},
          {u"seriesId"_s, e.seriesId},
          {u"originalDate"_s, e.originalDate.toIso8601String()},
          {u"overrideDueTime"_s, date(e.overrideDueTime)},
          {u"overrideEndTime"_s, date(e.overrideEndTime)},
          {u"overrideNotificationMinutesBefore"_s, integer(e.overrideNotificationMinutesBefore)},
          {u"overrideTitle"_s, text(e.overrideTitle)},
          {u"overrideIconName"_s, text(e.overrideIconName)},
          {u"overrideDescription"_s, text(e.overrideDescription)},
          {u"overrideType"_s, integer(e.overrideType)},
          {u"overridePriority"_s, integer(e.overridePriority)},
          {u"overrideStatus"_s, integer(e.overrideStatus)},
          {u"overrideColorValue"_s, integer(e.overrideColorValue)},
          {u"overrideTagIds"_s, nullableStrings(e.overrideTagIds)},
          {u"overrideKnowledgeItemIds"_s, nullableStrings(e.overrideKnowledgeItemIds)},
          {u"isDeleted"_s, e.isDeleted},
          {u"version"_s, integer(e.version)},
          {u"createdAt"_s, e.createdAt.toIso8601String()},
          {u"updatedAt"_s, e.updatedAt.toIso8601String()}};
}

Fields templateToJson(const ActivityTemplateModel& t) {
  return {{u"id"_s, t.id},
          {u"name"_s, t.name},
          {u"sortOrder"_s, t.sortOrder},
          {u"payload"_s, t.payload},
          {u"createdAt"_s, t.createdAt.toIso8601String()},
          {u"updatedAt"_s, t.updatedAt.toIso8601String()}};
}

Fields tagToJson(const TagModel& t) {
  return {{u"id"_s, t.id},
          {u"name"_s, t.name},
          {u"color"_s, integer(t.color)},
          {u"iconName"_s, text(t.iconName)},
          {u"sortOrder"_s, integer(t.sortOrder)},
          {u"createdAt"_s, t.createdAt.toIso8601String()},
          {u"updatedAt"_s, date(t.updatedAt)},
          {u"isDeleted"_s, t.isDeleted},
          {u"version"_s, integer(t.version)}};
}

// The page colour follows the format's own keys, so a reader that does not know it still reads the rest.
Fields knowledgeItemToJson(const KnowledgeItemModel& k) {
  return {{u"id"_s, k.id},
          {u"title"_s, k.title},
          {u"content"_s, k.content},
          {u"tags"_s, strings(k.tags)},
          {u"categoryId"_s, text(k.categoryId)},
          {u"iconName"_s, text(k.iconName)},
          {u"tagIds"_s, strings(k.tagIds)},
          {u"createdAt"_s, k.createdAt.toIso8601String()},
          {u"updatedAt"_s, date(k.updatedAt)},
          {u"sortOrder"_s, integer(k.sortOrder)},
          {u"isFavorite"_s, k.isFavorite},
          {u"isFullWidth"_s, k.isFullWidth},
          {u"hideFromGraph"_s, k.hideFromGraph},
          {u"isDeleted"_s, k.isDeleted},
          {u"version"_s, integer(k.version)},
          {u"parentId"_s, text(k.parentId)},
          {u"colorValue"_s, integer(k.colorValue)}};
}

// Scalars and plain arrays; QJsonDocument gives the escaping and number forms.
void writeValue(QByteArray& out, const QJsonValue& value, int depth);

void indent(QByteArray& out, int depth) {
  out.append(depth * 2, ' ');
}

void writeString(QByteArray& out, const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 2);
  escaped += u'"';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'"':
        escaped += u"\\\""_s;
        break;
      case u'\\':
        escaped += u"\\\\"_s;
        break;
      case u'\n':
        escaped += u"\\n"_s;
        break;
      case u'\r':
        escaped += u"\\r"_s;
        break;
      case u'\t':
        escaped += u"\\t"_s;
        break;
      case u'\b':
        escaped += u"\\b"_s;
        break;
      case u'\f':
        escaped += u"\\f"_s;
        break;
      default:
        if (c.unicode() < 0x20)
          escaped += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
        else
          escaped += c;
    }
  }
  escaped += u'"';
  out.append(escaped.toUtf8());
}

void writeScalar(QByteArray& out, const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      writeString(out, value.toString());
      return;
    case QJsonValue::Bool:
      out.append(value.toBool() ? "true" : "false");
      return;
    case QJsonValue::Double: {
      const double d = value.toDouble();
      if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
        out.append(QByteArray::number(qint64(d)));
      else
        out.append(QByteArray::number(d, 'g', 17));
      return;
    }
    default:
      out.append("null");
  }
}

void writeArray(QByteArray& out, const QJsonArray& array, int depth) {
  if (array.isEmpty()) {
    out.append("[]");
    return;
  }
  out.append("[\n");
  for (qsizetype i = 0; i < array.size(); ++i) {
    indent(out, depth + 1);
    writeValue(out, array.at(i), depth + 1);
    out.append(i + 1 < array.size() ? ",\n" : "\n");
  }
  indent(out, depth);
  out.append(']');
}

void writeValue(QByteArray& out, const QJsonValue& value, int depth) {
  if (value.isArray())
    writeArray(out, value.toArray(), depth);
  else
    writeScalar(out, value);
}

void writeObject(QByteArray& out, const Fields& fields, int depth) {
  if (fields.isEmpty()) {
    out.append("{}");
    return;
  }
  out.append("{\n");
  for (qsizetype i = 0; i < fields.size(); ++i) {
    indent(out, depth + 1);
    writeScalar(out, fields[i].first);
    out.append(": ");
    writeValue(out, fields[i].second, depth + 1);
    out.append(i + 1 < fields.size() ? ",\n" : "\n");
  }
  indent(out, depth);
  out.append('}');
}

template <typename Model>
void writeRecords(QByteArray& out, const QList<Model>& models, Fields (*toJson)(const Model&), int depth) {
  if (models.isEmpty()) {
    out.append("[]");
    return;
  }
  out.append("[\n");
  for (qsizetype i = 0; i < models.size(); ++i) {
    indent(out, depth + 1);
    writeObject(out, toJson(models[i]), depth + 1);
    out.append(i + 1 < models.size() ? ",\n" : "\n");
  }
  indent(out, depth);
  out.append(']');
}

// ---- Reading ------------------------------------------------------------------------------------------

[[noreturn]] void reject(const QString& what) {
  throw std::runtime_error(what.toStdString());
}

// A JSON object read by the format's rules: absent and null are alike; a present value of another type is
// an error.
class Record {
 public:
  Record(const QJsonObject& object, QString kind) : object_(object), kind_(std::move(kind)) {}

  std::optional<QJsonValue> present(const QString& key) const {
    const QJsonValue v = object_.value(key);
    if (v.isUndefined() || v.isNull())
      return std::nullopt;
    return v;
  }
  QJsonValue required(const QString& key) const {
    auto v = present(key);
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
  QList<CalendarDate> dayList(const QString& key) const {
    QList<CalendarDate> out;
    for (const QJsonValue& v : array(key))
      out.append(asDay(key, v));
    return out;
  }
  QStringList stringList(const QString& key) const { return nullableStringList(key).value_or(QStringList()); }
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
    const double d = v.isDouble() ? v.toDouble() : NAN;
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
      bad(key, u"is not an integer"_s);
    return static_cast<qint64>(d);
  }
  DateTime asDate(const QString& key, const QJsonValue& v) const {
    const auto parsed = DateTime::tryParse(asText(key, v));
    if (!parsed)
      bad(key, u"is not a date"_s);
    return *parsed;
  }
  // Only the calendar day counts, as a local-midnight day, whatever zone wrote it.
  CalendarDate asDay(const QString& key, const QJsonValue& v) const {
    const DateTime parsed = asDate(key, v);
    const DateFields f = parsed.fields();
    return CalendarDate(f.year, f.month, f.day);
  }

  const QJsonObject& object_;
  QString kind_;
};

ActivityModel activityFromJson(const Record& r) {
  ActivityModel a;
  a.id = r.requiredText(u"id"_s);
  a.title = r.requiredText(u"title"_s);
  a.description = r.text(u"description"_s).value_or(QString());
  a.type = r.integer(u"type"_s).value_or(0);
  a.status = r.integer(u"status"_s).value_or(0);
  a.priority = r.integer(u"priority"_s).value_or(0);
  a.periodicity = r.integer(u"periodicity"_s).value_or(0);
  a.dueDate = r.day(u"dueDate"_s);
  a.endDate = r.day(u"endDate"_s);
  a.dueTime = r.date(u"dueTime"_s);
  a.endTime = r.date(u"endTime"_s);
  a.iconName = r.text(u"iconName"_s);
  a.tagIds = r.stringList(u"tagIds"_s);
  a.knowledgeItemIds = r.stringList(u"knowledgeItemIds"_s);
  a.relatedActivityIds = r.stringList(u"relatedActivityIds"_s);
  a.createdAt = r.requiredDate(u"createdAt"_s);
  a.updatedAt = r.date(u"updatedAt"_s);
  a.lastCompletedOn = r.day(u"lastCompletedOn"_s);
  a.completedDates = r.dayList(u"completedDates"_s);
  a.sortOrder = r.integer(u"sortOrder"_s);
  a.repeatDays = r.intList(u"repeatDays"_s);
  a.repeatEndDate = r.day(u"repeatEndDate"_s);
  a.repeatInterval = r.integer(u"repeatInterval"_s).value_or(1);
  a.repeatCount = r.integer(u"repeatCount"_s);
  a.monthlyPattern = r.integer(u"monthlyPattern"_s);
  a.weekOfMonth = r.integer(u"weekOfMonth"_s);
  a.pinnedToTimeline = r.flag(u"pinnedToTimeline"_s, false);
  a.showOnTimeline = r.flag(u"showOnTimeline"_s, true);
  a.showInList = r.flag(u"showInList"_s, true);
  a.showInCategories = r.flag(u"showInCategories"_s, true);
  a.colorValue = r.integer(u"colorValue"_s);
  a.notificationMinutesBefore = r.integer(u"notificationMinutesBefore"_s);
  a.isDeleted = r.flag(u"isDeleted"_s, false);
  a.version = r.integer(u"version"_s);
  a.rootSeriesId = r.text(u"rootSeriesId"_s);
  a.originalDueDate = r.day(u"originalDueDate"_s);
  a.parentActivityId = r.text(u"parentActivityId"_s);
  return a;
}

ActivityExceptionModel exceptionFromJson(const Record& r) {
  ActivityExceptionModel e;
  e.id = r.requiredText(u"id"_s);
  e.seriesId = r.requiredText(u"seriesId"_s);
  e.originalDate = r.requiredDate(u"originalDate"_s);
  e.overrideDueTime = r.date(u"overrideDueTime"_s);
  e.overrideEndTime = r.date(u"overrideEndTime"_s);
  e.overrideNotificationMinutesBefore = r.integer(u"overrideNotificationMinutesBefore"_s);
  e.overrideTitle = r.text(u"overrideTitle"_s);
  e.overrideIconName = r.text(u"overrideIconName"_s);
  e.overrideDescription = r.text(u"overrideDescription"_s);
  e.overrideType = r.integer(u"overrideType"_s);
  e.overridePriority = r.integer(u"overridePriority"_s);
  e.overrideStatus = r.integer(u"overrideStatus"_s);
  e.overrideColorValue = r.integer(u"overrideColorValue"_s);
  e.overrideTagIds = r.nullableStringList(u"overrideTagIds"_s);
  e.overrideKnowledgeItemIds = r.nullableStringList(u"overrideKnowledgeItemIds"_s);
  e.isDeleted = r.flag(u"isDeleted"_s, false);
  e.version = r.integer(u"version"_s);
  e.createdAt = r.requiredDate(u"createdAt"_s);
  e.updatedAt = r.requiredDate(u"updatedAt"_s);
  return e;
}

ActivityTemplateModel templateFromJson(const Record& r) {
  ActivityTemplateModel t;
  t.id = r.requiredText(u"id"_s);
  t.name = r.requiredText(u"name"_s);
  t.sortOrder = r.integer(u"sortOrder"_s).value_or(0);
  t.payload = r.requiredText(u"payload"_s);
  t.createdAt = r.requiredDate(u"createdAt"_s);
  t.updatedAt = r.requiredDate(u"updatedAt"_s);
  return t;
}

TagModel tagFromJson(const Record& r) {
  TagModel t;
  t.id = r.requiredText(u"id"_s);
  t.name = r.requiredText(u"name"_s);
  t.color = r.integer(u"color"_s);
  t.iconName = r.text(u"iconName"_s);
  t.sortOrder = r.integer(u"sortOrder"_s);
  t.createdAt = r.requiredDate(u"createdAt"_s);
  t.updatedAt = r.date(u"updatedAt"_s);
  t.isDeleted = r.flag(u"isDeleted"_s, false);
  t.version = r.integer(u"version"_s);
  return t;
}

KnowledgeItemModel knowledgeItemFromJson(const Record& r) {
  KnowledgeItemModel k;
  k.id = r.requiredText(u"id"_s);
  k.title = r.requiredText(u"title"_s);
  k.content = r.text(u"content"_s).value_or(QString());
  k.tags = r.stringList(u"tags"_s);
  k.categoryId = r.text(u"categoryId"_s);
  k.iconName = r.text(u"iconName"_s);
  k.tagIds = r.stringList(u"tagIds"_s);
  k.createdAt = r.requiredDate(u"createdAt"_s);
  k.updatedAt = r.date(u"updatedAt"_s);
  k.sortOrder = r.integer(u"sortOrder"_s);
  k.isFavorite = r.flag(u"isFavorite"_s, false);
  k.isFullWidth = r.flag(u"isFullWidth"_s, false);
  k.hideFromGraph = r.flag(u"hideFromGraph"_s, false);
  k.isDeleted = r.flag(u"isDeleted"_s, false);
  k.version = r.integer(u"version"_s);
  k.parentId = r.text(u"parentId"_s);
  k.colorValue = r.integer(u"colorValue"_s);
  return k;
}

template <typename Model>
QList<Model> readRecords(const QJsonObject& root, const QString& key, Model (*fromJson)(const Record&)) {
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
    out.append(fromJson(Record(object, key)));
  }
  return out;
}

std::optional<QString> personalWorkspaceId(SqlConnection& connection) {
  std::optional<QString> id;
  connection.query(u"SELECT id FROM workspaces WHERE is_personal = 1 LIMIT 1"_s, {},
                   [&](const SqlStatement& row) { id = row.text(0); });
  return id;
}

// The user's records of every workspace. Attachments are left to the caller.
void clearRecords(DbContext& context) {
  SqlConnection& connection = context.connection();
  ActivityExceptionsTable::deleteWhere(connection, {}, {});
  ActivitiesTable::deleteWhere(connection, {}, {});
  ActivityTemplatesTable::deleteWhere(connection, {}, {});
  TagsTable::deleteWhere(connection, {}, {});
  KnowledgeItemsTable::deleteWhere(connection, {}, {});
}

}  // namespace

BackupService::BackupService(AppDatabase& database, BackupFileDialogs& dialogs, const Clock& clock)
    : database_(database), dialogs_(dialogs), clock_(clock) {}

QString BackupService::proposedFileName(const DateTime& now) {
  const DateFields f = now.toLocal().fields();
  return u"quelta_backup_%1-%2-%3_%4-%5.json"_s.arg(f.year, 4, 10, QChar(u'0'))
      .arg(f.month, 2, 10, QChar(u'0'))
      .arg(f.day, 2, 10, QChar(u'0'))
      .arg(f.hour, 2, 10, QChar(u'0'))
      .arg(f.minute, 2, 10, QChar(u'0'));
}

QCoro::Task<Result<BackupService::FileBytes>> BackupService::buildBackupJson() {
  const QString exportedAt = clock_.now().toUtc().toIso8601String();
  // One read job: the five tables as one consistent picture.
  auto read = database_.run([](DbContext& context) {
    SqlConnection& c = context.connection();
    BackupContent content;
    for (const auto& row : ActivitiesTable::select(c))
      content.activities.append(ActivitiesDao::toActivityModel(row));
    for (const auto& row : ActivityExceptionsTable::select(c))
      content.exceptions.append(ActivitiesDao::toExceptionModel(row));
    for (const auto& row : ActivityTemplatesTable::select(c))
      content.templates.append(ActivityTemplatesDao::toModel(row));
    for (const auto& row : TagsTable::select(c))
      content.tags.append(TagsDao::toModel(row));
    for (const auto& row : KnowledgeItemsTable::select(c))
      content.knowledgeItems.append(KnowledgeDao::toModel(row));
    return content;
  });
  Result<BackupContent> content = co_await read;
  if (!content)
    co_return fail(content.error());
  QByteArray out;
  out.append("{\n  \"version\": 2,\n  \"exportedAt\": ");
  writeScalar(out, exportedAt);
  out.append(",\n  \"activities\": ");
  writeRecords(out, content->activities, &activityToJson, 1);
  out.append(",\n  \"activityExceptions\": ");
  writeRecords(out, content->exceptions, &exceptionToJson, 1);
  out.append(",\n  \"activityTemplates\": ");
  writeRecords(out, content->templates, &templateToJson, 1);
  out.append(",\n  \"tags\": ");
  writeRecords(out, content->tags, &tagToJson, 1);
  out.append(",\n  \"knowledgeItems\": ");
  writeRecords(out, content->knowledgeItems, &knowledgeItemToJson, 1);
  out.append("\n}");
  co_return FileBytes{std::move(out)};
}

BackupContent BackupService::decode(const QJsonObject& root) {
  BackupContent content;
  content.activities = readRecords(root, u"activities"_s, &activityFromJson);
  content.exceptions = readRecords(root, u"activityExceptions"_s, &exceptionFromJson);
  content.templates = readRecords(root, u"activityTemplates"_s, &templateFromJson);
  content.tags = readRecords(root, u"tags"_s, &tagFromJson);
  content.knowledgeItems = readRecords(root, u"knowledgeItems"_s, &knowledgeItemFromJson);
  return content;
}

QCoro::Task<Result<void>> BackupService::restore(BackupContent content) {
  auto job = database_.transaction([content = std::move(content)](DbContext& context) {
    const QString target = personalWorkspaceId(context.connection()).value_or(context.currentWorkspaceId());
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
    AttachmentsTable::deleteWhere(context.connection(), {}, {});
  });
  co_return co_await job;
}

QCoro::Task<BackupResult> BackupService::exportBackup() {
  const LifetimeGuard guard = lifetime_.guard();
  auto build = buildBackupJson();
  const Result<FileBytes> built = co_await build;
  if (!guard)
    co_return BackupResult{};
  if (!built) {
    log_.error(u"Export failed"_s, built.error().message);
    co_return BackupResult{};
  }
  auto ask = dialogs_.saveFile(u"Save backup"_s, proposedFileName(clock_.now()), u"json"_s);
  const std::optional<QString> path = co_await ask;
  if (!guard || !path || path->isEmpty())
    co_return BackupResult{};
  QSaveFile file(*path);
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
  if (!guard || !chosen || chosen->bytes.isEmpty())
    co_return BackupResult{};
  BackupContent content;
  try {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(chosen->bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
      reject(u"not JSON: "_s + parseError.errorString());
    if (!document.isObject())
      reject(u"the top level is no object"_s);
    const QJsonObject root = document.object();
    const Record top(root, u"backup"_s);
    const qint64 version = top.integer(u"version"_s).value_or(0);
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
  if (!guard)
    co_return BackupResult{};
  if (!restored) {
    log_.error(u"Import failed"_s, restored.error().message);
    co_return BackupResult{};
  }
  co_return BackupResult{true, std::nullopt};
}

}  // namespace quelta

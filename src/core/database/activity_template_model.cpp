/*
 * Turns an activity into a reusable blueprint stored as JSON text, and rebuilds an activity from
 * that text. Writing goes from fromEntity through blueprintToText to blueprintToMap; reading goes
 * from toEntity, which parses the payload, to blueprintFromMap, which fetches each key through a
 * typed reader. The readers treat an absent key and a null alike and throw SqlError for a value of
 * the wrong kind. Key names link the two directions, so a renamed key must change in both.
 */
#include "core/database/activity_template_model.h"

#include "core/database/sql_error.h"
#include "core/logging/logger.h"
#include "core/text/utf8_text.h"
#include "core/time/clock.h"
#include "core/time/wall_clock.h"

#include <limits>
#include <string>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace quelta {
namespace {

std::string utf8(const QString& text) {
  return text.toStdString();
}

// Writes an explicit null instead of leaving the key out, so the object has the same keys whatever
// the activity holds.
json nullableText(const std::optional<QString>& value) {
  return value ? json(utf8(*value)) : json(nullptr);
}

template <typename T>
json nullableNumber(const std::optional<T>& value) {
  return value ? json(qint64(*value)) : json(nullptr);
}

// Starts from json::array() because a default json value is null; an empty list is thus written as
// [].
json textArray(const QStringList& values) {
  json array = json::array();
  for (const QString& value : values)
    array.push_back(utf8(value));
  return array;
}

// Being noreturn, it ends the calling reader, which is why the readers use the value after a check
// without an else.
[[noreturn]] void typeError(const char* key, const char* expected) {
  throw SqlError(SqlError::Kind::Type, u"Template payload key "_s + QString::fromLatin1(key) + u" is not "_s +
                                           QString::fromLatin1(expected));
}

// The value under `key`, or nullptr when the key is absent or null.
const json* valueOf(const json& map, const char* key) {
  // The result points into `map`, so it is valid only while the map lives and is not changed.
  const auto it = map.find(key);
  if (it == map.end() || it->is_null())
    return nullptr;
  return &*it;
}

std::optional<QString> readText(const json& map, const char* key) {
  const json* value = valueOf(map, key);
  if (!value)
    return std::nullopt;
  if (!value->is_string())
    typeError(key, "a text");
  return textFromUtf8(value->get_ref<const std::string&>());
}

std::optional<qint64> readInteger(const json& map, const char* key) {
  const json* value = valueOf(map, key);
  if (!value)
    return std::nullopt;
  // The parser stores non-negative integers as unsigned. The limit is checked before the cast
  // because 9223372036854775808, one above the qint64 maximum, would otherwise turn negative.
  if (value->is_number_unsigned()) {
    const auto number = value->get<quint64>();
    if (number > quint64(std::numeric_limits<qint64>::max()))
      typeError(key, "a 64-bit integer");
    return qint64(number);
  }
  // A number written as 2.0 is held as floating point and is rejected here, even though its value
  // is whole.
  if (!value->is_number_integer())
    typeError(key, "an integer");
  return value->get<qint64>();
}

std::optional<bool> readBool(const json& map, const char* key) {
  const json* value = valueOf(map, key);
  if (!value)
    return std::nullopt;
  if (!value->is_boolean())
    typeError(key, "a boolean");
  return value->get<bool>();
}

// Missing and out of range differ: an absent key gives none, so the caller can apply its default,
// while a number outside the enum throws.
template <typename E>
std::optional<E> readEnum(const json& map, const char* key) {
  const std::optional<qint64> position = readInteger(map, key);
  if (!position)
    return std::nullopt;
  const std::optional<E> value = enumFromPosition<E>(*position);
  if (!value)
    throw SqlError(SqlError::Kind::Range, u"Template payload key "_s + QString::fromLatin1(key) +
                                              u" holds the position "_s + QString::number(*position) +
                                              u" outside its enum"_s);
  return value;
}

std::optional<DateTime> readTime(const json& map, const char* key) {
  const std::optional<QString> text = readText(map, key);
  if (!text)
    return std::nullopt;
  const std::optional<DateTime> parsed = DateTime::tryParse(*text);
  if (!parsed)
    throw SqlError(SqlError::Kind::Format, u"Template payload key "_s + QString::fromLatin1(key) +
                                               u" is not an ISO date: "_s + *text);
  return asWallClock(*parsed);
}

QStringList readTextList(const json& map, const char* key) {
  const json* value = valueOf(map, key);
  if (!value)
    return {};
  if (!value->is_array())
    typeError(key, "an array");
  QStringList list;
  for (const json& element : *value) {
    if (!element.is_string())
      typeError(key, "an array of texts");
    list.append(textFromUtf8(element.get_ref<const std::string&>()));
  }
  return list;
}

QList<qint64> readIntList(const json& map, const char* key) {
  const json* value = valueOf(map, key);
  if (!value)
    return {};
  if (!value->is_array())
    typeError(key, "an array");
  QList<qint64> list;
  list.reserve(qsizetype(value->size()));
  for (const json& element : *value) {
    // is_number_integer is true for signed and unsigned values alike, so the second test is needed
    // to catch unsigned ones too large for qint64. Negative numbers are signed and pass.
    if (!element.is_number_integer() ||
        (element.is_number_unsigned() &&
         element.get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
      typeError(key, "an array of 64-bit integers");
    list.append(element.get<qint64>());
  }
  return list;
}

}  // namespace

// Assignment order is the key order in the text, since ordered_json keeps insertion order. Status,
// due and end dates, completions, series and parent links and the version are not written.
json ActivityTemplateModel::blueprintToMap(const Activity& a) {
  json map = json::object();
  map["title"] = utf8(a.title);
  map["description"] = utf8(a.description);
  map["type"] = enumPosition(a.type);
  map["priority"] = enumPosition(a.priority);
  map["periodicity"] = enumPosition(a.periodicity);
  map["dueTime"] = a.dueTime ? json(utf8(a.dueTime->toIso8601String())) : json(nullptr);
  map["endTime"] = a.endTime ? json(utf8(a.endTime->toIso8601String())) : json(nullptr);
  map["iconName"] = nullableText(a.iconName);
  map["tagIds"] = textArray(a.tagIds);
  map["knowledgeItemIds"] = textArray(a.knowledgeItemIds);
  map["relatedActivityIds"] = textArray(a.relatedActivityIds);
  json days = json::array();
  for (qint64 day : a.repeatDays)
    days.push_back(day);
  map["repeatDays"] = days;
  map["repeatEndDate"] = a.repeatEndDate ? json(utf8(a.repeatEndDate->toIso8601String())) : json(nullptr);
  map["repeatInterval"] = a.repeatInterval;
  map["repeatCount"] = nullableNumber(a.repeatCount);
  map["monthlyPattern"] = a.monthlyPattern ? json(enumPosition(*a.monthlyPattern)) : json(nullptr);
  map["weekOfMonth"] = nullableNumber(a.weekOfMonth);
  map["pinnedToTimeline"] = a.pinnedToTimeline;
  map["showOnTimeline"] = a.showOnTimeline;
  map["showInList"] = a.showInList;
  map["showInCategories"] = a.showInCategories;
  map["colorValue"] = nullableNumber(a.colorValue);
  map["notificationMinutesBefore"] = nullableNumber(a.notificationMinutesBefore);
  return map;
}

QString ActivityTemplateModel::blueprintToText(const Activity& activity) {
  // Lone surrogates cannot reach here as such: QString::toStdString already replaced them.
  return QString::fromStdString(
      blueprintToMap(activity).dump(-1, ' ', false, json::error_handler_t::replace));
}

// A default stands in only for an absent or null key. The first value of a wrong kind or range
// throws, so no half-filled activity is returned.
Activity ActivityTemplateModel::blueprintFromMap(const json& map, const DateTime& now) {
  Activity a;
  a.id = QString();
  a.status = ActivityStatus::notStarted;
  a.createdAt = now;
  a.title = readText(map, "title").value_or(QString());
  a.description = readText(map, "description").value_or(QString());
  a.type = readEnum<ActivityType>(map, "type").value_or(ActivityType::task);
  a.priority = readEnum<ActivityPriority>(map, "priority").value_or(ActivityPriority::medium);
  a.periodicity = readEnum<ActivityPeriodicity>(map, "periodicity").value_or(ActivityPeriodicity::none);
  a.dueTime = readTime(map, "dueTime");
  a.endTime = readTime(map, "endTime");
  a.iconName = readText(map, "iconName");
  a.tagIds = readTextList(map, "tagIds");
  a.knowledgeItemIds = readTextList(map, "knowledgeItemIds");
  a.relatedActivityIds = readTextList(map, "relatedActivityIds");
  a.repeatDays = readIntList(map, "repeatDays");
  // blueprintToMap writes the ISO text of a calendar date; it is read back as a time first and
  // then reduced to its day.
  const std::optional<DateTime> repeatEnd = readTime(map, "repeatEndDate");
  a.repeatEndDate = repeatEnd ? std::optional<CalendarDate>(CalendarDate(*repeatEnd)) : std::nullopt;
  a.repeatInterval = readInteger(map, "repeatInterval").value_or(1);
  a.repeatCount = readInteger(map, "repeatCount");
  a.monthlyPattern = readEnum<MonthlyPattern>(map, "monthlyPattern");
  a.weekOfMonth = readInteger(map, "weekOfMonth");
  a.pinnedToTimeline = readBool(map, "pinnedToTimeline").value_or(false);
  a.showOnTimeline = readBool(map, "showOnTimeline").value_or(true);
  a.showInList = readBool(map, "showInList").value_or(true);
  a.showInCategories = readBool(map, "showInCategories").value_or(true);
  a.colorValue = readInteger(map, "colorValue");
  a.notificationMinutesBefore = readInteger(map, "notificationMinutesBefore");
  return a;
}

// The values must follow the member order in the header. createdAt and updatedAt share a type, so
// swapping them would still compile.
ActivityTemplateModel ActivityTemplateModel::fromEntity(const ActivityTemplate& value) {
  return ActivityTemplateModel{value.id,        value.name,
                               value.sortOrder, blueprintToText(value.activity),
                               value.createdAt, value.updatedAt};
}

ActivityTemplate ActivityTemplateModel::toEntity(const DateTime& now) const {
  // With exceptions off, parse returns a discarded value for malformed text instead of throwing.
  // The next check turns that, and valid JSON that is no object, such as [1], into the same Format
  // error.
  const json map = json::parse(payload.toStdString(), nullptr, false);
  if (map.is_discarded() || !map.is_object())
    throw SqlError(SqlError::Kind::Format, u"Template payload is not a JSON object"_s);
  // `now` becomes the creation time of the rebuilt activity; the template keeps its own stored
  // times.
  return ActivityTemplate{id, name, sortOrder, blueprintFromMap(map, now), createdAt, updatedAt};
}

ActivityTemplate ActivityTemplateModel::toEntity() const {
  return toEntity(SystemClock().now().toLocal());
}

QList<ActivityTemplate> ActivityTemplateModel::toEntities(const QList<ActivityTemplateModel>& models) {
  static const Logger logger(u"ActivityTemplates"_s);
  QList<ActivityTemplate> templates;
  templates.reserve(models.size());
  // Read once, so the activities rebuilt in one call share a creation time.
  const DateTime now = SystemClock().now().toLocal();
  for (const ActivityTemplateModel& model : models) {
    // The try sits inside the loop so that a failure moves on to the next model. Only SqlError is
    // caught; another exception ends the whole call. The result can be shorter than the input, so
    // their indexes need not match.
    try {
      templates.append(model.toEntity(now));
    } catch (const SqlError& error) {
      logger.warning(u"Skipped the unreadable template "_s + model.id, error.message());
    }
  }
  return templates;
}

}  // namespace quelta

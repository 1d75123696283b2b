#include "core/sync/shared/data_transformer.h"

#include "core/domain/activity_enums.h"
#include "core/time/wall_clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

constexpr std::array<std::string_view, 4> kStatusTexts = {"pending", "inProgress", "completed", "cancelled"};
// What older peers read from "periodicity", by the periodicity's position.
constexpr std::array<std::string_view, 8> kLegacyPeriodicityTexts = {"none",   "daily",  "weekly", "monthly",
                                                                     "yearly", "custom", "none",   "none"};

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

std::string utf8(const QString& value) {
  return value.toStdString();
}

[[noreturn]] void invalid(const char* key, const char* problem) {
  throw WireFormatError(std::string("\"") + key + "\" " + problem);
}

// The member, or nullptr when the object has no such key.
const WireValue* member(const WireValue& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool isAbsentOrNull(const WireValue* value) {
  return value == nullptr || value->is_null();
}

void requireObject(const WireValue& object) {
  if (!object.is_object())
    throw WireFormatError("not a JSON object");
}

QString requiredText(const WireValue& object, const char* key) {
  const WireValue* value = member(object, key);
  if (isAbsentOrNull(value))
    invalid(key, "is missing");
  if (!value->is_string())
    invalid(key, "is not a text");
  return text(value->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const WireValue* value) {
  if (value == nullptr || !value->is_string())
    return std::nullopt;
  return text(value->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const WireValue& object, const char* key) {
  return optionalText(member(object, key));
}

// Any JSON number truncated to an integer (a fraction beyond the range of 64 bits saturates).
std::optional<qint64> number(const WireValue* value) {
  if (value == nullptr)
    return std::nullopt;
  // Unsigned first: nlohmann counts an unsigned number as an integer too.
  if (value->is_number_unsigned()) {
    const auto unsignedValue = value->get<std::uint64_t>();
    return unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max())
               ? std::numeric_limits<qint64>::max()
               : qint64(unsignedValue);
  }
  if (value->is_number_integer())
    return value->get<qint64>();
  if (value->is_number_float()) {
    const double d = std::trunc(value->get<double>());
    if (std::isnan(d))
      return std::nullopt;
    if (d >= 9.2233720368547758e18)
      return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
      return std::numeric_limits<qint64>::min();
    return qint64(d);
  }
  return std::nullopt;
}

std::optional<qint64> number(const WireValue& object, const char* key) {
  return number(member(object, key));
}

bool flag(const WireValue& object, const char* key, bool fallback) {
  const WireValue* value = member(object, key);
  return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

std::optional<DateTime> parseText(const WireValue& value) {
  if (!value.is_string())
    return std::nullopt;
  return DateTime::tryParse(text(value.get_ref<const std::string&>()));
}

// Absent or null: none; a text that parses: that instant; anything else throws.
std::optional<DateTime> strictInstant(const WireValue& object, const char* key) {
  const WireValue* value = member(object, key);
  if (isAbsentOrNull(value))
    return std::nullopt;
  const std::optional<DateTime> parsed = parseText(*value);
  if (!parsed)
    invalid(key, "is not an ISO-8601 date-time");
  return parsed;
}

DateTime requiredInstant(const WireValue& object, const char* key) {
  const std::optional<DateTime> parsed = strictInstant(object, key);
  if (!parsed)
    invalid(key, "is missing");
  return *parsed;
}

// Here an unreadable value is as good as none.
DateTime instantOr(const WireValue& object, const char* key, const DateTime& fallback) {
  const WireValue* value = member(object, key);
  if (value == nullptr)
    return fallback;
  return parseText(*value).value_or(fallback);
}

template <typename T, typename F>
WireObject orNull(const std::optional<T>& value, F write) {
  return value ? WireObject(write(*value)) : WireObject(nullptr);
}

WireObject textOrNull(const std::optional<QString>& value) {
  return orNull(value, utf8);
}

WireObject integerOrNull(const std::optional<qint64>& value) {
  return value ? WireObject(*value) : WireObject(nullptr);
}

WireObject dayOrNull(const std::optional<CalendarDate>& day) {
  return orNull(day, [](const CalendarDate& d) { return utf8(d.toIso8601String()); });
}

WireObject dateTimeOrNull(const std::optional<DateTime>& value) {
  return orNull(value, [](const DateTime& d) { return utf8(d.toIso8601String()); });
}

WireObject colorOrNull(const std::optional<qint64>& color) {
  return orNull(color, [](qint64 c) { return utf8(DataTransformer::colorToHex(c)); });
}

WireObject textArray(const QStringList& list) {
  WireObject out = WireObject::array();
  for (const QString& item : list)
    out.push_back(utf8(item));
  return out;
}

template <size_t N>
std::string textAt(const std::array<std::string_view, N>& texts, qint64 position, std::string_view fallback) {
  if (position < 0 || position >= qint64(N))
    return std::string(fallback);
  return std::string(texts[size_t(position)]);
}

template <typename E>
std::string enumText(qint64 position, std::string_view fallback) {
  return textAt(EnumNames<E>::values, position, fallback);
}

// A name of the enumeration, a position as a number, or the fallback.
template <typename E>
qint64 readEnum(const WireValue* value, E fallback) {
  if (value != nullptr && value->is_string()) {
    const std::optional<E> named = enumFromName<E>(text(value->get_ref<const std::string&>()));
    return enumPosition(named.value_or(fallback));
  }
  if (const std::optional<qint64> position = number(value))
    return *position;
  return enumPosition(fallback);
}

qint64 readStatus(const WireValue* value) {
  if (value != nullptr && value->is_string()) {
    const std::string& name = value->get_ref<const std::string&>();
    if (name == "inProgress" || name == "in_progress")
      return 1;
    if (name == "completed")
      return 2;
    if (name == "cancelled")
      return 3;
    return 0;  // "pending", "notStarted", "not_started" and anything unknown
  }
  return number(value).value_or(0);
}

std::optional<qint64> readMonthlyPattern(const WireValue* value) {
  if (value != nullptr && value->is_string()) {
    const auto named = enumFromName<MonthlyPattern>(text(value->get_ref<const std::string&>()));
    return named ? std::optional<qint64>(enumPosition(*named)) : std::nullopt;
  }
  const std::optional<qint64> position = number(value);
  if (position && *position >= 0 && *position < enumCount<MonthlyPattern>())
    return position;
  return std::nullopt;
}

qint64 readPeriodicity(const WireValue& object) {
  if (const std::optional<QString> v2 = optionalText(object, "periodicity_v2")) {
    if (const auto named = enumFromName<ActivityPeriodicity>(*v2))
      return enumPosition(*named);
  }
  const WireValue* legacy = member(object, "periodicity");
  if (legacy != nullptr && legacy->is_string()) {
    const std::string& name = legacy->get_ref<const std::string&>();
    for (size_t i = 0; i < kLegacyPeriodicityTexts.size(); ++i) {
      if (name == kLegacyPeriodicityTexts[i])
        return qint64(i);
    }
    return 0;
  }
  const std::optional<qint64> position = number(legacy);
  if (position && *position >= 0 && *position < enumCount<ActivityPeriodicity>())
    return *position;
  return 0;
}

// The element's own text, or its JSON form when it is not a text.
QString elementText(const WireValue& element) {
  return element.is_string() ? text(element.get_ref<const std::string&>()) : text(element.dump());
}

bool isAsciiHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

std::optional<WireValue> decodeText(const WireValue& value) {
  WireValue decoded = WireValue::parse(value.get_ref<const std::string&>(), nullptr, false);
  if (decoded.is_discarded())
    return std::nullopt;
  return decoded;
}

// Appends a member the object does not hold yet, in order: an activity's keys are all distinct, so the
// search `operator[]` makes for each of its forty keys is skipped.
void put(WireObject& object, const char* key, WireObject value) {
  object.get_ref<WireObject::object_t&>().emplace_back(key, std::move(value));
}

}  // namespace

DataTransformer::DataTransformer(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

QString DataTransformer::colorToHex(qint64 color) {
  return u"#"_s + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString DataTransformer::instantToText(const DateTime& value) {
  return value.toUtc().toIso8601String();
}

std::optional<qint64> DataTransformer::parseColor(const WireValue& value) {
  if (value.is_string()) {
    QString digits = text(value.get_ref<const std::string&>()).trimmed();
    const qsizetype hash = digits.indexOf(u'#');
    if (hash >= 0)
      digits.remove(hash, 1);
    if (digits.size() != 6)
      return std::nullopt;
    // Digits only: toLongLong would also take a sign or a "0x" prefix.
    const bool hex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return isAsciiHexDigit(c); });
    if (!hex)
      return std::nullopt;
    const qint64 rgb = digits.toLongLong(nullptr, 16);
    return 0xFF000000LL | rgb;
  }
  if (const std::optional<qint64> n = number(&value))
    return (*n & 0xFFFFFF) | 0xFF000000LL;
  return std::nullopt;
}

QStringList DataTransformer::parseStringList(const WireValue& value) {
  QStringList out;
  if (value.is_array()) {
    for (const WireValue& element : value)
      out.append(elementText(element));
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it)
      out.append(text(it.key()));
  } else if (value.is_string()) {
    const std::optional<WireValue> decoded = decodeText(value);
    if (decoded && decoded->is_array()) {
      for (const WireValue& element : *decoded)
        out.append(elementText(element));
    }
  }
  return out;
}

std::optional<qint64> DataTransformer::parseInteger(const WireValue& value) {
  return number(&value);
}

QList<qint64> DataTransformer::parseIntList(const WireValue& value) {
  QList<qint64> out;
  auto addNumbers = [&out](const WireValue& container) {
    for (const WireValue& element : container) {
      if (const std::optional<qint64> n = number(&element))
        out.append(*n);
    }
  };
  if (value.is_array() || value.is_object()) {
    addNumbers(value);
  } else if (value.is_string()) {
    const std::optional<WireValue> decoded = decodeText(value);
    if (decoded && decoded->is_array())
      addNumbers(*decoded);
  }
  return out;
}

QList<DateTime> DataTransformer::parseDateList(const WireValue& value) {
  QList<DateTime> out;
  if (value.is_array()) {
    for (const WireValue& element : value) {
      const std::optional<DateTime> parsed = parseText(element);
      if (!parsed)
        throw WireFormatError("a date of a list is not an ISO-8601 date-time: " + element.dump());
      out.append(*parsed);
    }
  } else if (value.is_string()) {
    const std::optional<WireValue> decoded = decodeText(value);
    if (!decoded || !decoded->is_array())
      return {};
    for (const WireValue& element : *decoded) {
      const std::optional<DateTime> parsed = parseText(element);
      if (!parsed)
        return {};
      out.append(*parsed);
    }
  }
  return out;
}

QList<CalendarDate> DataTransformer::parseCalendarDayList(const WireValue& value) {
  QList<CalendarDate> out;
  for (const DateTime& date : parseDateList(value))
    out.append(CalendarDate(date));
  return out;
}

std::optional<CalendarDate> DataTransformer::parseCalendarDay(const WireValue& value) {
  return CalendarDate::tryFrom(parseDate(value));
}

std::optional<DateTime> DataTransformer::parseDate(const WireValue& value) {
  return parseText(value);
}

std::optional<DateTime> DataTransformer::parseWallClock(const WireValue& value) {
  return asWallClockOrNull(parseText(value));
}

namespace {

std::optional<CalendarDate> day(const WireValue& object, const char* key) {
  const WireValue* value = member(object, key);
  return value ? DataTransformer::parseCalendarDay(*value) : std::nullopt;
}

std::optional<DateTime> wallClock(const WireValue& object, const char* key) {
  const WireValue* value = member(object, key);
  return value ? DataTransformer::parseWallClock(*value) : std::nullopt;
}

std::optional<qint64> color(const WireValue& object, const char* key) {
  const WireValue* value = member(object, key);
  return value ? DataTransformer::parseColor(*value) : std::nullopt;
}

QStringList stringList(const WireValue& object, const char* key) {
  const WireValue* value = member(object, key);
  return value ? DataTransformer::parseStringList(*value) : QStringList();
}

}  // namespace

WireObject DataTransformer::tagToJson(const TagModel& tag) const {
  WireObject out = WireObject::object();
  out["id"] = utf8(tag.id);
  out["name"] = utf8(tag.name);
  out["color"] = colorOrNull(tag.color);
  out["icon"] = textOrNull(tag.iconName);
  out["order_index"] = tag.sortOrder.value_or(0);
  out["is_deleted"] = tag.isDeleted;
  out["updated_at"] = orNull(tag.updatedAt, [](const DateTime& d) { return utf8(instantToText(d)); });
  out["version"] = integerOrNull(tag.version);
  return out;
}

TagModel DataTransformer::tagFromJson(const WireValue& object) const {
  requireObject(object);
  TagModel tag;
  tag.id = requiredText(object, "id");
  tag.name = requiredText(object, "name");
  tag.color = color(object, "color");
  const WireValue* iconName = member(object, "icon_name");
  tag.iconName = optionalText(isAbsentOrNull(iconName) ? member(object, "icon") : iconName);
  tag.sortOrder = number(object, "order_index");
  tag.isDeleted = flag(object, "is_deleted", false);
  tag.updatedAt = strictInstant(object, "updated_at");
  tag.version = number(object, "version");
  tag.createdAt = strictInstant(object, "created_at").value_or(clock_->now());
  return tag;
}

WireObject DataTransformer::activityToJson(const ActivityModel& a) const {
  WireObject out = WireObject::object();
  out.get_ref<WireObject::object_t&>().reserve(40);
  put(out, "id", utf8(a.id));
  put(out, "title", utf8(a.title));
  put(out, "description", utf8(a.description));
  put(out, "type", enumText<ActivityType>(a.type, "task"));
  put(out, "status", textAt(kStatusTexts, a.status, "pending"));
  put(out, "priority", enumText<ActivityPriority>(a.priority, "medium"));
  put(out, "periodicity", textAt(kLegacyPeriodicityTexts, a.periodicity, "none"));
  put(out, "periodicity_v2", enumText<ActivityPeriodicity>(a.periodicity, "none"));
  put(out, "due_date", dayOrNull(a.dueDate));
  put(out, "end_date", dayOrNull(a.endDate));
  put(out, "due_time", dateTimeOrNull(a.dueTime));
  put(out, "end_time", dateTimeOrNull(a.endTime));
  put(out, "icon_name", textOrNull(a.iconName));
  put(out, "pinned_to_timeline", a.pinnedToTimeline);
  put(out, "show_on_timeline", a.showOnTimeline);
  put(out, "show_in_list", a.showInList);
  put(out, "show_in_categories", a.showInCategories);
  WireObject completed = WireObject::array();
  for (const CalendarDate& d : a.completedDates)
    completed.push_back(utf8(d.toIso8601String()));
  put(out, "completed_dates", std::move(completed));
  WireObject repeatDays = WireObject::array();
  for (const qint64 d : a.repeatDays)
    repeatDays.push_back(d);
  put(out, "repeat_days", std::move(repeatDays));
  put(out, "repeat_interval", a.repeatInterval);
  put(out, "repeat_end_date", dayOrNull(a.repeatEndDate));
  put(out, "repeat_count", integerOrNull(a.repeatCount));
  put(out, "monthly_pattern",
      a.monthlyPattern && *a.monthlyPattern >= 0 && *a.monthlyPattern < enumCount<MonthlyPattern>()
          ? WireObject(enumText<MonthlyPattern>(*a.monthlyPattern, ""))
          : WireObject(nullptr));
  put(out, "week_of_month", integerOrNull(a.weekOfMonth));
  put(out, "root_series_id", textOrNull(a.rootSeriesId));
  put(out, "original_due_date", dayOrNull(a.originalDueDate));
  put(out, "order_index", a.sortOrder.value_or(0));
  put(out, "last_completed_on", dayOrNull(a.lastCompletedOn));
  put(out, "tag_ids", textArray(a.tagIds));
  put(out, "knowledge_item_ids", textArray(a.knowledgeItemIds));
  put(out, "is_deleted", a.isDeleted);
  put(out, "created_at", utf8(instantToText(a.createdAt)));
  put(out, "updated_at", orNull(a.updatedAt, [](const DateTime& d) { return utf8(instantToText(d)); }));
  put(out, "color_value", colorOrNull(a.colorValue));
  put(out, "notification_minutes_before", integerOrNull(a.notificationMinutesBefore));
  put(out, "version", integerOrNull(a.version));
  put(out, "parent_activity_id", textOrNull(a.parentActivityId));
  put(out, "related_activity_ids", textArray(a.relatedActivityIds));
  return out;
}

ActivityModel DataTransformer::activityFromJson(const WireValue& object) const {
  requireObject(object);
  ActivityModel a;
  a.id = requiredText(object, "id");
  a.title = requiredText(object, "title");
  a.description = optionalText(object, "description").value_or(QString());
  a.type = readEnum(member(object, "type"), ActivityType::task);
  a.status = readStatus(member(object, "status"));
  a.priority = readEnum(member(object, "priority"), ActivityPriority::medium);
  a.periodicity = readPeriodicity(object);
  a.dueDate = day(object, "due_date");
  a.endDate = day(object, "end_date");
  a.dueTime = wallClock(object, "due_time");
  a.endTime = wallClock(object, "end_time");
  a.iconName = optionalText(object, "icon_name");
  a.pinnedToTimeline = flag(object, "pinned_to_timeline", false);
  a.showOnTimeline = flag(object, "show_on_timeline", true);
  a.showInList = flag(object, "show_in_list", true);
  a.showInCategories = flag(object, "show_in_categories", true);
  if (const WireValue* completed = member(object, "completed_dates"))
    a.completedDates = parseCalendarDayList(*completed);
  if (const WireValue* repeatDays = member(object, "repeat_days"))
    a.repeatDays = parseIntList(*repeatDays);
  a.repeatInterval = number(object, "repeat_interval").value_or(1);
  a.repeatEndDate = day(object, "repeat_end_date");
  a.repeatCount = number(object, "repeat_count");
  a.monthlyPattern = readMonthlyPattern(member(object, "monthly_pattern"));
  a.weekOfMonth = number(object, "week_of_month");
  a.rootSeriesId = optionalText(object, "root_series_id");
  a.originalDueDate = day(object, "original_due_date");
  a.sortOrder = number(object, "order_index");
  a.lastCompletedOn = day(object, "last_completed_on");
  a.tagIds = stringList(object, "tag_ids");
  a.knowledgeItemIds = stringList(object, "knowledge_item_ids");
  a.isDeleted = flag(object, "is_deleted", false);
  a.createdAt = instantOr(object, "created_at", clock_->now());
  a.updatedAt = requiredInstant(object, "updated_at");
  a.colorValue = color(object, "color_value");
  a.notificationMinutesBefore = number(object, "notification_minutes_before");
  a.version = number(object, "version");
  a.parentActivityId = optionalText(object, "parent_activity_id");
  a.relatedActivityIds = stringList(object, "related_activity_ids");
  return a;
}

WireObject DataTransformer::knowledgeToJson(const KnowledgeItemModel& k) const {
  WireObject out = WireObject::object();
  out["id"] = utf8(k.id);
  out["title"] = utf8(k.title);
  out["content"] = utf8(k.content);
  out["content_type"] = "markdown";
  out["icon_name"] = textOrNull(k.iconName);
  out["color_value"] = colorOrNull(k.colorValue);
  out["is_favorite"] = k.isFavorite;
  out["tag_ids"] = textArray(k.tagIds);
  out["order_index"] = k.sortOrder.value_or(0);
  out["is_deleted"] = k.isDeleted;
  out["parent_id"] = textOrNull(k.parentId);
  out["hide_from_graph"] = k.hideFromGraph;
  out["is_full_width"] = k.isFullWidth;
  out["created_at"] = utf8(instantToText(k.createdAt));
  out["updated_at"] = orNull(k.updatedAt, [](const DateTime& d) { return utf8(instantToText(d)); });
  out["version"] = integerOrNull(k.version);
  return out;
}

KnowledgeItemModel DataTransformer::knowledgeFromJson(const WireValue& object) const {
  requireObject(object);
  KnowledgeItemModel k;
  k.id = requiredText(object, "id");
  k.title = requiredText(object, "title");
  k.content = requiredText(object, "content");
  k.iconName = optionalText(object, "icon_name");
  k.colorValue = color(object, "color_value");
  k.isFavorite = flag(object, "is_favorite", false);
  k.tagIds = stringList(object, "tag_ids");
  k.sortOrder = number(object, "order_index");
  k.isDeleted = flag(object, "is_deleted", false);
  k.parentId = optionalText(object, "parent_id");
  k.hideFromGraph = flag(object, "hide_from_graph", false);
  k.isFullWidth = flag(object, "is_full_width", false);
  k.createdAt = instantOr(object, "created_at", clock_->now());
  k.updatedAt = requiredInstant(object, "updated_at");
  k.version = number(object, "version");
  return k;
}

WireObject DataTransformer::activityExceptionToJson(const ActivityExceptionModel& e) const {
  auto listOrNull = [](const std::optional<QStringList>& list) {
    return list ? textArray(*list) : WireObject(nullptr);
  };
  WireObject out = WireObject::object();
  out["id"] = utf8(e.id);
  out["series_id"] = utf8(e.seriesId);
  out["original_date"] = utf8(e.originalDate.toIso8601String());
  out["override_due_time"] = dateTimeOrNull(e.overrideDueTime);
  out["override_end_time"] = dateTimeOrNull(e.overrideEndTime);
  out["override_notification_minutes_before"] = integerOrNull(e.overrideNotificationMinutesBefore);
  out["override_title"] = textOrNull(e.overrideTitle);
  out["override_icon_name"] = textOrNull(e.overrideIconName);
  out["override_description"] = textOrNull(e.overrideDescription);
  out["override_type"] = orNull(e.overrideType, [](qint64 p) { return enumText<ActivityType>(p, "task"); });
  out["override_priority"] =
      orNull(e.overridePriority, [](qint64 p) { return enumText<ActivityPriority>(p, "medium"); });
  out["override_status"] =
      orNull(e.overrideStatus, [](qint64 p) { return textAt(kStatusTexts, p, "pending"); });
  out["override_color_value"] = colorOrNull(e.overrideColorValue);
  out["override_tag_ids"] = listOrNull(e.overrideTagIds);
  out["override_knowledge_item_ids"] = listOrNull(e.overrideKnowledgeItemIds);
  out["is_deleted"] = e.isDeleted;
  out["created_at"] = utf8(instantToText(e.createdAt));
  out["updated_at"] = utf8(instantToText(e.updatedAt));
  out["version"] = e.version.value_or(1);
  return out;
}

ActivityExceptionModel DataTransformer::activityExceptionFromJson(const WireValue& object) const {
  requireObject(object);
  // An absent override list is no override: an empty one would strip the occurrence's tags or pages.
  auto overrideList = [&object](const char* key) -> std::optional<QStringList> {
    const WireValue* value = member(object, key);
    if (isAbsentOrNull(value))
      return std::nullopt;
    return parseStringList(*value);
  };
  auto overrideEnum = [&object](const char* key, auto read) -> std::optional<qint64> {
    const WireValue* value = member(object, key);
    if (isAbsentOrNull(value))
      return std::nullopt;
    return read(value);
  };
  ActivityExceptionModel e;
  e.id = requiredText(object, "id");
  e.seriesId = requiredText(object, "series_id");
  const std::optional<DateTime> original = strictInstant(object, "original_date");
  if (!original)
    invalid("original_date", "is missing");
  e.originalDate = asWallClock(*original);
  e.overrideDueTime = wallClock(object, "override_due_time");
  e.overrideEndTime = wallClock(object, "override_end_time");
  e.overrideNotificationMinutesBefore = number(object, "override_notification_minutes_before");
  e.overrideTitle = optionalText(object, "override_title");
  e.overrideIconName = optionalText(object, "override_icon_name");
  e.overrideDescription = optionalText(object, "override_description");
  e.overrideType =
      overrideEnum("override_type", [](const WireValue* v) { return readEnum(v, ActivityType::task); });
  e.overridePriority = overrideEnum("override_priority",
                                    [](const WireValue* v) { return readEnum(v, ActivityPriority::medium); });
  e.overrideStatus = overrideEnum("override_status", [](const WireValue* v) { return readStatus(v); });
  e.overrideColorValue = color(object, "override_color_value");
  e.overrideTagIds = overrideList("override_tag_ids");
  e.overrideKnowledgeItemIds = overrideList("override_knowledge_item_ids");
  e.isDeleted = flag(object, "is_deleted", false);
  e.createdAt = strictInstant(object, "created_at").value_or(clock_->now());
  e.updatedAt = requiredInstant(object, "updated_at");
  e.version = number(object, "version");
  return e;
}

}  // namespace quelta

/*
 * Converts database columns, options, views, rows and templates to and from JSON, and date cells
 * to and from text. Reading goes through JsonRead member by member; a missing id is passed on as a
 * null string, which the record's constructor replaces with a fresh one. Writing leaves out some
 * members that hold their default, such as false flags and empty lists, and reading supplies the
 * same defaults, so the two sides have to change together. Row edits leave the row itself alone
 * and return a new one with the same id.
 */
#include "features/knowledge_base/models/database_records.h"

#include "core/time/wall_clock.h"
#include "features/knowledge_base/models/json_read.h"

#include <array>
#include <cstdlib>
#include <string_view>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// A name's position in these tables is the numeric value of its enumerator, so each order has to
// match the enum in the header. The names are also the stored form: after renaming one, data saved
// under the old name reads as the first value.
constexpr std::array<std::u16string_view, 6> kPropertyTypeNames{u"text",        u"number", u"select",
                                                                u"multiSelect", u"date",   u"checkbox"};
constexpr std::array<std::u16string_view, 4> kViewTypeNames{u"table", u"timeline", u"gallery", u"board"};
constexpr std::array<std::u16string_view, 2> kOpenModeNames{u"fullPage", u"popup"};

// The index is not checked, so callers must pass the value of a declared enumerator. The
// characters are copied into the new string.
template <size_t N>
QString nameAt(const std::array<std::u16string_view, N>& names, size_t index) {
  return QString::fromUtf16(names[index].data(), static_cast<qsizetype>(names[index].size()));
}

std::optional<QString> optId(const Json& object) {
  return JsonRead::optString(object, "id");
}
// Null, rather than some default text, is what the constructors test for when they decide to make
// a fresh id.
QString idOrNull(const std::optional<QString>& id) {
  return id ? *id : QString();
}

// Gives an empty object when the member is absent, not a JSON null, so a record starts with a map
// that can be searched and added to.
DbValues valuesMember(const Json& object) {
  const Json* values = JsonRead::optObject(object, "values");
  return values ? *values : Json::object();
}

QString twoDigits(int value) {
  return QString::number(value).rightJustified(2, u'0');
}

}  // namespace

QString dbPropertyTypeName(DbPropertyType type) {
  return nameAt(kPropertyTypeNames, static_cast<size_t>(type));
}
QString dbViewTypeName(DbViewType type) {
  return nameAt(kViewTypeNames, static_cast<size_t>(type));
}
QString dbPageOpenModeName(DbPageOpenMode mode) {
  return nameAt(kOpenModeNames, static_cast<size_t>(mode));
}

// Enum members are matched by name; an unknown name reads as the first value, a non-string is an error.
template <typename E, size_t N>
E dbEnumMember(const Json& object, const char* key, const std::array<std::u16string_view, N>& names) {
  const auto name = JsonRead::optString(object, key);
  if (name) {
    for (size_t i = 0; i < N; ++i) {
      if (*name == QStringView(names[i])) {
        // The position becomes the enumerator: "date" is found at 4 and gives
        // DbPropertyType::date.
        return static_cast<E>(i);
      }
    }
  }
  return static_cast<E>(0);
}

DbViewType dbViewTypeMember(const Json& object, const char* key) {
  return dbEnumMember<DbViewType>(object, key, kViewTypeNames);
}
DbPageOpenMode dbPageOpenModeMember(const Json& object, const char* key) {
  return dbEnumMember<DbPageOpenMode>(object, key, kOpenModeNames);
}

Json DbOption::toJson() const {
  Json object = Json::object();
  object["id"] = toStdString(id);
  object["label"] = toStdString(label);
  object["colorIndex"] = colorIndex;
  return object;
}

DbOption DbOption::fromJson(const Json& object) {
  JsonRead::requireObject(object, "options");
  return DbOption(JsonRead::string(object, "label"), JsonRead::integer(object, "colorIndex", 0),
                  idOrNull(optId(object)));
}

// The option is returned as a copy, so it stays usable after the column has been replaced.
std::optional<DbOption> DbColumn::optionById(const std::optional<QString>& optionId) const {
  if (!optionId) {
    return std::nullopt;
  }
  for (const DbOption& option : options) {
    if (option.id == *optionId) {
      return option;
    }
  }
  return std::nullopt;
}

Json DbColumn::toJson() const {
  Json object = Json::object();
  object["id"] = toStdString(id);
  object["name"] = toStdString(name);
  object["type"] = toStdString(dbPropertyTypeName(type));
  // JSON has no form for NaN or infinity, hence the fallback to the default width.
  object["width"] = finiteOr(width, kDefaultWidth);
  if (!options.isEmpty()) {
    Json array = Json::array();
    for (const DbOption& option : options) {
      array.push_back(option.toJson());
    }
    object["options"] = std::move(array);
  }
  if (includeTime) {
    object["includeTime"] = true;
  }
  if (includeEnd) {
    object["includeEnd"] = true;
  }
  return object;
}

DbColumn DbColumn::fromJson(const Json& object) {
  JsonRead::requireObject(object, "columns");
  QList<DbOption> options;
  if (const Json* array = JsonRead::optArray(object, "options")) {
    for (const Json& element : *array) {
      options.append(DbOption::fromJson(element));
    }
  }
  // The list was filled beforehand so that it can be moved in here. The fallbacks for width and
  // both flags equal the constructor's defaults.
  return DbColumn(JsonRead::string(object, "name"),
                  dbEnumMember<DbPropertyType>(object, "type", kPropertyTypeNames),
                  JsonRead::number(object, "width", kDefaultWidth), std::move(options),
                  JsonRead::boolean(object, "includeTime", false),
                  JsonRead::boolean(object, "includeEnd", false), idOrNull(optId(object)));
}

Json DbView::toJson() const {
  Json object = Json::object();
  object["id"] = toStdString(id);
  object["type"] = toStdString(dbViewTypeName(type));
  if (!name.isEmpty()) {
    object["name"] = toStdString(name);
  }
  // Only false is written, because fromJson takes an absent member as true.
  if (!showCardPreview) {
    object["showCardPreview"] = false;
  }
  return object;
}

DbView DbView::fromJson(const Json& object) {
  JsonRead::requireObject(object, "views");
  return DbView(dbViewTypeMember(object, "type"), JsonRead::string(object, "name"),
                JsonRead::boolean(object, "showCardPreview", true), idOrNull(optId(object)));
}

std::shared_ptr<const DbRow> DbRow::copyWith(std::optional<QString> newTitle,
                                             std::optional<QString> newPageId,
                                             std::optional<DbValues> newValues) const {
  // Passing the id keeps the constructor from making a new one. Given values replace the whole
  // map; they are not merged into the old one.
  return std::make_shared<const DbRow>(newTitle ? std::move(*newTitle) : cachedTitle,
                                       newPageId ? std::move(newPageId) : pageId,
                                       newValues ? std::move(*newValues) : values, id);
}

std::shared_ptr<const DbRow> DbRow::withValue(const QString& columnId,
                                              const std::optional<DbValue>& value) const {
  // The edit is made on a full copy, id included, so anyone still holding the old row sees no
  // change.
  auto copy = std::make_shared<DbRow>(*this);
  const std::string key = toStdString(columnId);
  // Only an empty list counts as no value here: [] removes the key, while an empty string, 0 or
  // false is stored. Erasing a key that is not there does nothing.
  if (!value || (value->is_array() && value->empty())) {
    copy->values.erase(key);
  } else {
    copy->values[key] = *value;
  }
  return copy;
}

// The pointer leads into this row's own map, so it must not be kept beyond the life of the row or
// a change to its values.
const DbValue* DbRow::valueOf(const QString& columnId) const {
  const auto it = values.find(toStdString(columnId));
  return it == values.end() ? nullptr : &*it;
}

Json DbRow::toJson() const {
  Json object = Json::object();
  object["id"] = toStdString(id);
  if (pageId) {
    object["pageId"] = toStdString(*pageId);
  }
  // The title is written even when empty, unlike the page id and the values, which are left out
  // when there are none.
  object["cachedTitle"] = toStdString(cachedTitle);
  if (!values.empty()) {
    object["values"] = values;
  }
  return object;
}

DbRow DbRow::fromJson(const Json& object) {
  JsonRead::requireObject(object, "rows");
  return DbRow(JsonRead::string(object, "cachedTitle"), JsonRead::optString(object, "pageId"),
               valuesMember(object), idOrNull(optId(object)));
}

Json DatabaseTemplate::toJson() const {
  Json object = Json::object();
  object["id"] = toStdString(id);
  object["name"] = toStdString(name);
  if (pageId) {
    object["pageId"] = toStdString(*pageId);
  }
  if (!values.empty()) {
    object["values"] = values;
  }
  return object;
}

DatabaseTemplate DatabaseTemplate::fromJson(const Json& object) {
  JsonRead::requireObject(object, "templates");
  return DatabaseTemplate(JsonRead::string(object, "name"), JsonRead::optString(object, "pageId"),
                          valuesMember(object), idOrNull(optId(object)));
}

DbDateValue DbDateValue::parse(const DbValue& raw) {
  if (!raw.is_string()) {
    return {};
  }
  const QString text = toQString(raw.get_ref<const std::string&>());
  if (text.isEmpty()) {
    return {};
  }
  // Each part is read on its own, so "2024-05-01T09:00:00.000/xyz" keeps its start and has no end.
  const auto readPart = [](QStringView part) -> std::optional<DateTime> {
    const auto parsed = DateTime::tryParse(part);
    return parsed ? std::optional<DateTime>(asWallClock(*parsed)) : std::nullopt;
  };
  // The first slash divides the parts and any later one stays in the end part. Without a slash the
  // whole text is the start.
  const qsizetype slash = text.indexOf(u'/');
  if (slash < 0) {
    return {readPart(text), std::nullopt};
  }
  return {readPart(QStringView(text).left(slash)), readPart(QStringView(text).mid(slash + 1))};
}

static QString formatLocal(const DateTime& value) {
  const DateFields f = value.fields();
  QString year;
  // Years of up to four digits are padded, so 987 becomes "0987". Outside that range a sign and
  // six digits are used: 12345 becomes "+012345" and -5 becomes "-000005".
  if (f.year >= 0 && f.year <= 9999) {
    year = QString::number(f.year).rightJustified(4, u'0');
  } else {
    year = (f.year < 0 ? u"-"_s : u"+"_s) + QString::number(std::abs(f.year)).rightJustified(6, u'0');
  }
  QString text = year + u'-' + twoDigits(f.month) + u'-' + twoDigits(f.day) + u'T' + twoDigits(f.hour) +
                 u':' + twoDigits(f.minute) + u':' + twoDigits(f.second) + u'.' +
                 QString::number(f.millisecond).rightJustified(3, u'0');
  // The microseconds follow the milliseconds as three more digits: 250 ms and 7 µs give ".250007",
  // and 250 ms alone gives ".250".
  if (f.microsecond != 0) {
    text += QString::number(f.microsecond).rightJustified(3, u'0');
  }
  return text;
}

QString DbDateValue::format(const DateTime& start, const std::optional<DateTime>& end) {
  QString text = formatLocal(start);
  // A range whose end equals its start is stored as the start alone, so it reads back without an
  // end.
  if (end && end->isAfter(start)) {
    text += u'/' + formatLocal(*end);
  }
  return text;
}

DateTime DbDateValue::endOfDay(const DateTime& value) {
  const DateFields f = value.fields();
  // Built from calendar fields instead of by adding hours, so a day lengthened or shortened by a
  // clock change still ends at 23:59.
  return DateTime::local(f.year, f.month, f.day, 23, 59);
}

}  // namespace quelta

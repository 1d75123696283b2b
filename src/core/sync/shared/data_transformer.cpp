/*
 * Converts tags, activities, knowledge items and activity exceptions between their models and JSON
 * rows. The readers are templates over two forms of an object, a parsed tree and a flat one read
 * straight from text, and small overloads hide the difference. The flat route answers none where
 * it cannot finish, and the caller then reads the tree, which gives the row or the error.
 * Activities are written by one function into either a tree or text, the other rows into trees.
 * The shared state is a clock, which stands in for missing creation times.
 */
#include "core/sync/shared/data_transformer.h"

#include "core/domain/activity_enums.h"
#include "core/text/json_flat_object.h"
#include "core/text/json_output.h"
#include "core/time/wall_clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// The index is the status position held in the model, and `readStatus` maps the names back to the
// same numbers, so the order here and the numbers there must change together.
constexpr std::array<std::string_view, 4> kStatusTexts = {"pending", "inProgress", "completed", "cancelled"};
// What older peers read from "periodicity", by the periodicity's position.
constexpr std::array<std::string_view, 8> kLegacyPeriodicityTexts = {"none",   "daily",  "weekly", "monthly",
                                                                     "yearly", "custom", "none",   "none"};

std::string utf8(const QString& value) {
  return value.toStdString();
}

// Since it never returns, the readers may dereference a value right after the check that calls it.
[[noreturn]] void invalid(const char* key, const char* problem) {
  throw WireFormatError(std::string("\"") + key + "\" " + problem);
}

// The readers below take an object either as a parsed tree or as read flat from its text; what they ask
// of a value goes through these, which answer the same for both. A flat object throws FlatJsonUnsupported
// where it holds no answer, and its text is then read as a tree.
using FlatKind = FlatJsonValue::Kind;

bool isNull(const WireValue& v) {
  return v.is_null();
}
bool isNull(const FlatJsonValue& v) {
  return v.kind() == FlatKind::null;
}
bool isString(const WireValue& v) {
  return v.is_string();
}
bool isString(const FlatJsonValue& v) {
  return v.kind() == FlatKind::string;
}
bool isBoolean(const WireValue& v) {
  return v.is_boolean();
}
bool isBoolean(const FlatJsonValue& v) {
  return v.kind() == FlatKind::boolean;
}
bool isArray(const WireValue& v) {
  return v.is_array();
}
bool isArray(const FlatJsonValue& v) {
  return v.kind() == FlatKind::array;
}
bool isObject(const WireValue& v) {
  return v.is_object();
}
bool isObject(const FlatJsonValue& v) {
  return v.kind() == FlatKind::object;
}
bool booleanOf(const WireValue& v) {
  return v.get<bool>();
}
bool booleanOf(const FlatJsonValue& v) {
  return v.boolean();
}
// A string's UTF-8 text.
std::string_view utf8Of(const WireValue& v) {
  // The view borrows the tree's own string and must not outlive the value.
  return v.get_ref<const std::string&>();
}
std::string_view utf8Of(const FlatJsonValue& v) {
  return v.text();
}

// A number as the parser types it: unsigned when not negative, signed when negative, real otherwise.
std::optional<std::uint64_t> unsignedOf(const WireValue& v) {
  return v.is_number_unsigned() ? std::optional(v.get<std::uint64_t>()) : std::nullopt;
}
std::optional<std::uint64_t> unsignedOf(const FlatJsonValue& v) {
  return v.kind() == FlatKind::unsignedInteger ? std::optional(v.unsignedValue()) : std::nullopt;
}
// In parsed text 5 answers to `unsignedOf`, -5 to this and 5.0 to `realOf`, so `number` finds a
// value in one of the three at most.
std::optional<qint64> signedOf(const WireValue& v) {
  return v.is_number_integer() && !v.is_number_unsigned() ? std::optional(v.get<qint64>()) : std::nullopt;
}
std::optional<qint64> signedOf(const FlatJsonValue& v) {
  return v.kind() == FlatKind::signedInteger ? std::optional(qint64(v.signedValue())) : std::nullopt;
}
std::optional<double> realOf(const WireValue& v) {
  return v.is_number_float() ? std::optional(v.get<double>()) : std::nullopt;
}
std::optional<double> realOf(const FlatJsonValue& v) {
  return v.kind() == FlatKind::real ? std::optional(v.realValue()) : std::nullopt;
}

// Each element of an array, or each member's value of an object, in the tree's order.
template <typename F>
void forEachElement(const WireValue& v, F each) {
  for (const WireValue& element : v)
    each(element);
}
// `readIntList` also accepts an object and takes its members' values, which the flat form does not
// list. The throw ends the flat read, so that the row is read as a tree.
template <typename F>
void forEachElement(const FlatJsonValue& v, F each) {
  if (!isArray(v))
    throw FlatJsonUnsupported();
  for (const FlatJsonValue& element : v.elements())
    each(element);
}
// Each key of an object, in the tree's order.
template <typename F>
void forEachKey(const WireValue& v, F each) {
  for (auto it = v.begin(); it != v.end(); ++it)
    each(it.key());
}
template <typename F>
void forEachKey(const FlatJsonValue&, F) {
  throw FlatJsonUnsupported();
}
// The value's JSON text.
std::string dumped(const WireValue& v) {
  return v.dump();
}
std::string dumped(const FlatJsonValue&) {
  throw FlatJsonUnsupported();
}

// The member, or nullptr when the object has no such key.
const WireValue* member(const WireValue& object, const char* key) {
  // A member whose value is null still gives a pointer; `isAbsentOrNull` treats the two cases
  // alike where a reader wants that.
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
const FlatJsonValue* member(const FlatJsonObject& object, const char* key) {
  return object.find(key);
}

void requireObject(const WireValue& object) {
  if (!object.is_object())
    throw WireFormatError("not a JSON object");
}
// Nothing to check: `readFlat` runs a reader only after the text was accepted as an object.
void requireObject(const FlatJsonObject&) {}

// The length is passed along because a view need not end in a zero byte.
QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

template <typename Value>
QString textOf(const Value& value) {
  return text(utf8Of(value));
}

template <typename Value>
bool isAbsentOrNull(const Value* value) {
  return value == nullptr || isNull(*value);
}

// Null is reported as missing, another type as not a text. An empty text is accepted.
template <typename Object>
QString requiredText(const Object& object, const char* key) {
  const auto* value = member(object, key);
  if (isAbsentOrNull(value))
    invalid(key, "is missing");
  if (!isString(*value))
    invalid(key, "is not a text");
  return textOf(*value);
}

// A value of the wrong type reads as none here instead of throwing, so a malformed optional field
// does not cost the whole row.
template <typename Value>
std::optional<QString> optionalText(const Value* value) {
  if (value == nullptr || !isString(*value))
    return std::nullopt;
  return textOf(*value);
}

template <typename Object>
std::optional<QString> optionalText(const Object& object, const char* key) {
  return optionalText(member(object, key));
}

// Any JSON number truncated to an integer (a fraction beyond the range of 64 bits saturates).
template <typename Value>
std::optional<qint64> number(const Value* value) {
  if (value == nullptr)
    return std::nullopt;
  // Unsigned first: nlohmann counts an unsigned number as an integer too.
  if (const std::optional<std::uint64_t> unsignedValue = unsignedOf(*value)) {
    // Without this check a value above the signed range would turn negative in the conversion:
    // 9223372036854775808 gives 9223372036854775807 instead.
    return *unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max())
               ? std::numeric_limits<qint64>::max()
               : qint64(*unsignedValue);
  }
  if (const std::optional<qint64> signedValue = signedOf(*value))
    return *signedValue;
  if (const std::optional<double> real = realOf(*value)) {
    // The fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives -2.
    const double d = std::trunc(*real);
    if (std::isnan(d))
      return std::nullopt;
    // The constant is 2 to the power of 63, one more than the largest qint64, which a double
    // cannot hold exactly. Converting a double outside the range is undefined, so both ends are
    // caught before the cast.
    if (d >= 9.2233720368547758e18)
      return std::numeric_limits<qint64>::max();
    if (d <= -9.2233720368547758e18)
      return std::numeric_limits<qint64>::min();
    return qint64(d);
  }
  return std::nullopt;
}

template <typename Object>
std::optional<qint64> number(const Object& object, const char* key) {
  return number(member(object, key));
}

// A value that is not a boolean, such as 1 or "true", gives the fallback just as an absent key
// does.
template <typename Object>
bool flag(const Object& object, const char* key, bool fallback) {
  const auto* value = member(object, key);
  return value != nullptr && isBoolean(*value) ? booleanOf(*value) : fallback;
}

// Numbers are not read as timestamps: anything but a text gives none, as does a text that does not
// parse.
template <typename Value>
std::optional<DateTime> parseText(const Value& value) {
  if (!isString(value))
    return std::nullopt;
  return DateTime::tryParse(textOf(value));
}

// Absent or null: none; a text that parses: that instant; anything else throws.
template <typename Object>
std::optional<DateTime> strictInstant(const Object& object, const char* key) {
  const auto* value = member(object, key);
  if (isAbsentOrNull(value))
    return std::nullopt;
  const std::optional<DateTime> parsed = parseText(*value);
  if (!parsed)
    invalid(key, "is not an ISO-8601 date-time");
  return parsed;
}

// A text that does not parse has already thrown in `strictInstant` with its own message, so none
// at this point means absent or null.
template <typename Object>
DateTime requiredInstant(const Object& object, const char* key) {
  const std::optional<DateTime> parsed = strictInstant(object, key);
  if (!parsed)
    invalid(key, "is missing");
  return *parsed;
}

// Here an unreadable value is as good as none.
template <typename Object>
DateTime instantOr(const Object& object, const char* key, const DateTime& fallback) {
  const auto* value = member(object, key);
  if (value == nullptr)
    return fallback;
  return parseText(*value).value_or(fallback);
}

// `write` is called only when there is a value, so the functions passed in need no case for none.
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

// Models hold positions as plain integers and `readEnum` keeps numbers it does not know, so a
// position can lie outside the table. Status 7, for example, is written as "pending".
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
template <typename E, typename Value>
qint64 readEnum(const Value* value, E fallback) {
  if (value != nullptr && isString(*value)) {
    // A name the enumeration does not have gives the fallback rather than an error, so a row with
    // an unfamiliar name can still be read.
    const std::optional<E> named = enumFromName<E>(textOf(*value));
    return enumPosition(named.value_or(fallback));
  }
  // A number is kept without a range check. An unknown position therefore survives in the model,
  // and `enumText` replaces it by the fallback name when the row is written.
  if (const std::optional<qint64> position = number(value))
    return *position;
  return enumPosition(fallback);
}

template <typename Value>
qint64 readStatus(const Value* value) {
  if (value != nullptr && isString(*value)) {
    const std::string_view name = utf8Of(*value);
    // Both the camel-case and the snake-case spelling are accepted, while writing uses the one
    // from `kStatusTexts`.
    if (name == "inProgress" || name == "in_progress")
      return 1;
    if (name == "completed")
      return 2;
    if (name == "cancelled")
      return 3;
    return 0;  // "pending", "notStarted", "not_started" and anything unknown
  }
  // A number is kept as it is, even beyond the four known statuses; an absent or otherwise typed
  // value gives 0.
  return number(value).value_or(0);
}

// Stricter than `readEnum`: an unknown name or a number outside the enumeration gives none,
// because this field can be empty and needs no fallback.
template <typename Value>
std::optional<qint64> readMonthlyPattern(const Value* value) {
  if (value != nullptr && isString(*value)) {
    const auto named = enumFromName<MonthlyPattern>(textOf(*value));
    return named ? std::optional<qint64>(enumPosition(*named)) : std::nullopt;
  }
  const std::optional<qint64> position = number(value);
  if (position && *position >= 0 && *position < enumCount<MonthlyPattern>())
    return position;
  return std::nullopt;
}

template <typename Object>
qint64 readPeriodicity(const Object& object) {
  // The newer key is asked first because the older one cannot name every periodicity: position 6
  // arrives with "none" under "periodicity" and its own name here. A name that is unknown here
  // falls through to the older key.
  if (const std::optional<QString> v2 = optionalText(object, "periodicity_v2")) {
    if (const auto named = enumFromName<ActivityPeriodicity>(*v2))
      return enumPosition(*named);
  }
  const auto* legacy = member(object, "periodicity");
  if (legacy != nullptr && isString(*legacy)) {
    const std::string_view name = utf8Of(*legacy);
    // The first match wins, so "none" gives 0 although positions 6 and 7 hold the same text;
    // "weekly" gives 2.
    for (size_t i = 0; i < kLegacyPeriodicityTexts.size(); ++i) {
      if (name == kLegacyPeriodicityTexts[i])
        return qint64(i);
    }
    return 0;
  }
  const std::optional<qint64> position = number(legacy);
  // A number outside the enumeration gives 0 and is not kept, unlike in `readEnum`.
  if (position && *position >= 0 && *position < enumCount<ActivityPeriodicity>())
    return *position;
  return 0;
}

// The element's own text, or its JSON form when it is not a text.
template <typename Value>
QString elementText(const Value& element) {
  // In a tree the number 5 becomes "5" and null becomes "null". In the flat form such an element
  // ends the flat read through `dumped`.
  return isString(element) ? textOf(element) : text(dumped(element));
}

bool isAsciiHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// A text holding a JSON value, as older writers send lists.
template <typename Value>
std::optional<WireValue> decodeText(const Value& value) {
  const std::string_view encoded = utf8Of(value);
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which is tested next.
  WireValue decoded = WireValue::parse(encoded.begin(), encoded.end(), nullptr, false);
  if (decoded.is_discarded())
    return std::nullopt;
  return decoded;
}

// Appends a member the object does not hold yet, in order: an activity's keys are all distinct, so the
// search `operator[]` makes for each of its forty keys is skipped.
void put(WireObject& object, const char* key, WireObject value) {
  // `emplace_back` does not look for the key, so putting one twice would leave two members of that
  // name in the object.
  object.get_ref<WireObject::object_t&>().emplace_back(key, std::move(value));
}

// The text "#FF8800" gives 0xFFFF8800: six digits for the low 24 bits, with the top byte always
// set to FF. A number keeps its low 24 bits in the same way, so 0x80112233 becomes 0xFF112233.
template <typename Value>
std::optional<qint64> readColor(const Value& value) {
  if (isString(value)) {
    QString digits = textOf(value).trimmed();
    // One '#' is removed wherever it stands; a second one stays and fails the checks below.
    const qsizetype hash = digits.indexOf(u'#');
    if (hash >= 0)
      digits.remove(hash, 1);
    // Neither a three-digit short form nor an eight-digit form is read.
    if (digits.size() != 6)
      return std::nullopt;
    // Digits only: toLongLong would also take a sign or a "0x" prefix.
    const bool hex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return isAsciiHexDigit(c); });
    if (!hex)
      return std::nullopt;
    const qint64 rgb = digits.toLongLong(nullptr, 16);
    // The 64-bit constant keeps the result positive: "#000000" gives 4278190080.
    return 0xFF000000LL | rgb;
  }
  if (const std::optional<qint64> n = number(&value))
    return (*n & 0xFFFFFF) | 0xFF000000LL;
  return std::nullopt;
}

// An array gives its elements and an object its keys. A text is decoded once and must hold an
// array: '["a","b"]' gives a and b, but a text holding an object gives an empty list. Any other
// value gives an empty list too.
template <typename Value>
QStringList readStringList(const Value& value) {
  QStringList out;
  if (isArray(value)) {
    forEachElement(value, [&](const auto& element) { out.append(elementText(element)); });
  } else if (isObject(value)) {
    forEachKey(value, [&](std::string_view key) { out.append(text(key)); });
  } else if (isString(value)) {
    const std::optional<WireValue> decoded = decodeText(value);
    if (decoded && decoded->is_array()) {
      for (const WireValue& element : *decoded)
        out.append(elementText(element));
    }
  }
  return out;
}

// Elements that are not numbers are left out and fractions are cut, so [1, "2", 3.7] gives 1 and
// 3. For an object the members' values are read, not the keys as in `readStringList`.
template <typename Value>
QList<qint64> readIntList(const Value& value) {
  QList<qint64> out;
  // Generic because the container may be the caller's flat value or the tree decoded from a text.
  auto addNumbers = [&out](const auto& container) {
    forEachElement(container, [&](const auto& element) {
      if (const std::optional<qint64> n = number(&element))
        out.append(*n);
    });
  };
  if (isArray(value) || isObject(value)) {
    addNumbers(value);
  } else if (isString(value)) {
    const std::optional<WireValue> decoded = decodeText(value);
    if (decoded && decoded->is_array())
      addNumbers(*decoded);
  }
  return out;
}

// The two forms differ in strictness. In an array one unreadable date throws and so rejects the
// row, while in a text one unreadable date empties the whole list, including the dates already
// read.
template <typename Value>
QList<DateTime> readDateList(const Value& value) {
  QList<DateTime> out;
  if (isArray(value)) {
    forEachElement(value, [&](const auto& element) {
      const std::optional<DateTime> parsed = parseText(element);
      // For a flat value `dumped` throws before this message is complete. The row is then read as
      // a tree, where the message can quote the element.
      if (!parsed)
        throw WireFormatError("a date of a list is not an ISO-8601 date-time: " + dumped(element));
      out.append(*parsed);
    });
  } else if (isString(value)) {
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

// Strict for an array and lenient for a text, as `readDateList` is.
template <typename Value>
QList<CalendarDate> readCalendarDayList(const Value& value) {
  QList<CalendarDate> out;
  for (const DateTime& date : readDateList(value))
    out.append(CalendarDate(date));
  return out;
}

template <typename Value>
std::optional<CalendarDate> readCalendarDay(const Value& value) {
  return CalendarDate::tryFrom(parseText(value));
}

template <typename Value>
std::optional<DateTime> readWallClock(const Value& value) {
  return asWallClockOrNull(parseText(value));
}

template <typename Object>
std::optional<CalendarDate> day(const Object& object, const char* key) {
  const auto* value = member(object, key);
  return value ? readCalendarDay(*value) : std::nullopt;
}

template <typename Object>
std::optional<DateTime> wallClock(const Object& object, const char* key) {
  const auto* value = member(object, key);
  return value ? readWallClock(*value) : std::nullopt;
}

template <typename Object>
std::optional<qint64> color(const Object& object, const char* key) {
  const auto* value = member(object, key);
  return value ? readColor(*value) : std::nullopt;
}

// An absent key and a null both end as an empty list, so a reader that must tell them from a real
// empty list has to look at the member first, as `readException` does.
template <typename Object>
QStringList stringList(const Object& object, const char* key) {
  const auto* value = member(object, key);
  return value ? readStringList(*value) : QStringList();
}

// Where a row's members go as it is written: into a tree, or straight into the text that dumping that tree
// gives, byte for byte.
struct TreeOut {
  WireObject object = WireObject::object();

  void text(const char* key, const QString& value) { put(object, key, utf8(value)); }
  void text(const char* key, std::string_view value) { put(object, key, std::string(value)); }
  void null(const char* key) { put(object, key, nullptr); }
  void boolean(const char* key, bool value) { put(object, key, value); }
  void integer(const char* key, qint64 value) { put(object, key, value); }
  void texts(const char* key, const QStringList& values) { put(object, key, textArray(values)); }
  void integers(const char* key, const QList<qint64>& values) {
    WireObject array = WireObject::array();
    for (const qint64 value : values)
      array.push_back(value);
    put(object, key, std::move(array));
  }
};

// Offers the same calls as `TreeOut`, so `writeActivity` can drive either. Commas, quotes and
// brackets are placed here by hand, which is why each change to what `TreeOut` stores needs its
// counterpart here. `failed` has to be read before the text is used, and `finish` moves the buffer
// out, so one object yields one text.
class TextOut {
 public:
  TextOut() {
    out_.reserve(1024);
    out_.push_back('{');
  }
  bool failed = false;  // a text was not UTF-8

  void text(const char* key, const QString& value) {
    name(key);
    string(value);
  }
  void text(const char* key, std::string_view value) {
    name(key);
    // The append runs even when an earlier text has failed: `|=` evaluates its right side
    // regardless, and the flag stays set once it is.
    failed |= !appendJsonString(out_, value);
  }
  void null(const char* key) {
    name(key);
    out_ += "null";
  }
  void boolean(const char* key, bool value) {
    name(key);
    out_ += value ? "true" : "false";
  }
  void integer(const char* key, qint64 value) {
    name(key);
    number(value);
  }
  void texts(const char* key, const QStringList& values) {
    name(key);
    out_.push_back('[');
    for (qsizetype i = 0; i < values.size(); ++i) {
      if (i > 0)
        out_.push_back(',');
      string(values[i]);
    }
    out_.push_back(']');
  }
  void integers(const char* key, const QList<qint64>& values) {
    name(key);
    out_.push_back('[');
    for (qsizetype i = 0; i < values.size(); ++i) {
      if (i > 0)
        out_.push_back(',');
      number(values[i]);
    }
    out_.push_back(']');
  }

  std::string finish() {
    // The closing brace completes the text, so no member may be added after this call.
    out_.push_back('}');
    return std::move(out_);
  }

 private:
  // Keys are plain ASCII.
  void name(const char* key) {
    // A size of 1 means that the buffer holds just the opening brace, so the first member gets no
    // comma before it.
    if (out_.size() > 1)
      out_.push_back(',');
    out_.push_back('"');
    // The key is copied without escaping, so it must contain no quote, backslash or control
    // character.
    out_ += key;
    out_ += "\":";
  }
  void number(qint64 value) {
    // The longest value, -9223372036854775808, takes 20 characters and `to_chars` adds no zero
    // byte, so the conversion cannot run out of room and its error code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, size_t(end - digits));
  }
  // The text's UTF-8 as a string value; ASCII text is its own UTF-8.
  void string(const QString& value) {
    const QChar* units = value.constData();
    const qsizetype size = value.size();
    // Collects the bits of all units, so a single comparison tells whether the whole text is
    // ASCII. An "é" (0xE9) lifts the result to 0x80 or more and sends the text through the full
    // conversion.
    char16_t any = 0;
    for (qsizetype i = 0; i < size; ++i)
      any |= units[i].unicode();
    if (any < 0x80) {
      // The loop writes by index, so the buffer must have its size first; shrinking it also
      // removes the rest of a longer previous text.
      bytes_.resize(size_t(size));
      for (qsizetype i = 0; i < size; ++i)
        bytes_[size_t(i)] = char(units[i].unicode());
    } else {
      bytes_ = value.toStdString();
    }
    failed |= !appendJsonString(out_, bytes_);
  }

  std::string out_;
  // Scratch space for one call of `string`, kept as a member so that its memory is reused from
  // text to text.
  std::string bytes_;
};

// An empty optional still writes its key, with null, so the row has the same keys whatever is set.
template <typename Out>
void textOrNull(Out& out, const char* key, const std::optional<QString>& value) {
  if (value)
    out.text(key, *value);
  else
    out.null(key);
}

template <typename Out>
void integerOrNull(Out& out, const char* key, const std::optional<qint64>& value) {
  if (value)
    out.integer(key, *value);
  else
    out.null(key);
}

template <typename Out>
void dayOrNull(Out& out, const char* key, const std::optional<CalendarDate>& day) {
  textOrNull(out, key, day ? std::optional(day->toIso8601String()) : std::nullopt);
}

// The order of these calls is the order of the members in the row, for the tree and the text
// alike. Each key must appear once, since neither target looks for duplicates. A new field belongs
// here and in `readActivity`.
template <typename Out>
void writeActivity(Out& out, const ActivityModel& a) {
  out.text("id", a.id);
  out.text("title", a.title);
  out.text("description", a.description);
  out.text("type", enumText<ActivityType>(a.type, "task"));
  out.text("status", textAt(kStatusTexts, a.status, "pending"));
  out.text("priority", enumText<ActivityPriority>(a.priority, "medium"));
  // Position 6 writes "none" here and its real name under the next key, where `readPeriodicity`
  // looks first.
  out.text("periodicity", textAt(kLegacyPeriodicityTexts, a.periodicity, "none"));
  out.text("periodicity_v2", enumText<ActivityPeriodicity>(a.periodicity, "none"));
  dayOrNull(out, "due_date", a.dueDate);
  dayOrNull(out, "end_date", a.endDate);
  // The clock times go out as they are held, without the conversion to UTC that `created_at` and
  // `updated_at` get; converting them would shift the hour the user set.
  textOrNull(out, "due_time", a.dueTime ? std::optional(a.dueTime->toIso8601String()) : std::nullopt);
  textOrNull(out, "end_time", a.endTime ? std::optional(a.endTime->toIso8601String()) : std::nullopt);
  textOrNull(out, "icon_name", a.iconName);
  out.boolean("pinned_to_timeline", a.pinnedToTimeline);
  out.boolean("show_on_timeline", a.showOnTimeline);
  out.boolean("show_in_list", a.showInList);
  out.boolean("show_in_categories", a.showInCategories);
  QStringList completed;
  completed.reserve(a.completedDates.size());
  for (const CalendarDate& d : a.completedDates)
    completed.append(d.toIso8601String());
  out.texts("completed_dates", completed);
  out.integers("repeat_days", a.repeatDays);
  out.integer("repeat_interval", a.repeatInterval);
  dayOrNull(out, "repeat_end_date", a.repeatEndDate);
  integerOrNull(out, "repeat_count", a.repeatCount);
  // The range is tested here because `enumText` would write its fallback, an empty text, for an
  // unknown position; null says that there is no pattern.
  if (a.monthlyPattern && *a.monthlyPattern >= 0 && *a.monthlyPattern < enumCount<MonthlyPattern>())
    out.text("monthly_pattern", enumText<MonthlyPattern>(*a.monthlyPattern, ""));
  else
    out.null("monthly_pattern");
  integerOrNull(out, "week_of_month", a.weekOfMonth);
  textOrNull(out, "root_series_id", a.rootSeriesId);
  dayOrNull(out, "original_due_date", a.originalDueDate);
  // A missing order is written as 0, so it comes back from the row as 0 and no longer as none.
  out.integer("order_index", a.sortOrder.value_or(0));
  dayOrNull(out, "last_completed_on", a.lastCompletedOn);
  out.texts("tag_ids", a.tagIds);
  out.texts("knowledge_item_ids", a.knowledgeItemIds);
  out.boolean("is_deleted", a.isDeleted);
  out.text("created_at", DataTransformer::instantToText(a.createdAt));
  textOrNull(out, "updated_at",
             a.updatedAt ? std::optional(DataTransformer::instantToText(*a.updatedAt)) : std::nullopt);
  textOrNull(out, "color_value",
             a.colorValue ? std::optional(DataTransformer::colorToHex(*a.colorValue)) : std::nullopt);
  integerOrNull(out, "notification_minutes_before", a.notificationMinutesBefore);
  integerOrNull(out, "version", a.version);
  textOrNull(out, "parent_activity_id", a.parentActivityId);
  out.texts("related_activity_ids", a.relatedActivityIds);
}

// The id and the name are required. Unlike for the other rows, `updated_at` may be absent or null,
// but a value that does not parse still throws.
template <typename Object>
TagModel readTag(const Object& object, const Clock& clock) {
  requireObject(object);
  TagModel tag;
  tag.id = requiredText(object, "id");
  tag.name = requiredText(object, "name");
  tag.color = color(object, "color");
  const auto* iconName = member(object, "icon_name");
  // "icon" is the key `tagToJson` writes. "icon_name" is preferred when it holds something, and a
  // null there counts as absent.
  tag.iconName = optionalText(isAbsentOrNull(iconName) ? member(object, "icon") : iconName);
  tag.sortOrder = number(object, "order_index");
  tag.isDeleted = flag(object, "is_deleted", false);
  tag.updatedAt = strictInstant(object, "updated_at");
  tag.version = number(object, "version");
  // `tagToJson` writes no "created_at", so a tag read back from its own row gets the current time
  // here.
  tag.createdAt = strictInstant(object, "created_at").value_or(clock.now());
  return tag;
}

// The id, the title and a readable `updated_at` are required. Most other fields fall back to a
// default when absent or of the wrong type, but an array in `completed_dates` with an unreadable
// date still rejects the row.
template <typename Object>
ActivityModel readActivity(const Object& object, const Clock& clock) {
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
  // The three "show" switches default to true and the pin to false, so a row that does not mention
  // them is shown and not pinned.
  a.showOnTimeline = flag(object, "show_on_timeline", true);
  a.showInList = flag(object, "show_in_list", true);
  a.showInCategories = flag(object, "show_in_categories", true);
  // With the key absent the model keeps its own initial list; a null reads as an empty one.
  if (const auto* completed = member(object, "completed_dates"))
    a.completedDates = readCalendarDayList(*completed);
  if (const auto* repeatDays = member(object, "repeat_days"))
    a.repeatDays = readIntList(*repeatDays);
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
  // The two times are treated differently: an unreadable creation time is replaced by the current
  // time, while an edit time that is missing or unreadable throws.
  a.createdAt = instantOr(object, "created_at", clock.now());
  a.updatedAt = requiredInstant(object, "updated_at");
  a.colorValue = color(object, "color_value");
  a.notificationMinutesBefore = number(object, "notification_minutes_before");
  a.version = number(object, "version");
  a.parentActivityId = optionalText(object, "parent_activity_id");
  a.relatedActivityIds = stringList(object, "related_activity_ids");
  return a;
}

// The content must be present as a text but may be empty. The "content_type" that
// `knowledgeToJson` writes is not read back.
template <typename Object>
KnowledgeItemModel readKnowledge(const Object& object, const Clock& clock) {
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
  k.createdAt = instantOr(object, "created_at", clock.now());
  k.updatedAt = requiredInstant(object, "updated_at");
  k.version = number(object, "version");
  return k;
}

template <typename Object>
ActivityExceptionModel readException(const Object& object, const Clock& clock) {
  requireObject(object);
  // An absent override list is no override: an empty one would strip the occurrence's tags or pages.
  auto overrideList = [&object](const char* key) -> std::optional<QStringList> {
    const auto* value = member(object, key);
    if (isAbsentOrNull(value))
      return std::nullopt;
    return readStringList(*value);
  };
  // Absent and null must be caught before `read` is called. `readEnum` and `readStatus` turn them
  // into a default, so an occurrence without an override would otherwise get one, such as the type
  // "task" or status 0.
  auto overrideEnum = [&object](const char* key, auto read) -> std::optional<qint64> {
    const auto* value = member(object, key);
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
  // Kept as a wall-clock value, and `activityExceptionToJson` writes it back without a conversion
  // to UTC.
  e.originalDate = asWallClock(*original);
  e.overrideDueTime = wallClock(object, "override_due_time");
  e.overrideEndTime = wallClock(object, "override_end_time");
  e.overrideNotificationMinutesBefore = number(object, "override_notification_minutes_before");
  e.overrideTitle = optionalText(object, "override_title");
  e.overrideIconName = optionalText(object, "override_icon_name");
  e.overrideDescription = optionalText(object, "override_description");
  e.overrideType =
      overrideEnum("override_type", [](const auto* v) { return readEnum(v, ActivityType::task); });
  e.overridePriority =
      overrideEnum("override_priority", [](const auto* v) { return readEnum(v, ActivityPriority::medium); });
  // An unknown status text counts as an override to 0, since `readStatus` has no answer for
  // "unknown".
  e.overrideStatus = overrideEnum("override_status", [](const auto* v) { return readStatus(v); });
  e.overrideColorValue = color(object, "override_color_value");
  e.overrideTagIds = overrideList("override_tag_ids");
  e.overrideKnowledgeItemIds = overrideList("override_knowledge_item_ids");
  e.isDeleted = flag(object, "is_deleted", false);
  e.createdAt = strictInstant(object, "created_at").value_or(clock.now());
  e.updatedAt = requiredInstant(object, "updated_at");
  e.version = number(object, "version");
  return e;
}

// A reader over an object read flat from `text`: none when the text is not such an object or the reader
// asks what it does not hold, and also when the object cannot become a row, which the tree's reader then
// reports in its own words.
template <typename Model, typename Read>
std::optional<Model> readFlat(std::string_view text, FlatJsonObject& workspace, Read read) {
  // The flat object is filled anew for each text, so one workspace can serve many rows in turn but
  // not two at once.
  if (!workspace.read(text))
    return std::nullopt;
  // Every exception becomes none, both the flat form's own refusal and a format error in the row.
  // The caller learns which it was by reading the same text as a tree.
  try {
    return read(workspace);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// The readers dereference the clock without a check, so it must not be null.
DataTransformer::DataTransformer(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

// The top byte is dropped and the rest is padded to six digits: 0xFF00AB12 gives "#00AB12".
// `readColor` puts FF back, so a color with another top byte does not survive the round trip.
QString DataTransformer::colorToHex(qint64 color) {
  return u"#"_s + QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// Converting first gives one instant the same text whatever offset the value was held in.
QString DataTransformer::instantToText(const DateTime& value) {
  return value.toUtc().toIso8601String();
}

std::optional<qint64> DataTransformer::parseColor(const WireValue& value) {
  return readColor(value);
}

QStringList DataTransformer::parseStringList(const WireValue& value) {
  return readStringList(value);
}

// Texts are not converted: "5" gives none, while 5.9 gives 5.
std::optional<qint64> DataTransformer::parseInteger(const WireValue& value) {
  return number(&value);
}

QList<qint64> DataTransformer::parseIntList(const WireValue& value) {
  return readIntList(value);
}

// Throws for an array with an unreadable date, but gives an empty list for a text that holds one.
QList<DateTime> DataTransformer::parseDateList(const WireValue& value) {
  return readDateList(value);
}

QList<CalendarDate> DataTransformer::parseCalendarDayList(const WireValue& value) {
  return readCalendarDayList(value);
}

std::optional<CalendarDate> DataTransformer::parseCalendarDay(const WireValue& value) {
  return readCalendarDay(value);
}

// Never throws for a wrong type: a null, a number or an unreadable text gives none.
std::optional<DateTime> DataTransformer::parseDate(const WireValue& value) {
  return parseText(value);
}

std::optional<DateTime> DataTransformer::parseWallClock(const WireValue& value) {
  return readWallClock(value);
}

// The icon goes out under "icon", which `readTag` accepts when "icon_name" is absent. The creation
// time is not part of the row.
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

WireObject DataTransformer::activityToJson(const ActivityModel& a) const {
  TreeOut out;
  // An activity has 38 members, so the storage does not have to grow while they are put in.
  out.object.get_ref<WireObject::object_t&>().reserve(40);
  writeActivity(out, a);
  // A member of a local object is not moved by a plain return, so without the explicit move the
  // whole tree would be copied.
  return std::move(out.object);
}

std::string DataTransformer::activityText(const ActivityModel& a) const {
  TextOut out;
  writeActivity(out, a);
  // On failure the half-written text is dropped and the row is built again as a tree, so both ways
  // of writing an activity raise the same error.
  if (out.failed)
    return dumpJson(activityToJson(a));  // throws as it does for a text that is not UTF-8
  return out.finish();
}

WireObject DataTransformer::knowledgeToJson(const KnowledgeItemModel& k) const {
  WireObject out = WireObject::object();
  out["id"] = utf8(k.id);
  out["title"] = utf8(k.title);
  out["content"] = utf8(k.content);
  // A constant: the model has no field for it.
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

WireObject DataTransformer::activityExceptionToJson(const ActivityExceptionModel& e) const {
  // Null and an empty array say different things here: null leaves the occurrence's list alone,
  // and an empty array overrides it with nothing. `readException` keeps the two apart.
  auto listOrNull = [](const std::optional<QStringList>& list) {
    return list ? textArray(*list) : WireObject(nullptr);
  };
  WireObject out = WireObject::object();
  out["id"] = utf8(e.id);
  out["series_id"] = utf8(e.seriesId);
  // This date and the two override times below keep their wall-clock form, while the creation and
  // edit times go through `instantToText` and become UTC.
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
  // A missing version is written as 1, where the other rows write null, so it reads back as
  // version 1.
  out["version"] = e.version.value_or(1);
  return out;
}

// This and the other three readers of a tree throw WireFormatError for a row they cannot accept,
// and so give the reason that the readers of a text leave out.
TagModel DataTransformer::tagFromJson(const WireValue& object) const {
  return readTag(object, *clock_);
}

ActivityModel DataTransformer::activityFromJson(const WireValue& object) const {
  return readActivity(object, *clock_);
}

KnowledgeItemModel DataTransformer::knowledgeFromJson(const WireValue& object) const {
  return readKnowledge(object, *clock_);
}

ActivityExceptionModel DataTransformer::activityExceptionFromJson(const WireValue& object) const {
  return readException(object, *clock_);
}

// None does not mean that the row is malformed, just that the flat route could not finish. The
// caller then parses the text and uses `tagFromJson`; the three readers below pair with their tree
// versions in the same way.
std::optional<TagModel> DataTransformer::tagFromText(std::string_view text, FlatJsonObject& workspace) const {
  return readFlat<TagModel>(text, workspace, [&](const FlatJsonObject& o) { return readTag(o, *clock_); });
}

std::optional<ActivityModel> DataTransformer::activityFromText(std::string_view text,
                                                               FlatJsonObject& workspace) const {
  return readFlat<ActivityModel>(text, workspace,
                                 [&](const FlatJsonObject& o) { return readActivity(o, *clock_); });
}

std::optional<KnowledgeItemModel> DataTransformer::knowledgeFromText(std::string_view text,
                                                                     FlatJsonObject& workspace) const {
  return readFlat<KnowledgeItemModel>(text, workspace,
                                      [&](const FlatJsonObject& o) { return readKnowledge(o, *clock_); });
}

std::optional<ActivityExceptionModel> DataTransformer::activityExceptionFromText(
    std::string_view text, FlatJsonObject& workspace) const {
  return readFlat<ActivityExceptionModel>(text, workspace,
                                          [&](const FlatJsonObject& o) { return readException(o, *clock_); });
}

}  // namespace quelta

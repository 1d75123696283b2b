#include "core/database/column_converters.h"

#include "core/database/sql_error.h"
#include "core/text/utf8_text.h"
#include "core/time/wall_clock.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <limits>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

[[noreturn]] void formatError(const QString& what, const QString& text) {
  throw SqlError(SqlError::Kind::Format, what + u": "_s + text);
}
[[noreturn]] void typeError(const QString& what, const QString& text) {
  throw SqlError(SqlError::Kind::Type, what + u": "_s + text);
}

DateTime parseDate(const QString& text) {
  const std::optional<DateTime> parsed = DateTime::tryParse(text);
  if (!parsed)
    formatError(u"Invalid date format"_s, text);
  return *parsed;
}

}  // namespace

struct DateTextMemoScope::Memo {
  QHash<QString, CalendarDate> days;
  QHash<QString, DateTime> instants;
  QHash<QString, DateTime> wallClocks;
};

namespace {

thread_local DateTextMemoScope::Memo* openMemo = nullptr;

// convert() for `text`, or what it gave for the same text before in the open scope. A text that fails
// throws (or gives none) each time and is not kept.
template <typename Value, typename Convert>
auto remembered(QHash<QString, Value> DateTextMemoScope::Memo::*map, const QString& text, Convert convert)
    -> decltype(convert()) {
  if (!openMemo)
    return convert();
  QHash<QString, Value>& known = openMemo->*map;
  if (const auto found = known.constFind(text); found != known.constEnd())
    return *found;
  auto value = convert();
  if constexpr (std::is_same_v<decltype(value), Value>)
    known.insert(text, value);
  else if (value)
    known.insert(text, *value);
  return value;
}

// The day of a date text as its own fields give it.
std::optional<CalendarDate> dayOfText(const QString& text) {
  return remembered(&DateTextMemoScope::Memo::days, text, [&text]() -> std::optional<CalendarDate> {
    const std::optional<DateTime> parsed = DateTime::tryParse(text);
    if (!parsed)
      return std::nullopt;
    const DateFields fields = parsed->fields();
    return CalendarDate(fields.year, fields.month, fields.day);
  });
}

// The elements of a stored JSON array; none for the texts that need no parsing ("" and "[]").
std::optional<nlohmann::json> parseArray(const QString& text) {
  if (text.isEmpty() || text == u"[]"_s)
    return std::nullopt;
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.toStdString());
  } catch (const nlohmann::json::exception&) {
    formatError(u"Invalid JSON list"_s, text);
  }
  if (!json.is_array())
    typeError(u"Stored list is not a JSON array"_s, text);
  return json;
}

// A compact JSON array of the list's elements, each written by `element`.
template <typename List, typename Element>
QString writeArray(const List& list, Element element) {
  QString out = u"["_s;
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i)
      out += u',';
    out += element(list[i]);
  }
  return out + u']';
}

// The elements of a stored JSON array, each read by `element`; an empty text is an empty list.
template <typename List, typename Element>
List readArray(const QString& text, Element element) {
  List list;
  const auto json = parseArray(text);
  if (!json)
    return list;
  list.reserve(qsizetype(json->size()));
  for (const auto& item : *json)
    list.append(element(item));
  return list;
}

// A day list in the form it is written in, ["day","day"], read without a JSON parser: every stored
// activity has one, so reading them is much of reading the table. Any other text (spaces, escapes, a
// broken list) gives none and goes through the parser, which also words its errors.
std::optional<QList<CalendarDate>> readPlainDayList(QStringView text) {
  if (text.size() < 2 || text.front() != u'[' || text.back() != u']')
    return std::nullopt;
  QStringView rest = text.sliced(1, text.size() - 2);
  QList<CalendarDate> days;
  while (!rest.isEmpty()) {
    if (rest.front() != u'"')
      return std::nullopt;
    const qsizetype close = rest.indexOf(u'"', 1);
    if (close < 0)
      return std::nullopt;
    const QStringView item = rest.sliced(1, close - 1);
    if (item.contains(u'\\'))
      return std::nullopt;
    const std::optional<CalendarDate> day = dayOfText(item.toString());
    if (!day)
      return std::nullopt;
    days.append(*day);
    rest = rest.sliced(close + 1);
    if (rest.isEmpty())
      break;
    if (rest.front() != u',' || rest.size() == 1)
      return std::nullopt;
    rest = rest.sliced(1);
  }
  return days;
}

// A text list in the form it is written in, ["text","text"], read without a JSON parser, as the day
// list above: tags and links are read with every activity. Only texts that need no decoding are taken
// (no escape, no control character, no surrogate); any other text gives none and goes through the parser.
std::optional<QStringList> readPlainTextList(QStringView text) {
  if (text.size() < 2 || text.front() != u'[' || text.back() != u']')
    return std::nullopt;
  QStringView rest = text.sliced(1, text.size() - 2);
  QStringList items;
  while (!rest.isEmpty()) {
    if (rest.front() != u'"')
      return std::nullopt;
    qsizetype close = 1;
    for (; close < rest.size(); ++close) {
      const char16_t c = rest[close].unicode();
      if (c == u'"')
        break;
      if (c == u'\\' || c < 0x20 || QChar::isSurrogate(c))
        return std::nullopt;
    }
    if (close == rest.size())
      return std::nullopt;
    items.append(rest.sliced(1, close - 1).toString());
    rest = rest.sliced(close + 1);
    if (rest.isEmpty())
      break;
    if (rest.front() != u',' || rest.size() == 1)
      return std::nullopt;
    rest = rest.sliced(1);
  }
  return items;
}

// An integer list in the form it is written in, [1,-2,3]: plain decimal integers of at most 18 digits,
// which always fit. Any other text (spaces, "-0", a leading zero, a fraction, a longer number) gives none
// and goes through the parser.
std::optional<QList<qint64>> readPlainIntList(QStringView text) {
  if (text.size() < 2 || text.front() != u'[' || text.back() != u']')
    return std::nullopt;
  QStringView rest = text.sliced(1, text.size() - 2);
  QList<qint64> numbers;
  while (!rest.isEmpty()) {
    const bool negative = rest.front() == u'-';
    qsizetype at = negative ? 1 : 0;
    const qsizetype first = at;
    qint64 value = 0;
    // At most 18 digits are taken; a longer number then meets a digit where a separator should be.
    while (at < rest.size() && at - first < 18 && rest[at] >= u'0' && rest[at] <= u'9')
      value = value * 10 + (rest[at++].unicode() - u'0');
    const qsizetype digits = at - first;
    if (digits == 0 || (digits > 1 && rest[first] == u'0') || (negative && value == 0))
      return std::nullopt;
    numbers.append(negative ? -value : value);
    rest = rest.sliced(at);
    if (rest.isEmpty())
      break;
    if (rest.front() != u',' || rest.size() == 1)
      return std::nullopt;
    rest = rest.sliced(1);
  }
  return numbers;
}

}  // namespace

DateTextMemoScope::DateTextMemoScope() {
  if (openMemo)
    return;
  memo_ = std::make_unique<Memo>();
  openMemo = memo_.get();
}

DateTextMemoScope::~DateTextMemoScope() {
  if (memo_)
    openMemo = nullptr;
}

QString jsonQuote(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (u == u'"') {
      out += u"\\\""_s;
    } else if (u == u'\\') {
      out += u"\\\\"_s;
    } else if (u < 0x20) {
      switch (u) {
        case u'\b':
          out += u"\\b"_s;
          break;
        case u'\f':
          out += u"\\f"_s;
          break;
        case u'\n':
          out += u"\\n"_s;
          break;
        case u'\r':
          out += u"\\r"_s;
          break;
        case u'\t':
          out += u"\\t"_s;
          break;
        default:
          out += u"\\u"_s + QString::number(u, 16).rightJustified(4, u'0');
      }
    } else if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (c.isSurrogate()) {
      out += u"\\u"_s + QString::number(u, 16).rightJustified(4, u'0');
    } else {
      out += c;
    }
  }
  out += u'"';
  return out;
}

QString IsoDateTimeConverter::toText(const DateTime& value) {
  return value.toIso8601String();
}

DateTime IsoDateTimeConverter::fromText(const QString& text) {
  return remembered(&DateTextMemoScope::Memo::instants, text, [&text] { return parseDate(text); });
}

QString WallClockConverter::toText(const DateTime& value) {
  return asWallClock(value).toIso8601String();
}

DateTime WallClockConverter::fromText(const QString& text) {
  return remembered(&DateTextMemoScope::Memo::wallClocks, text,
                    [&text] { return asWallClock(parseDate(text)); });
}

QString CalendarDayConverter::toText(const CalendarDate& value) {
  return value.toIso8601String();
}

CalendarDate CalendarDayConverter::fromText(const QString& text) {
  const std::optional<CalendarDate> day = dayOfText(text);
  if (!day)
    formatError(u"Invalid date format"_s, text);
  return *day;
}

QString CalendarDayListConverter::toText(const Value& value) {
  return writeArray(value, [](const CalendarDate& day) { return jsonQuote(day.toIso8601String()); });
}

CalendarDayListConverter::Value CalendarDayListConverter::fromText(const QString& text) {
  if (auto plain = readPlainDayList(text))
    return *std::move(plain);
  return readArray<Value>(text, [&text](const auto& element) {
    if (!element.is_string())
      typeError(u"Stored day list holds a value that is not text"_s, text);
    const DateFields fields =
        parseDate(textFromUtf8(element.template get_ref<const std::string&>())).fields();
    return CalendarDate(fields.year, fields.month, fields.day);
  });
}

QString StringListConverter::toText(const Value& value) {
  return writeArray(value, [](const QString& item) { return jsonQuote(item); });
}

StringListConverter::Value StringListConverter::fromText(const QString& text) {
  if (auto plain = readPlainTextList(text))
    return *std::move(plain);
  return readArray<Value>(text, [&text](const auto& element) {
    if (!element.is_string())
      typeError(u"Stored text list holds a value that is not text"_s, text);
    return textFromUtf8(element.template get_ref<const std::string&>());
  });
}

QString IntListConverter::toText(const Value& value) {
  return writeArray(value, [](qint64 number) { return QString::number(number); });
}

IntListConverter::Value IntListConverter::fromText(const QString& text) {
  if (auto plain = readPlainIntList(text))
    return *std::move(plain);
  return readArray<Value>(text, [&text](const auto& element) {
    if (!element.is_number_integer())
      typeError(u"Stored integer list holds a value that is not an integer"_s, text);
    if (element.is_number_unsigned() &&
        element.template get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
      typeError(u"Stored integer list holds a value out of range"_s, text);
    return element.template get<qint64>();
  });
}

}  // namespace quelta

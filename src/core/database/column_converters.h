#pragma once

#include "core/database/column.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace quelta {

// The six converters through which the tables store dates, times and lists as text. A text they cannot
// read fails the read of its row: a format error for text that is not a date or not JSON, a type error
// for JSON of the wrong kind (list reads leave such a row out, see Table::selectReadable).

// The shape every converter stored as text shares; the converter itself gives toText and fromText.
template <typename Derived, typename V>
struct TextColumnConverter {
  using Value = V;
  static constexpr SqlType type = SqlType::Text;
  static constexpr bool isConverter = true;
  static constexpr bool isBoolean = false;
  static SqlValue write(const Value& v) { return Derived::toText(v); }
  static Value read(const SqlStatement& s, int column) { return Derived::fromText(s.text(column)); }
};

// A date-time as its ISO text, unchanged: a UTC value with "Z", a local one without a zone.
struct IsoDateTimeConverter : TextColumnConverter<IsoDateTimeConverter, DateTime> {
  static QString toText(const DateTime& value);
  static DateTime fromText(const QString& text);
};

// A wall-clock reading: always stored and read as local time, a UTC value keeping its clock fields.
struct WallClockConverter : TextColumnConverter<WallClockConverter, DateTime> {
  static QString toText(const DateTime& value);
  static DateTime fromText(const QString& text);
};

// A calendar day as the ISO text of its local midnight; read as the day of the text's own date.
struct CalendarDayConverter : TextColumnConverter<CalendarDayConverter, CalendarDate> {
  static QString toText(const CalendarDate& value);
  static CalendarDate fromText(const QString& text);
};

// Lists as compact JSON arrays; an empty text reads as an empty list.
struct CalendarDayListConverter : TextColumnConverter<CalendarDayListConverter, QList<CalendarDate>> {
  static QString toText(const Value& value);
  static Value fromText(const QString& text);
};

struct StringListConverter : TextColumnConverter<StringListConverter, QStringList> {
  static QString toText(const Value& value);
  static Value fromText(const QString& text);
};

struct IntListConverter : TextColumnConverter<IntListConverter, QList<qint64>> {
  static QString toText(const Value& value);
  static Value fromText(const QString& text);
};

// While one is open on a thread, the date converters of that thread convert each distinct text once: the
// rows of a list share most of their days and times, and a local date or time goes through the C library,
// which was most of reading a row. It lasts for one read only, since the zone may change between reads;
// an inner scope leaves the outer one's memory in place.
class DateTextMemoScope {
 public:
  DateTextMemoScope();
  ~DateTextMemoScope();
  DateTextMemoScope(const DateTextMemoScope&) = delete;
  DateTextMemoScope& operator=(const DateTextMemoScope&) = delete;

  struct Memo;

 private:
  std::unique_ptr<Memo> memo_;
};

// A JSON string literal: quotation marks, backslashes and control characters escaped, other characters
// as they are (a lone surrogate escaped, so the text stays valid UTF-8).
QString jsonQuote(const QString& text);

}  // namespace quelta

#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <chrono>
#include <compare>
#include <functional>
#include <optional>

namespace quelta {

using Microseconds = std::chrono::microseconds;

// The calendar fields of a date-time, read in UTC for a UTC value and in local time for a local one.
struct DateFields {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int microsecond = 0;
  int weekday = 4;  // 1 = Monday ... 7 = Sunday

  bool operator==(const DateFields&) const = default;
};

// An instant of microsecond precision with a flag for UTC or local. Stored and wire texts carry
// microseconds and the flag takes part in equality, which is why QDateTime is not used for this.
class DateTime {
 public:
  DateTime() = default;  // the epoch, as a UTC value

  static DateTime fromMicrosecondsSinceEpoch(qint64 micros, bool isUtc = false) {
    return DateTime(micros, isUtc);
  }
  static DateTime fromMillisecondsSinceEpoch(qint64 millis, bool isUtc = false) {
    return DateTime(millis * 1000, isUtc);
  }

  // Local value from calendar fields; every out-of-range field rolls over into the next larger one
  // (month 13 is January of the next year, day 0 the last day of the month before).
  static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);
  static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0, int microsecond = 0);

  // Reads every text toIso8601String writes and the other ISO-8601 date and date-time forms.
  // A text with "Z" or an offset gives a UTC value; none for a text that is not a valid date, or whose day
  // lies beyond the range of microseconds since the epoch (about 292,000 years either way).
  static std::optional<DateTime> tryParse(QStringView text);

  qint64 microsecondsSinceEpoch() const { return micros_; }
  qint64 millisecondsSinceEpoch() const;
  bool isUtc() const { return utc_; }

  DateTime toUtc() const { return DateTime(micros_, true); }
  DateTime toLocal() const { return DateTime(micros_, false); }

  DateFields fields() const;
  int year() const { return fields().year; }
  int month() const { return fields().month; }
  int day() const { return fields().day; }
  int hour() const { return fields().hour; }
  int minute() const { return fields().minute; }
  int second() const { return fields().second; }
  int millisecond() const { return fields().millisecond; }
  int microsecond() const { return fields().microsecond; }
  int weekday() const { return fields().weekday; }

  // The offset of local time from UTC at this instant (zero for a UTC value).
  Microseconds timeZoneOffset() const;

  DateTime add(Microseconds duration) const { return DateTime(micros_ + duration.count(), utc_); }
  DateTime subtract(Microseconds duration) const { return DateTime(micros_ - duration.count(), utc_); }
  Microseconds difference(const DateTime& other) const { return Microseconds(micros_ - other.micros_); }

  bool isBefore(const DateTime& other) const { return micros_ < other.micros_; }
  bool isAfter(const DateTime& other) const { return micros_ > other.micros_; }
  bool isAtSameMomentAs(const DateTime& other) const { return micros_ == other.micros_; }
  int compareTo(const DateTime& other) const {
    return micros_ < other.micros_ ? -1 : (micros_ > other.micros_);
  }

  // Four-digit year (six with a sign outside -9999..9999), milliseconds always, microseconds only when
  // not zero, "Z" for a UTC value.
  QString toIso8601String() const;

  // Equality is the same instant and the same UTC flag; ordering is by instant alone.
  bool operator==(const DateTime& other) const = default;
  friend bool operator<(const DateTime& a, const DateTime& b) { return a.micros_ < b.micros_; }
  friend bool operator>(const DateTime& a, const DateTime& b) { return a.micros_ > b.micros_; }
  friend bool operator<=(const DateTime& a, const DateTime& b) { return a.micros_ <= b.micros_; }
  friend bool operator>=(const DateTime& a, const DateTime& b) { return a.micros_ >= b.micros_; }

 private:
  DateTime(qint64 micros, bool isUtc) : micros_(micros), utc_(isUtc) {}

  qint64 micros_ = 0;
  bool utc_ = true;
};

size_t qHash(const DateTime& value, size_t seed = 0) noexcept;

// Days in a month of the proleptic Gregorian calendar.
int daysInMonth(int year, int month);

}  // namespace quelta

template <>
struct std::hash<quelta::DateTime> {
  size_t operator()(const quelta::DateTime& v) const noexcept { return quelta::qHash(v); }
};

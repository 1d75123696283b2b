#pragma once

#include "core/time/date_time.h"

#include <optional>

namespace quelta {

// A calendar day, held as the local midnight of that day (or, on a day that begins with a clock change,
// the first local time the day has). It converts to that date-time wherever one is expected.
class CalendarDate {
 public:
  CalendarDate() : CalendarDate(1970, 1, 1) {}
  // The day of `value`'s own fields: a UTC value gives its UTC date, a local value its local date.
  explicit CalendarDate(const DateTime& value);
  // The day of the given fields, with rollover (day 0 is the last day of the month before).
  CalendarDate(int year, int month, int day);

  static std::optional<CalendarDate> tryFrom(const std::optional<DateTime>& value) {
    return value ? std::optional<CalendarDate>(CalendarDate(*value)) : std::nullopt;
  }

  const DateTime& value() const { return value_; }
  operator const DateTime&() const { return value_; }  // NOLINT(google-explicit-constructor)

  int year() const { return year_; }
  int month() const { return month_; }
  int day() const { return day_; }
  int weekday() const { return weekday_; }

  // Steps by calendar days, so a clock change neither skips nor repeats a day.
  CalendarDate addDays(int n) const { return CalendarDate(year_, month_, day_ + n); }

  bool isBefore(const CalendarDate& other) const { return value_.isBefore(other.value_); }
  bool isAfter(const CalendarDate& other) const { return value_.isAfter(other.value_); }
  int compareTo(const CalendarDate& other) const { return value_.compareTo(other.value_); }

  QString toIso8601String() const { return value_.toIso8601String(); }

  bool operator==(const CalendarDate& other) const { return value_ == other.value_; }
  friend bool operator<(const CalendarDate& a, const CalendarDate& b) { return a.value_ < b.value_; }
  friend bool operator>(const CalendarDate& a, const CalendarDate& b) { return a.value_ > b.value_; }
  friend bool operator<=(const CalendarDate& a, const CalendarDate& b) { return a.value_ <= b.value_; }
  friend bool operator>=(const CalendarDate& a, const CalendarDate& b) { return a.value_ >= b.value_; }

 private:
  // The fields are derived from value_ once, because day logic reads them far more often than it builds days.
  DateTime value_;
  int year_ = 1970;
  int month_ = 1;
  int day_ = 1;
  int weekday_ = 4;
};

inline size_t qHash(const CalendarDate& date, size_t seed = 0) noexcept {
  return qHash(date.value(), seed);
}

// The number of calendar days from `from` to `to` (negative when `to` is earlier), never 24-hour units.
int daysBetween(const CalendarDate& from, const CalendarDate& to);

}  // namespace quelta

template <>
struct std::hash<quelta::CalendarDate> {
  size_t operator()(const quelta::CalendarDate& v) const noexcept { return quelta::qHash(v); }
};

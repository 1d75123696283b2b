#pragma once

#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QtGlobal>

namespace quelta {

// A calendar day as a count of days since 1970-01-01 in the proleptic Gregorian calendar. Day rules work on
// these plain integers: stepping a day is adding one, so clock changes cannot skip or repeat a day, and no
// time-zone lookup is paid per step.
class CivilDay {
 public:
  constexpr CivilDay() = default;
  constexpr explicit CivilDay(qint64 number) : number_(number) {}
  static constexpr CivilDay fromFields(int year, int month, int day) {
    return CivilDay(daysFromCivil(year, month, day));
  }
  static CivilDay of(const CalendarDate& date) { return fromFields(date.year(), date.month(), date.day()); }
  // The day of the value's own fields: the UTC date of a UTC value, the local date of a local one.
  static CivilDay of(const DateTime& value) {
    const DateFields f = value.fields();
    return fromFields(f.year, f.month, f.day);
  }

  constexpr qint64 number() const { return number_; }
  // 1 = Monday ... 7 = Sunday (1970-01-01 was a Thursday).
  constexpr int weekday() const { return int(floorMod(number_ + 3, 7)) + 1; }

  struct Fields {
    int year;
    int month;
    int day;
  };
  constexpr Fields fields() const {
    qint64 z = number_ + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
  }
  // The day key year * 10000 + month * 100 + day.
  constexpr int key() const {
    const Fields f = fields();
    return f.year * 10000 + f.month * 100 + f.day;
  }
  CalendarDate toCalendarDate() const {
    const Fields f = fields();
    return CalendarDate(f.year, f.month, f.day);
  }

  constexpr CivilDay addDays(qint64 n) const { return CivilDay(number_ + n); }
  // The Monday on or before this day.
  constexpr CivilDay monday() const { return CivilDay(number_ - (weekday() - 1)); }
  constexpr qint64 operator-(CivilDay other) const { return number_ - other.number_; }
  constexpr auto operator<=>(const CivilDay&) const = default;

  static constexpr qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
      --q;
    return q;
  }
  static constexpr qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

 private:
  static constexpr qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
    y += floorDiv(m - 1, 12);
    m = floorMod(m - 1, 12) + 1;
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  }

  qint64 number_ = 0;
};

}  // namespace quelta

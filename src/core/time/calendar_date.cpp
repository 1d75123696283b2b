#include "core/time/calendar_date.h"

namespace quelta {

CalendarDate::CalendarDate(const DateTime& value) {
  const DateFields f = value.fields();
  *this = CalendarDate(f.year, f.month, f.day);
}

CalendarDate::CalendarDate(int year, int month, int day) : value_(DateTime::local(year, month, day)) {
  const DateFields f = value_.fields();
  year_ = f.year;
  month_ = f.month;
  day_ = f.day;
  weekday_ = f.weekday;
}

int daysBetween(const CalendarDate& from, const CalendarDate& to) {
  // Whole days between the two dates' fields, counted as if both were UTC midnights.
  const qint64 a = DateTime::utc(from.year(), from.month(), from.day()).microsecondsSinceEpoch();
  const qint64 b = DateTime::utc(to.year(), to.month(), to.day()).microsecondsSinceEpoch();
  return int((b - a) / (86'400LL * 1'000'000LL));
}

}  // namespace quelta

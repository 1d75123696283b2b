/*
 * Turns date-times into local wall-clock values by reading their calendar fields and building a
 * local value from those same numbers, and derives day keys and ISO week numbers from the fields.
 * Nothing here converts between UTC and local, so 09:30 UTC becomes 09:30 local, a different
 * instant.
 */
#include "core/time/wall_clock.h"

namespace quelta {

DateTime asWallClock(const DateTime& value) {
  if (!value.isUtc())
    return value;
  const DateFields f = value.fields();
  return DateTime::local(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, f.microsecond);
}

std::optional<DateTime> asWallClockOrNull(const std::optional<DateTime>& value) {
  return value ? std::optional<DateTime>(asWallClock(*value)) : std::nullopt;
}

DateTime clockOnDay(const DateTime& day, const DateTime& time) {
  const DateFields d = day.fields();
  const DateFields t = time.fields();
  return DateTime::local(d.year, d.month, d.day, t.hour, t.minute);
}

DateTime TimeAnchor::anchorToDate(const DateTime& date, TimeOfDay timeOfDay) {
  const DateFields d = date.fields();
  return DateTime::local(d.year, d.month, d.day, timeOfDay.hour, timeOfDay.minute);
}

bool DateOnlyExtensions::isSameDay(const DateTime& a, const DateTime& b) {
  const DateFields fa = a.fields();
  const DateFields fb = b.fields();
  return fa.year == fb.year && fa.month == fb.month && fa.day == fb.day;
}

QString DateTimeExtensions::dayKey(const DateTime& value) {
  const DateFields f = value.fields();
  return QStringLiteral("%1-%2-%3")
      .arg(f.year)
      .arg(f.month, 2, 10, QLatin1Char('0'))
      .arg(f.day, 2, 10, QLatin1Char('0'));
}

namespace {

// Both midnights are taken in UTC, where a day is exactly 86,400 seconds; a 23-hour local day
// would make the division lose one.
int ordinalDay(const DateFields& f) {
  const qint64 start = DateTime::utc(f.year, 1, 1).microsecondsSinceEpoch();
  const qint64 day = DateTime::utc(f.year, f.month, f.day).microsecondsSinceEpoch();
  return int((day - start) / (86'400LL * 1'000'000LL)) + 1;
}

// The ISO week rule: Monday 1 January 2024 gives (1 - 1 + 10) / 7 = 1.
int weekOf(int ordinal, int weekday) {
  return (ordinal - weekday + 10) / 7;
}

}  // namespace

int DateTimeExtensions::isoWeekNumber(const DateTime& value) {
  const DateFields f = value.fields();
  const int w = weekOf(ordinalDay(f), f.weekday);
  // Sunday 1 January 2023 gives 4 / 7 = 0, so it takes the week of 31 December 2022, 52.
  if (w < 1) {
    const DateFields dec31 = DateTime::utc(f.year - 1, 12, 31).fields();
    const int previous = weekOf(ordinalDay(dec31), dec31.weekday);
    return previous < 1 ? 52 : previous;
  }
  if (w > 52) {
    const DateFields dec31 = DateTime::utc(f.year, 12, 31).fields();
    // Tuesday 31 December 2024 gives 53 but belongs to week 1; Thursday 31 December 2020 keeps 53.
    return dec31.weekday < 4 ? 1 : w;
  }
  return w;
}

}  // namespace quelta

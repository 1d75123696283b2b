/*
 * Turns picked days and times into the moments and the formatted text of a date cell. The day
 * functions work on local calendar fields, with bounds and selectable both resting on dayOf, so
 * that days are compared as midnights. compose joins a day with a time, while afterStartPicked and
 * afterEndPicked keep the two ends of a range in step. No state is kept: the current time and the
 * limits come in as arguments.
 */
#include "features/knowledge_base/database/db_date_pick.h"

#include "core/settings/time_formatting.h"

#include <chrono>

namespace quelta::DbDatePick {

Bounds bounds(const std::optional<DateTime>& notBefore) {
  return {notBefore ? dayOf(*notBefore) : DateTime::local(1900, 1, 1), DateTime::local(2200, 1, 1)};
}

DateTime dayOf(const DateTime& moment) {
  const DateFields f = moment.fields();
  return DateTime::local(f.year, f.month, f.day);
}

bool selectable(const DateTime& day, const Bounds& b) {
  // The limits from bounds are midnights, so the time is dropped first: 1 January 2200 at 15:00
  // would otherwise count as after the last day.
  const DateTime d = dayOf(day);
  return !d.isBefore(b.first) && !d.isAfter(b.last);
}

DateTime initialDay(const std::optional<DateTime>& initial, const DateTime& now, const Bounds& b) {
  const DateTime day = initial.value_or(now);
  return day.isBefore(b.first) ? b.first : day;
}

TimeOfDay initialTime(const std::optional<DateTime>& initial, const DateTime& now) {
  const DateTime t = initial.value_or(now);
  return {t.hour(), t.minute()};
}

DateTime compose(const DateTime& day, bool includeTime, const std::optional<TimeOfDay>& picked,
                 const std::optional<DateTime>& initial) {
  const DateFields f = day.fields();
  if (!includeTime) {
    return DateTime::local(f.year, f.month, f.day);
  }
  const TimeOfDay time =
      picked ? *picked : (initial ? TimeOfDay{initial->hour(), initial->minute()} : TimeOfDay{});
  return DateTime::local(f.year, f.month, f.day, time.hour, time.minute);
}

QString afterStartPicked(const DbDateValue& current, const DateTime& picked) {
  std::optional<DateTime> end = current.end;
  if (current.start && current.end) {
    // The old length is carried over: 10:00 to 11:30 with a new start of 14:00 ends at 15:30. An
    // end without a start has no length to carry and stays as it was.
    end = picked.add(current.end->difference(*current.start));
  }
  return DbDateValue::format(picked, end);
}

DateTime endInitial(const DateTime& start, const std::optional<DateTime>& end) {
  return end ? *end : start.add(std::chrono::hours(1));
}

QString afterEndPicked(const DateTime& start, const DateTime& picked, bool includeTime) {
  DateTime end = includeTime ? picked : DbDateValue::endOfDay(picked);
  // An equal end counts as not after: a start of 10:00 with a picked end of 10:00 gives 10:15.
  if (!end.isAfter(start)) {
    end = start.add(std::chrono::minutes(15));
  }
  return DbDateValue::format(start, end);
}

QString label(const DateTime& moment, bool includeTime, std::optional<TimeFormat> timeFormat,
              const QString& locale) {
  QString text = DateFormatHelper::format(moment, QStringLiteral("dd MMM yyyy"), locale);
  if (includeTime) {
    text += u' ' + DateFormattingX::formatTime(moment, timeFormat, locale);
  }
  return text;
}

}  // namespace quelta::DbDatePick

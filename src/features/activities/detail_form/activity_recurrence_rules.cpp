/*
 * Supplies the recurrence section with its labels, the set of visible controls and the values its
 * steppers and end date picker work with. The functions keep no state: language and current time
 * are passed in, so equal arguments give equal results. Step buttons and typed text take separate
 * paths, the first clamped to a range and the second only checked for being a positive number.
 */
#include "features/activities/detail_form/activity_recurrence_rules.h"

#include "core/numeric/saturating.h"
#include "core/settings/time_formatting.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace quelta::ActivityRecurrenceRules {

// Only the custom periodicity reads `unit`; the others imply their own. The switches have no
// default, so a compiler can warn about a new enumerator, and the final return covers a value
// outside the enum.
QString resolveIntervalUnitLabel(ActivityDetailCustomUnit unit, ActivityPeriodicity periodicity,
                                 bool russian) {
  auto days = [&] { return russian ? QStringLiteral("дн.") : QStringLiteral("d."); };
  auto weeks = [&] { return russian ? QStringLiteral("нед.") : QStringLiteral("wk."); };
  auto months = [&] { return russian ? QStringLiteral("мес.") : QStringLiteral("mo."); };
  switch (periodicity) {
    case ActivityPeriodicity::custom:
      switch (unit) {
        case ActivityDetailCustomUnit::days:
          return days();
        case ActivityDetailCustomUnit::weeks:
          return weeks();
        case ActivityDetailCustomUnit::months:
          return months();
      }
      return QString();
    case ActivityPeriodicity::daily:
      return days();
    case ActivityPeriodicity::weekly:
      return weeks();
    case ActivityPeriodicity::monthly:
      return months();
    case ActivityPeriodicity::yearly:
      return russian ? QStringLiteral("лет") : QStringLiteral("years");
    case ActivityPeriodicity::none:
    case ActivityPeriodicity::weekdays:
    case ActivityPeriodicity::weekends:
      return QString();
  }
  return QString();
}

QString customUnitLabel(ActivityDetailCustomUnit unit, bool russian) {
  switch (unit) {
    case ActivityDetailCustomUnit::days:
      return russian ? QStringLiteral("Дней") : QStringLiteral("Days");
    case ActivityDetailCustomUnit::weeks:
      return russian ? QStringLiteral("Недель") : QStringLiteral("Weeks");
    case ActivityDetailCustomUnit::months:
      return russian ? QStringLiteral("Месяцев") : QStringLiteral("Months");
  }
  return QString();
}

// The fields start as false, so `none` hides everything, the end block included. Custom with weeks
// shows the unit selector, interval, weekdays and end block.
RecurrenceControls shownControls(ActivityPeriodicity periodicity, ActivityDetailCustomUnit unit,
                                 std::optional<MonthlyPattern> pattern) {
  RecurrenceControls shown;
  if (periodicity == ActivityPeriodicity::none)
    return shown;
  shown.unitSelector = periodicity == ActivityPeriodicity::custom;
  shown.interval = true;
  shown.weekdays = periodicity == ActivityPeriodicity::weekly ||
                   (periodicity == ActivityPeriodicity::custom && unit == ActivityDetailCustomUnit::weeks);
  if (periodicity == ActivityPeriodicity::monthly) {
    // A monthly rule without a pattern is treated as day of month, so that its day control is
    // shown.
    const MonthlyPattern p = pattern.value_or(MonthlyPattern::dayOfMonth);
    shown.monthlyPattern = true;
    shown.daysOfMonth = p == MonthlyPattern::dayOfMonth;
    shown.weekOfMonth = p == MonthlyPattern::weekOfMonth;
  }
  shown.endBlock = true;
  return shown;
}

// A synced value may be far beyond the steppers' bounds; the step saturates before the bounds apply.
qint64 steppedInterval(qint64 current, int delta) {
  // A stored 500 stepped by -1 becomes 499 and is then clamped to 99; 1 stepped by -1 stays 1.
  return std::clamp<qint64>(saturatingAdd(current, delta), 1, 99);
}

// An empty count steps from 10, so the first press gives 11 or 9 for a delta of 1 or -1.
qint64 steppedCount(std::optional<qint64> current, int delta) {
  return std::clamp<qint64>(saturatingAdd(current.value_or(10), delta), 1, 999);
}

// Empty text, "0", "-3" and a number too large for 64 bits all give nothing.
std::optional<qint64> stepperValue(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok || value <= 0)
    return std::nullopt;
  return value;
}

EndDatePickerDates endDatePickerDates(std::optional<CalendarDate> dueDate,
                                      std::optional<CalendarDate> endDate, const DateTime& now) {
  const CalendarDate first = dueDate.value_or(CalendarDate(now));
  const CalendarDate proposed = endDate.value_or(CalendarDate(now.add(std::chrono::days(30))));
  // The picker must not open before its first selectable day. With a due date of 10 March 2031, no
  // end date and today 1 January 2031, the proposal is 31 January, so it opens on 10 March.
  const CalendarDate initial = proposed.isBefore(first) ? first : proposed;
  return {first, initial, CalendarDate(2100, 1, 1)};
}

QString endDateText(std::optional<CalendarDate> date, bool russian) {
  if (!date)
    return russian ? QStringLiteral("Выберите дату") : QStringLiteral("Select date");
  // The formatter gets the same language as the prefix, so the month name matches it.
  const QString text =
      DateFormatHelper::format(*date, QStringLiteral("d MMM yyyy"), russian ? u"ru"_s : u"en"_s);
  return (russian ? QStringLiteral("До ") : QStringLiteral("Until ")) + text;
}

// The list starts on Monday and counts from 0, so weekday 3 is at index 2, "We".
QStringList weekdayLabels(bool russian) {
  if (russian)
    return {u"Пн"_s, u"Вт"_s, u"Ср"_s, u"Чт"_s, u"Пт"_s, u"Сб"_s, u"Вс"_s};
  return {u"Mo"_s, u"Tu"_s, u"We"_s, u"Th"_s, u"Fr"_s, u"Sa"_s, u"Su"_s};
}

}  // namespace quelta::ActivityRecurrenceRules

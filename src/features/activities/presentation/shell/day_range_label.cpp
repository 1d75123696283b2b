#include "features/activities/presentation/shell/day_range_label.h"

#include "core/settings/time_formatting.h"
#include "core/time/calendar_date.h"

namespace quelta {

QString dayRangeLabel(const DateTime& day, int count, const DateTime& now, const QString& locale,
                      std::optional<bool> singleDay) {
  const CalendarDate first(day);
  const bool single = singleDay.value_or(count == 1);
  if (single) {
    const QString text = DateFormatHelper::format(first, QStringLiteral("d MMMM yyyy"), locale);
    if (first != CalendarDate(now))
      return text;
    const bool russian = locale.startsWith(QLatin1String("ru"));
    return (russian ? QStringLiteral("Сегодня") : QStringLiteral("Today")) + QStringLiteral(", ") + text;
  }
  const CalendarDate last = first.addDays(count - 1);
  if (first.year() == last.year() && first.month() == last.month()) {
    // The month follows day numbers, so it takes the form written after a day ("12–14 мая"), not the
    // stand-alone one of a month shown alone ("май 2025"): the last day is formatted with its number.
    return QString::number(first.day()) + QChar(0x2013) +
           DateFormatHelper::format(last, QStringLiteral("d MMMM yyyy"), locale);
  }
  return DateFormatHelper::format(first, QStringLiteral("d MMM"), locale) + QStringLiteral(" \u2013 ") +
         DateFormatHelper::format(last, QStringLiteral("d MMM yyyy"), locale);
}

}  // namespace quelta

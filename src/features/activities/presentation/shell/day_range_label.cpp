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
    return QString::number(first.day()) + QChar(0x2013) + QString::number(last.day()) + QLatin1Char(' ') +
           DateFormatHelper::format(first, QStringLiteral("MMMM yyyy"), locale);
  }
  return DateFormatHelper::format(first, QStringLiteral("d MMM"), locale) + QStringLiteral(" \u2013 ") +
         DateFormatHelper::format(last, QStringLiteral("d MMM yyyy"), locale);
}

}  // namespace quelta

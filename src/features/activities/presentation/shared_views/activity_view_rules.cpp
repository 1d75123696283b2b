/*
 * Holds the calculations behind the shared activity views as free functions that keep no state, so
 * a result depends on the arguments and, for local times, on the system's time zone. They cover
 * the opening desktop mode, header and card sizes, card colours and time labels, swipe decisions,
 * and the time arithmetic of the reschedule sheet. The sheet's functions take a set of times and
 * return a changed copy, which the caller passes in again on the next step.
 */
#include "features/activities/presentation/shared_views/activity_view_rules.h"

#include "core/settings/time_formatting.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

DesktopDisplayMode desktopModeForKey(const QString& key) {
  if (key == u"list"_s)
    return DesktopDisplayMode::list;
  if (key == u"days"_s)
    return DesktopDisplayMode::days;
  if (key == u"calendar"_s)
    return DesktopDisplayMode::calendar;
  return DesktopDisplayMode::timeline;
}

DesktopDisplayMode initialDesktopMode(const std::optional<QStringList>& activityModeOrder) {
  const QStringList order = sanitizeActivityModeOrder(activityModeOrder.value_or(QStringList{}));
  // value(0) accepts an empty list and then gives a null string, which falls through to the
  // timeline.
  return desktopModeForKey(order.value(0));
}

namespace DayColumnsHeader {

double circleSizeFor(double textScale) {
  return 26 * textScale;
}

// Only the 8 in the middle is fixed; the rest scales with the text. Scale 1 gives 13 + 8 + 26 =
// 47, and scale 2 gives 26 + 8 + 52 = 86.
double heightFor(double textScale) {
  return 1.3 * (10 * textScale) + 6 + 2 + circleSizeFor(textScale);
}

}  // namespace DayColumnsHeader

namespace ActivityCard {

QColor typeColorFor(const Activity& activity, const AppColors& colors) {
  // The value is read as ARGB with its alpha kept, so 0x80FF0000 is a half-transparent red.
  if (activity.colorValue)
    return QColor::fromRgba(QRgb(quint32(*activity.colorValue)));
  switch (activity.type) {
    case ActivityType::habit:
      return colors.success;
    case ActivityType::task:
      return colors.taskAccent;
    case ActivityType::event:
      return colors.info;
  }
  return colors.taskAccent;
}

std::optional<QString> timeLabelFor(const Activity& activity, std::optional<TimeFormat> timeFormat,
                                    const QString& locale) {
  if (!activity.dueTime)
    return std::nullopt;
  const DateTime due = activity.dueTime->toLocal();
  const QString start = DateFormattingX::formatTime(due, timeFormat, locale);
  if (!activity.endTime)
    return start;
  const DateTime end = activity.endTime->toLocal();
  QString endText = DateFormattingX::formatTime(end, timeFormat, locale);
  // Local dates are compared, so the date appears when the end crosses local midnight, however
  // short the activity is.
  if (CalendarDate(end) != CalendarDate(due))
    endText = DateFormatHelper::format(end, u"d MMM"_s, locale) + u' ' + endText;
  // Whole minutes toward zero, so an end before the start reads as negative minutes.
  const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(end.difference(due)).count();
  const bool russian = locale.startsWith(u"ru"_s);
  const QString h = russian ? u"ч"_s : u"h"_s;
  const QString min = russian ? u"мин"_s : u"min"_s;
  QString duration;
  // 90 minutes give 1 hour and a rest of 30, and 60 give "(1h)" alone. Negative lengths take the
  // other branch and stay in minutes, such as "(-90min)".
  if (minutes > 59) {
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes - 60 * hours;
    duration =
        rest == 0 ? u"(%1%2)"_s.arg(hours).arg(h) : u"(%1%2 %3%4)"_s.arg(hours).arg(h).arg(rest).arg(min);
  } else {
    duration = u"(%1%2)"_s.arg(minutes).arg(min);
  }
  return start + u"–"_s + endText + u' ' + duration;
}

double minimumHeightFor(const QString& title, const QString& description) {
  // The size counts UTF-16 units: 29 without a description gives 54, 30 gives 58.
  return title.size() >= 30 || !description.isEmpty() ? 58 : 54;
}

}  // namespace ActivityCard

namespace SwipeToCompleteCard {

double thresholdFor(double width) {
  // A third of the width within fixed bounds: 300 gives 99, 200 is raised to 80, and 700 is cut to
  // 200.
  return std::clamp(0.33 * width, 80.0, 200.0);
}

bool acceptsDrag(QPointF accumulated, double slop) {
  const double dx = std::abs(accumulated.x());
  const double dy = std::abs(accumulated.y());
  // Both comparisons are strict. With a slop of 10, a move of (30, 10) passes since 30 > 25, but
  // (25, 10) does not.
  return dx > slop && dx > 2.5 * dy;
}

double progressFor(double offset, double threshold) {
  // A zero threshold would otherwise divide by zero.
  if (threshold <= 0)
    return 0;
  return std::clamp(std::abs(offset) / threshold, 0.0, 1.0);
}

}  // namespace SwipeToCompleteCard

namespace RescheduleSheet {

DateTime roundToInterval(const DateTime& value) {
  // Integer division does the rounding: minute 57 gives 59 / 5 * 5 = 55, and minute 58 gives 60.
  const DateFields f = value.toLocal().fields();
  // Rolls over: minute 60 is the next hour, hour 24 the next day.
  return DateTime::local(f.year, f.month, f.day, f.hour, (f.minute + 2) / 5 * 5);
}

QList<DayPill> dayPills(const CalendarDate& today, const QString& locale) {
  const bool russian = locale.startsWith(u"ru"_s);
  QList<DayPill> pills;
  for (int i = 0; i < 14; ++i) {
    const CalendarDate date = today.addDays(i);
    const QString caption =
        i == 0 ? (russian ? u"Сег"_s : u"Tod"_s) : DateFormatHelper::format(date, u"EE"_s, locale);
    pills << DayPill{date, caption, date.day()};
  }
  return pills;
}

Times wheelTurned(const Times& times, bool editingEnd, const DateTime& value) {
  Times next = times;
  if (editingEnd) {
    next.end = value;
    return next;
  }
  // The shift is measured from the old start. With 09:00 to 10:30, turning the start to 10:00
  // moves the end to 11:30.
  if (times.end)
    next.end = times.end->add(value.difference(times.start));
  next.start = value;
  return next;
}

Times endPillTapped(const Times& times) {
  if (times.end)
    return times;
  Times next = times;
  // A start at 09:13 gives 10:13, rounded to 10:15. An existing end was returned untouched above.
  next.end = roundToInterval(times.start.add(std::chrono::hours(1)));
  return next;
}

}  // namespace RescheduleSheet

}  // namespace quelta

/*
 * Holds the arithmetic of the days grid as functions without state of their own: column widths,
 * the time under a tap, what a card has room to show, and the times a drag leaves behind. During a
 * move, movedTop and columnOffset turn pointer travel into a bounded position, which droppedTimes
 * converts to a new start and end. A resize runs the same way through resizedHeight and
 * resizedTimes. Both conversions ask isLaterDayOfMultiDay first, because a continuation block does
 * not stand at its occurrence's start.
 */
#include "features/activities/presentation/days/days_grid_rules.h"

#include "core/settings/time_formatting.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/shared_views/activity_view_rules.h"
#include "shared/timeline/timeline_metrics.h"

#include <algorithm>
#include <cmath>

namespace quelta::DaysGridRules {

namespace {

QString hhmm(const DateTime& t) {
  return QStringLiteral("%1:%2")
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// The same clock time `days` calendar days and `minutes` later, counted on the calendar, not in hours.
DateTime shifted(const DateTime& t, int days, int minutes) {
  // The sums may leave their field's range (23:50 plus 15 minutes passes minute 65), so this
  // relies on DateTime::local carrying the excess over.
  const DateFields f = t.toLocal().fields();
  return DateTime::local(f.year, f.month, f.day + days, f.hour, f.minute + minutes, f.second);
}

}  // namespace

QList<CalendarDate> shownDays(const DateTime& first, int count) {
  const CalendarDate start(first.toLocal());
  QList<CalendarDate> days;
  days.reserve(std::max(count, 0));
  for (int i = 0; i < count; ++i)
    days.append(start.addDays(i));
  return days;
}

double columnWidth(double maxWidth, int dayCount, double minimum, double required,
                   std::optional<int> visibleColumns) {
  const double available = maxWidth - axisWidth - 2 * sidePadding;
  // A fixed column count overrides both minimums. Otherwise columns may outgrow the space: 1050
  // over 7 days gives 150 each, but a minimum of 200 makes them 1400 together.
  if (visibleColumns && *visibleColumns >= 1)
    return available / *visibleColumns;
  const double share = dayCount > 0 ? available / dayCount : available;
  return std::max(share, std::max(minimum, required));
}

double gridTopInsetFor(double textScale) {
  return DayColumnsHeader::heightFor(textScale) + headerGap;
}

QStringList hourLabels(std::optional<TimeFormat> format, bool russian) {
  const QString locale = russian ? QStringLiteral("ru") : QStringLiteral("en");
  QStringList labels;
  for (int hour = 0; hour < 24; ++hour)
    labels << TimeFormatX::hourAxisLabel(format.value_or(TimeFormat::h24), hour, locale);
  return labels;
}

TapTime tapTime(double x, double y, double columnWidth, int dayCount) {
  TapTime out;
  const int last = std::max(dayCount - 1, 0);
  out.column = columnWidth > 0 ? std::clamp(int(std::floor(x / columnWidth)), 0, last) : 0;
  // The tapped minute, then snapped to the quarter hour; a snap past 24:00 stays in the day's last quarter.
  const double minutes = roundHalfAway(y / hourHeight * 60);
  const double snapped = roundHalfAway(std::clamp(minutes, 0.0, 1439.0) / 15) * 15;
  // Minute 1439 rounds to 1440, which would be hour 24; the cap turns it into 23:45.
  const int total = int(std::min(snapped, 1425.0));
  out.hour = total / 60;
  out.minute = total % 60;
  return out;
}

DateTime clockOnDay(const CalendarDate& day, int hour, int minute) {
  return DateTime::local(day.year(), day.month(), day.day(), hour, minute);
}

bool isMajorHour(int hour) {
  // Holds for 3, 6 and so on up to 21; midnight is excluded at both ends.
  return hour > 0 && hour < 24 && hour % 3 == 0;
}

BlockLabel resolveLabel(bool parentCandidate, double availableHeight, double availableWidth, double textScale,
                        double timeFont, double titleFont) {
  BlockLabel label;
  const double h = std::max(availableHeight, 0.0);
  const double titleLine = titleFont * 1.25;
  if (h >= 2 * titleLine) {
    label.showTime = availableWidth >= textScale * 90;
    const double timeLine = timeFont * 1.25;
    label.showParent = parentCandidate && h >= 2 * timeLine + titleLine;
    const double rest = h - (label.showTime ? timeLine : 0) - (label.showParent ? timeLine : 0);
    label.titleLines = std::clamp(int(std::floor(rest / titleLine)), 1, 4);
    label.inlineTime = false;
  } else {
    label.titleLines = 1;
    label.showTime = availableWidth >= textScale * 150;
    label.showParent = false;
    label.inlineTime = true;
  }
  return label;
}

BlockSizes blockSizes(bool compact) {
  if (compact)
    return {12, 10, 8, 4, 12, 4};
  return {14, 12, 8, 8, 20, 8};
}

QString blockTimeText(const Activity& occurrence, const DateTime& day) {
  if (!occurrence.dueTime)
    return {};
  // A one-off without an end time that runs on into this day has no time here: its start belongs to its
  // first day, and this day's block stands at midnight.
  if (!occurrence.endTime && isLaterDayOfMultiDay(occurrence, day))
    return {};
  // With an end time, every day's block shows the whole range, later days included.
  QString text = hhmm(occurrence.dueTime->toLocal());
  if (occurrence.endTime)
    text += u'–' + hhmm(occurrence.endTime->toLocal());
  return text;
}

double movedTop(double originTop, double pointerDeltaY, double scrollDelta, double startHeight) {
  // Scroll travel is added so that the block stays under the pointer while the grid scrolls
  // beneath it.
  return clampToLower(originTop + pointerDeltaY + scrollDelta, 0, gridHeight - startHeight);
}

double columnOffset(double pointerDeltaX, double columnWidth, int startColumn, int dayCount) {
  if (dayCount < 2 || columnWidth <= 0)
    return 0;
  // The result is a fraction of columns, bounded to the shown days: from column 2 of 7 it runs
  // from -2 to 4.
  return clampToLower(pointerDeltaX / columnWidth, -startColumn, dayCount - startColumn - 1);
}

bool isLaterDayOfMultiDay(const Activity& occurrence, const DateTime& day) {
  // Callers dereference dueTime once this returns true, so the check for it must stay.
  return !occurrence.isRecurring() && !occurrence.rootSeriesId && occurrence.dueTime &&
         ActivityDateRange::continuedBefore(occurrence, day);
}

NewTimes droppedTimes(const Activity& occurrence, const CalendarDate& blockDay, double originTop,
                      double currentTop, double offset, int dayCount) {
  const int k = dayCount < 2 ? 0 : int(roundHalfAway(offset));
  if (isLaterDayOfMultiDay(occurrence, blockDay)) {
    // Here the block's top is not the start time, so the drop shifts both ends by the difference
    // of the snapped tops: from midnight to minute 68 is 75 minutes.
    const int minutes = int(roundHalfAway(currentTop / hourHeight * 60 / 15) * 15 -
                            roundHalfAway(originTop / hourHeight * 60 / 15) * 15);
    NewTimes out{shifted(*occurrence.dueTime, k, minutes), std::nullopt};
    if (occurrence.endTime)
      out.end = shifted(*occurrence.endTime, k, minutes);
    return out;
  }
  const CalendarDate target = blockDay.addDays(k);
  NewTimes out{TimelineMetrics::snappedTimeOn(target, currentTop / hourHeight * 60), std::nullopt};
  if (occurrence.endTime && occurrence.dueTime) {
    // The difference counts microseconds; whole minutes of the old duration carry over to the new
    // start.
    const qint64 minutes = occurrence.endTime->difference(*occurrence.dueTime).count() / 60'000'000;
    out.end = out.start.add(std::chrono::minutes(minutes));
  }
  return out;
}

double resizedHeight(double startHeight, double pointerDeltaY, double top) {
  return clampToLower(startHeight + pointerDeltaY, minBlockHeight, gridHeight - top);
}

NewTimes resizedTimes(const Activity& occurrence, const CalendarDate& blockDay, double startHour,
                      double height) {
  NewTimes out;
  // Start hour 9.5 plus a height of one hour gives minute 630, before snapping.
  out.end = TimelineMetrics::snappedTimeOn(blockDay, (startHour * hourHeight + height) / hourHeight * 60);
  if (isLaterDayOfMultiDay(occurrence, blockDay)) {
    out.start = *occurrence.dueTime;
  } else {
    // Without a due time, the start takes the clock time of the block day's own value.
    const DateTime due = occurrence.dueTime ? occurrence.dueTime->toLocal() : blockDay.value();
    out.start = clockOnDay(blockDay, due.hour(), due.minute());
  }
  return out;
}

}  // namespace quelta::DaysGridRules

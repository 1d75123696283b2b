#pragma once

#include "core/domain/activity.h"
#include "core/settings/settings.h"
#include "core/time/calendar_date.h"
#include "features/activities/presentation/activity_view_modes.h"
#include "shared/theme/app_colors.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The desktop mode a mode key stands for; any text that is no key stands for the timeline.
DesktopDisplayMode desktopModeForKey(const QString& key);
// The desktop shell's opening mode: the first key of the cleaned order (the default order while the
// settings are not loaded).
DesktopDisplayMode initialDesktopMode(const std::optional<QStringList>& activityModeOrder);

// The header row above the day columns; the days grids reserve the same height above their hours.
namespace DayColumnsHeader {
double circleSizeFor(double textScale);
double heightFor(double textScale);
}  // namespace DayColumnsHeader

namespace ActivityCard {
// The activity's own colour, else its type's (habit: success, task: accent, event: info).
QColor typeColorFor(const Activity& activity, const AppColors& colors);
// "09:00–10:30 (1h 30min)"; an end on another day carries its date ("22:00–1 Feb 01:00 (3h)"); none
// without a due time. `timeFormat` is the loaded settings' format (none: 24-hour); `locale` "en" or "ru".
std::optional<QString> timeLabelFor(const Activity& activity, std::optional<TimeFormat> timeFormat,
                                    const QString& locale);
// The card grows for a long title or a description.
double minimumHeightFor(const QString& title, const QString& description);
}  // namespace ActivityCard

namespace SwipeToCompleteCard {
// How far a card must be swiped before a release completes it.
double thresholdFor(double width);
// Whether a drag, moved `accumulated` so far, is clearly sideways; `slop` is the platform's drag
// threshold. Anything else is left to the vertical scrolling around the card.
bool acceptsDrag(QPointF accumulated, double slop);
// 0 at rest, 1 from the threshold on.
double progressFor(double offset, double threshold);
}  // namespace SwipeToCompleteCard

namespace RescheduleSheet {
// To the nearest 5 minutes (2 past go down, 3 up); 58 and 59 carry into the next hour, and from 23:58
// into the next day. Seconds are dropped.
DateTime roundToInterval(const DateTime& value);

struct DayPill {
  CalendarDate date;
  QString caption;  // "Tod" for today, else the short weekday
  int dayOfMonth = 1;
  bool operator==(const DayPill&) const = default;
};
// Fourteen calendar days from today, whatever clock changes lie between them.
QList<DayPill> dayPills(const CalendarDate& today, const QString& locale);

struct Times {
  DateTime start;
  std::optional<DateTime> end;
  bool operator==(const Times&) const = default;
};
// The wheel turned to `value` (hour and minute on the edited value's date). Moving the start moves an
// existing end by the same amount; the end is never kept after the start.
Times wheelTurned(const Times& times, bool editingEnd, const DateTime& value);
// A first tap on the end pill gives an end an hour after the start.
Times endPillTapped(const Times& times);
}  // namespace RescheduleSheet

}  // namespace quelta

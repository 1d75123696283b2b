#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"
#include "features/activities/presentation/timeline/timeline_day_rows.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

namespace quelta {

enum class TimelineBlockDragMode { move, resizeLeft, resizeRight };

// The live geometry of a dragged block, from the strip travel since the press.
struct TimelineLiveGeometry {
  double left = 0;
  double width = 0;
  bool operator==(const TimelineLiveGeometry&) const = default;
};

// A shift in calendar days and clock minutes: moving by it keeps the clock time a preview showed on every
// day, even across a change of daylight saving time, where a shift by a fixed number of hours would not.
struct TimelineClockShift {
  int days = 0;
  int minutes = 0;
  bool isZero() const { return days == 0 && minutes == 0; }
  bool operator==(const TimelineClockShift&) const = default;
};

struct TimelineDropTimes {
  DateTime occurrenceStart;
  DateTime newStart;
  std::optional<DateTime> newEnd;
};

// One write of a group move, in the order it is sent.
struct TimelineGroupMoveStep {
  enum class Kind { updateOccurrence, moveOccurrence, shiftChildren };
  Kind kind = Kind::updateOccurrence;
  Activity activity;
  CalendarDate day;
  DateTime newStart;
  std::optional<DateTime> newEnd;
  CalendarDate newDay;
  // For shiftChildren: the parent's own shift.
  Microseconds delta{0};
};

struct TimelineGroupMovePlan {
  QList<TimelineGroupMoveStep> steps;
  // Plain one-off members, sent last as one batch update.
  QList<Activity> batch;
  QSet<QString> memberIds;
  // The selection afterwards: occurrences that became detached copies on another day leave it.
  QStringList newKeys;
};

namespace TimelineDragRules {

inline constexpr double minWidth = 12.5;

// The block's geometry for a travel of x strip pixels. A block wider than the strip is pinned at 0.
TimelineLiveGeometry apply(TimelineBlockDragMode mode, double startLeft, double startWidth,
                           double currentWidth, double x, double stripWidth);
// The times a finished drag writes for the occurrence of `day`.
TimelineDropTimes dropTimes(TimelineBlockDragMode mode, const Activity& activity, const CalendarDate& day,
                            const TimelineLiveGeometry& geometry, const CalendarDate& baseDay,
                            int daysBefore);
TimelineClockShift shiftBetween(const DateTime& from, const DateTime& to);
// `day` at `minutes` of its clock, moved by the shift; minutes beyond the day roll into the next ones.
DateTime shifted(const CalendarDate& day, int minutes, const TimelineClockShift& shift);
// None when nothing moves: a zero shift or no member left.
std::optional<TimelineGroupMovePlan> planGroupMove(const TimelineClockShift& shift, const QStringList& keys,
                                                   const TimelineDayMap& visibleByDay,
                                                   const CalendarDate& baseDay, const DateTime& now);

}  // namespace TimelineDragRules

}  // namespace quelta

/*
 * Turns the travel of a timeline drag into geometry, times and a plan of writes, keeping no state
 * between calls. The travel becomes a left and a width, these become the times of the dragged
 * occurrence, and for a group the change of its start becomes a shift in days and minutes that is
 * applied to each selected member. The plan is only data: the caller sends its steps and its
 * batch.
 */
#include "features/activities/presentation/timeline/timeline_drag_rules.h"

#include "features/activities/presentation/timeline/timeline_grouping.h"
#include "shared/timeline/timeline_metrics.h"

#include <algorithm>

namespace quelta::TimelineDragRules {

namespace {

// Minutes since midnight, with seconds dropped: 09:30 gives 570.
int clockMinutes(const DateTime& t) {
  const DateFields f = t.fields();
  return f.hour * 60 + f.minute;
}

}  // namespace

TimelineLiveGeometry apply(TimelineBlockDragMode mode, double startLeft, double startWidth,
                           double currentWidth, double x, double stripWidth) {
  switch (mode) {
    case TimelineBlockDragMode::move:
      return {clampToLower(startLeft + x, 0, stripWidth - currentWidth), currentWidth};
    case TimelineBlockDragMode::resizeLeft: {
      // The right edge stays put while the left one moves. With left 100, width 50 and x 60, the
      // right edge is 150, so left stops at 137.5 and the width is 12.5.
      const double right = startLeft + startWidth;
      const double left = clampToLower(startLeft + x, 0, right - minWidth);
      return {left, std::max(right - left, minWidth)};
    }
    case TimelineBlockDragMode::resizeRight:
      return {startLeft, std::max(startWidth + x, minWidth)};
  }
  return {startLeft, startWidth};
}

TimelineDropTimes dropTimes(TimelineBlockDragMode mode, const Activity& activity, const CalendarDate& day,
                            const TimelineLiveGeometry& geometry, const CalendarDate& baseDay,
                            int daysBefore) {
  const DateTime newStart = TimelineMetrics::dateTimeAt(baseDay, daysBefore, geometry.left);
  const DateTime rightTime = TimelineMetrics::dateTimeAt(baseDay, daysBefore, geometry.left + geometry.width);
  const int startMinutes = activity.dueTime ? clockMinutes(*activity.dueTime) : 0;
  // The activity gives only the clock time; the date comes from `day`, since a row of a series can
  // stand for another day than the one its record holds.
  const DateTime occurrenceStart =
      DateTime::local(day.year(), day.month(), day.day(), startMinutes / 60, startMinutes % 60);
  std::optional<DateTime> occurrenceEnd;
  if (activity.endTime && activity.dueTime)
    occurrenceEnd = occurrenceStart.add(activity.endTime->difference(*activity.dueTime));
  TimelineDropTimes times{occurrenceStart, newStart, std::nullopt};
  switch (mode) {
    case TimelineBlockDragMode::resizeLeft:
      // The left edge alone moves, so a known end is kept exactly; without one, the block's right
      // edge supplies it.
      times.newEnd = occurrenceEnd ? occurrenceEnd : std::optional(rightTime);
      break;
    case TimelineBlockDragMode::resizeRight:
      // The start is taken from the activity again, not from the pixels, so resizing the right
      // edge cannot nudge it.
      times.newStart = occurrenceStart;
      times.newEnd = rightTime;
      break;
    case TimelineBlockDragMode::move:
      // The length is carried over to the new start. An activity without an end stays without one.
      if (occurrenceEnd)
        times.newEnd = newStart.add(occurrenceEnd->difference(occurrenceStart));
      break;
  }
  return times;
}

// The two parts can differ in sign: from 23:00 to 01:00 on the next day is 1 day and -1320
// minutes. They are only meaningful together, as `shifted` adds them.
TimelineClockShift shiftBetween(const DateTime& from, const DateTime& to) {
  return {daysBetween(CalendarDate(from), CalendarDate(to)), clockMinutes(to) - clockMinutes(from)};
}

DateTime shifted(const CalendarDate& day, int minutes, const TimelineClockShift& shift) {
  const int total = minutes + shift.minutes;
  // Integer division rounds towards zero, so negative totals are rounded down by hand to keep
  // `rest` within 0 to 1439. A total of -30 gives -1 day and 1410 minutes, which is 23:30 on the
  // day before.
  const int extraDays = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
  const int rest = total - extraDays * 1440;
  const CalendarDate target = day.addDays(shift.days + extraDays);
  return DateTime::local(target.year(), target.month(), target.day(), rest / 60, rest % 60);
}

std::optional<TimelineGroupMovePlan> planGroupMove(const TimelineClockShift& shift, const QStringList& keys,
                                                   const TimelineDayMap& visibleByDay,
                                                   const CalendarDate& baseDay, const DateTime& now) {
  if (shift.isZero())
    return std::nullopt;
  struct Member {
    Activity activity;
    int offset = 0;
  };
  // Keys that do not parse, blocks no longer among the visible rows and activities without a due
  // time are passed over, so one stale key does not stop the others from moving.
  QList<Member> members;
  for (const QString& key : keys) {
    const auto parsed = TimelineBlockGeometry::parseBlockKey(key);
    if (!parsed)
      continue;
    const auto& [id, offset] = *parsed;
    // This named copy keeps the rows alive while `found` points into them; a day with no entry
    // gives empty rows.
    const TimelineDayRows rows = visibleByDay.value(offset);
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Activity& a) { return a.id == id; });
    if (found == rows.end() || !found->dueTime)
      continue;
    members.append({*found, offset});
  }
  if (members.isEmpty())
    return std::nullopt;

  TimelineGroupMovePlan plan;
  for (const Member& m : members)
    plan.memberIds.insert(m.activity.id);
  for (const Member& m : members) {
    const Activity& a = m.activity;
    const CalendarDate day = baseDay.addDays(m.offset);
    const int minutes = clockMinutes(*a.dueTime);
    const DateTime occurrenceStart =
        DateTime::local(day.year(), day.month(), day.day(), minutes / 60, minutes % 60);
    // Each member is shifted from its own clock time, so the members keep their distances on the
    // clock.
    const DateTime newStart = shifted(day, minutes, shift);
    const CalendarDate newDay(newStart);
    std::optional<DateTime> newEnd;
    if (a.endTime)
      newEnd = newStart.add(a.endTime->difference(*a.dueTime));
    if (!a.isPartOfSeries()) {
      Activity moved = a;
      moved.dueTime = newStart;
      moved.dueDate = newDay;
      moved.endTime = newEnd;
      moved.updatedAt = now;
      plan.batch.append(moved);
      // A key holds the day offset, so it must follow the block: a member at offset 2 that lands a
      // day later is selected at offset 3.
      plan.newKeys.append(TimelineBlockGeometry::blockKey(a.id, m.offset + daysBetween(day, newDay)));
    } else if (newDay == day) {
      plan.steps.append(
          {TimelineGroupMoveStep::Kind::updateOccurrence, a, day, newStart, newEnd, newDay, {}});
      plan.newKeys.append(TimelineBlockGeometry::blockKey(a.id, m.offset));
    } else {
      plan.steps.append({TimelineGroupMoveStep::Kind::moveOccurrence, a, day, newStart, newEnd, newDay, {}});
    }
    // Added for each member, one-offs included, after any step of its own. The delta is the
    // difference between the two starts, not the clock shift.
    plan.steps.append({TimelineGroupMoveStep::Kind::shiftChildren, a, day, newStart, newEnd, newDay,
                       newStart.difference(occurrenceStart)});
  }
  return plan;
}

}  // namespace quelta::TimelineDragRules

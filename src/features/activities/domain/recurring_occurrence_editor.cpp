/*
 * Works out the records to write when one occurrence of a series is re-timed or moved, or when the
 * whole series is re-timed or ended. Each planner reads the series and the exception rows in the
 * index and returns values only, so the caller does the saving. Ids come from `newId` and stamps
 * from `now`, which makes a plan repeatable for the same input. An occurrence is hidden by a
 * tombstone, a row with `isDeleted` set, and the planners that touch rows differ in whether they
 * write, keep or delete those.
 */
#include "features/activities/domain/recurring_occurrence_editor.h"

#include "core/time/wall_clock.h"
#include "features/activities/domain/activity_recurrence.h"

#include <algorithm>

namespace quelta {
namespace {

// Appends what hides the series' occurrence on `day`: every live row of that day turned into a tombstone,
// or a new tombstone when the day has no row at all.
void hideDay(QList<ActivityException>& out, const QString& seriesId, const DateTime& day,
             const ActivityExceptionIndex& index, const IdGenerator& newId, const DateTime& now) {
  // Tombstones count here too, so a day that is already hidden appends nothing and uses up no id.
  bool anyRow = false;
  for (const ActivityException& row : index.rows()) {
    if (row.seriesId != seriesId || !DateOnlyExtensions::isSameDay(row.originalDate, day))
      continue;
    anyRow = true;
    if (row.isDeleted)
      continue;
    // The copy keeps the row's id and overrides; only the deleted flag and the update stamp
    // change.
    ActivityException tombstone = row;
    tombstone.isDeleted = true;
    tombstone.updatedAt = now;
    out.append(tombstone);
  }
  if (anyRow)
    return;
  ActivityException tombstone;
  tombstone.id = newId();
  tombstone.seriesId = seriesId;
  tombstone.originalDate = day;
  tombstone.createdAt = now;
  tombstone.updatedAt = now;
  tombstone.isDeleted = true;
  out.append(tombstone);
}

}  // namespace

ActivityException planUpdateRecurringOccurrenceTime(const Activity& activity,
                                                    const ActivityExceptionIndex& index,
                                                    const DateTime& occurrenceDay,
                                                    const std::optional<DateTime>& dueTime,
                                                    const std::optional<DateTime>& endTime,
                                                    const IdGenerator& newId, const DateTime& now) {
  const CalendarDate day(occurrenceDay);
  // A time that is not given leaves the row's earlier override in place: a row with 09:00 to 10:00
  // and a new due time of 09:30 becomes 09:30 to 10:00. `isDeleted` is not touched.
  if (std::optional<ActivityException> row = index.findForActivity(activity, day)) {
    if (dueTime)
      row->overrideDueTime = dueTime;
    if (endTime)
      row->overrideEndTime = endTime;
    row->updatedAt = now;
    return *row;
  }
  // In a new row a time that is not given stays empty, so the row overrides nothing for it.
  ActivityException row;
  row.id = newId();
  row.seriesId = activity.seriesId();
  row.originalDate = day;
  row.overrideDueTime = dueTime;
  row.overrideEndTime = endTime;
  row.createdAt = now;
  row.updatedAt = now;
  return row;
}

MoveOccurrencePlan planMoveThisRecurringOccurrence(
    const Activity& activity, const ActivityExceptionIndex& index, const DateTime& targetDay,
    const std::optional<DateTime>& dueTime, const std::optional<DateTime>& endTime, const IdGenerator& newId,
    const DateTime& now, const DateTime& occurrenceDay) {
  const QString seriesId = activity.seriesId();
  MoveOccurrencePlan plan;
  hideDay(plan.exceptionsToSave, seriesId, CalendarDate(occurrenceDay), index, newId, now);
  // The series' own occurrence on the target day would otherwise stand beside the moved one.
  if (ActivityRecurrence::occursOnDay(activity, targetDay)) {
    hideDay(plan.exceptionsToSave, seriesId, targetDay, index, newId, now);
  }

  // Title, description and the other fields come from `activity` as the caller passed it; only
  // what is set below differs.
  Activity moved = activity;
  moved.id = newId();
  moved.dueDate = CalendarDate(targetDay);
  if (dueTime)
    moved.dueTime = dueTime;
  if (endTime)
    moved.endTime = endTime;
  // The copy must lose its link to the series as well as its repeat rule:
  // planApplyTimeChangesToSeries takes every activity with that `rootSeriesId` for a member and
  // would re-time the moved one too.
  moved.periodicity = ActivityPeriodicity::none;
  moved.rootSeriesId.reset();
  moved.repeatEndDate.reset();
  moved.repeatCount.reset();
  moved.createdAt = now;
  moved.updatedAt = now;
  plan.activity = moved;
  return plan;
}

ApplySeriesTimePlan planApplyTimeChangesToSeries(const Activity& activity, const QList<Activity>& activities,
                                                 const ActivityExceptionIndex& index,
                                                 const std::optional<DateTime>& dueTime,
                                                 const std::optional<DateTime>& endTime, const DateTime& now,
                                                 const DateTime& occurrenceDay) {
  const QString seriesId = activity.seriesId();
  const int fromKey = ActivityExceptionIndex::dayKeyOf(occurrenceDay);
  // `activity` may be a member of the series rather than its root, so the root is looked up by the
  // series id; `activity` itself stands in when the list does not hold it.
  const auto stored = std::find_if(activities.cbegin(), activities.cend(),
                                   [&](const Activity& candidate) { return candidate.id == seriesId; });

  ApplySeriesTimePlan plan;
  plan.root = stored != activities.cend() ? *stored : activity;
  // The two times differ when absent: no due time keeps the root's own, while no end time clears
  // the end.
  if (dueTime)
    plan.root.dueTime = dueTime;
  plan.root.endTime = endTime;
  plan.root.updatedAt = now;

  // Tombstones are passed over, since deleting one would bring the removed occurrence back. Days
  // are compared by key, so the time of day in `occurrenceDay` plays no part.
  for (const ActivityException& row : index.rows()) {
    if (row.seriesId == seriesId && !row.isDeleted &&
        ActivityExceptionIndex::dayKeyOf(row.originalDate) >= fromKey)
      plan.exceptionIdsToDelete.append(row.id);
  }
  // Members take the root's resulting times, not the arguments, so they follow the root's due time
  // even when none was given. An activity without a `rootSeriesId` is no member.
  for (const Activity& member : activities) {
    if (member.rootSeriesId != seriesId || member.id == seriesId)
      continue;
    Activity updated = member;
    updated.dueTime = plan.root.dueTime;
    updated.endTime = plan.root.endTime;
    updated.updatedAt = now;
    plan.members.append(updated);
  }
  return plan;
}

EndSeriesPlan planEndSeriesBefore(const Activity& series, const ActivityExceptionIndex& index,
                                  const DateTime& occurrenceDay, const DateTime& now) {
  const QString seriesId = series.seriesId();
  const CivilDay from = CivilDay::of(occurrenceDay);
  const CalendarDate fromDate = from.toCalendarDate();

  EndSeriesPlan plan;
  const RecurrenceRule rule(series);
  bool earlier = false;
  // Walks day by day from the rule's first day and stops at the first live occurrence. For a daily
  // series from the 1st, ended from the 3rd, with the 1st removed, the 2nd settles it. A rule
  // without a due day never enters the loop, so the plan has no root.
  for (std::optional<CivilDay> x = rule.due(); x && *x < from && !earlier; x = x->addDays(1))
    earlier = rule.occursOn(*x) && !index.isOccurrenceDeletedByKey(seriesId, x->key());
  if (!earlier)
    return plan;

  // Tombstones go too, unlike in planApplyTimeChangesToSeries: the ended series no longer reaches
  // these days, so there is nothing left to hide.
  for (const ActivityException& row : index.rows()) {
    if (row.seriesId == seriesId && ActivityExceptionIndex::dayKeyOf(row.originalDate) >= from.key())
      plan.exceptionIdsToDelete.append(row.id);
  }

  Activity ended = series;
  // The end only ever moves earlier. Ending from the 10th turns an end on the 31st into the 9th,
  // but leaves an end on the 5th alone.
  const CalendarDate lastDay = fromDate.addDays(-1);
  if (!ended.repeatEndDate || lastDay < *ended.repeatEndDate)
    ended.repeatEndDate = lastDay;
  // A count not yet used up by that day ends the series later than the date does, and would still
  // show as the series' end: the date alone ends it on the same occurrences.
  if (ended.repeatCount && rule.occursOn(from))
    ended.repeatCount.reset();
  // Must run before the last completed day is worked out again, which reads what is left in this
  // list.
  ended.completedDates.removeIf([&](const CalendarDate& done) { return !(done < fromDate); });
  // Takes the latest completed day still kept, or none. With the 8th, 9th and 12th done and the
  // series ended from the 10th, the 12th goes and the 9th becomes the last.
  if (ended.lastCompletedOn && !(*ended.lastCompletedOn < fromDate)) {
    ended.lastCompletedOn.reset();
    for (const CalendarDate& done : std::as_const(ended.completedDates)) {
      if (!ended.lastCompletedOn || *ended.lastCompletedOn < done)
        ended.lastCompletedOn = done;
    }
  }
  ended.updatedAt = now;
  plan.root = std::move(ended);
  return plan;
}

}  // namespace quelta

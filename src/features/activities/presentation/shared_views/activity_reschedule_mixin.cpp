/*
 * Turns a new start and end for an activity into events for the activities bloc.
 * changeActivityTime picks one of four paths: update a plain activity, detach an occurrence that
 * changes day, or, after the question, change one occurrence or the whole series. The plan
 * functions work out the records from the bloc's current state, and the methods here send them.
 * Except when an occurrence is detached, the activity's children are then shifted by the same
 * offset.
 */
#include "features/activities/presentation/shared_views/activity_reschedule_mixin.h"

#include "core/time/calendar_date.h"
#include "features/activities/domain/recurring_occurrence_editor.h"
#include "features/activities/state/activities_bloc.h"

namespace quelta {

namespace {

// Held by value, so a plan keeps working on the same lists even if the bloc's state changes
// meanwhile; QList shares its data, so taking the activities is cheap.
struct Current {
  QList<Activity> activities;
  ActivityExceptionIndex exceptions;
};

// What the holder has now; nothing while it is not loaded.
Current currentOf(const ActivitiesBloc& bloc) {
  if (const auto* loaded = std::get_if<ActivitiesLoaded>(&bloc.state()))
    return {loaded->activities, loaded->exceptions};
  return {};
}

// Compares local dates, so 23:50 and 00:10 are different days though only 20 minutes apart.
bool sameCalendarDay(const DateTime& a, const DateTime& b) {
  const DateFields x = a.toLocal().fields();
  const DateFields y = b.toLocal().fields();
  return x.year == y.year && x.month == y.month && x.day == y.day;
}

}  // namespace

ActivityRescheduleMixin::ActivityRescheduleMixin(ActivitiesBloc& bloc, Host host,
                                                 std::shared_ptr<const Clock> clock, IdGenerator newId)
    : bloc_(bloc), host_(std::move(host)), clock_(std::move(clock)), newId_(std::move(newId)) {}

// The activity's own due date may be that of another occurrence, so only its hour and minute are
// used, placed on the shown day. Due at 09:00, shown on the 12th and moved to 10:30 on the 12th
// gives 90 minutes; moved to 09:00 on the 13th it gives 24 hours.
Microseconds ActivityRescheduleMixin::deltaFor(const Activity& activity, const DateTime& newStart,
                                               const DateTime& day) {
  if (!activity.dueTime)
    return Microseconds(0);
  const DateFields shown = day.toLocal().fields();
  const DateFields due = activity.dueTime->toLocal().fields();
  const DateTime start = DateTime::local(shown.year, shown.month, shown.day, due.hour, due.minute);
  return newStart.difference(start);
}

// The parameters are taken by value because the coroutine can suspend at the question, and
// references to the caller's objects might not outlive that.
QCoro::Task<> ActivityRescheduleMixin::changeActivityTime(Activity activity, DateTime newStart,
                                                          std::optional<DateTime> newEnd, DateTime day) {
  // This weak pointer lives in the coroutine frame, so it can still be tested after the mixin is
  // destroyed. After the wait it must be tested before shown(), which reads a member.
  const std::weak_ptr<const int> alive = alive_;
  const DateTime newDay = CalendarDate(newStart.toLocal());
  // Worked out before anything is sent, from the times the activity had before the change.
  const Microseconds delta = deltaFor(activity, newStart, day);

  if (!activity.isPartOfSeries()) {
    Activity updated = activity;
    updated.dueTime = newStart;
    updated.dueDate = CalendarDate(newStart.toLocal());
    // Callers give no end only for activities that have none.
    if (newEnd)
      updated.endTime = newEnd;
    updated.updatedAt = clock_->now();
    if (!shown())
      co_return;
    bloc_.add(UpdateActivityEvent{updated, std::nullopt});
    shiftActivityChildren(activity.id, delta);
    rescheduled();
    co_return;
  }

  // Another day needs no question: the occurrence is detached. This path leaves the children where
  // they are, and moveThisRecurringOccurrence calls rescheduled() itself, so it must not be called
  // here again.
  if (!sameCalendarDay(newStart, day)) {
    moveThisRecurringOccurrence(activity, day, newStart, newEnd, newDay);
    co_return;
  }

  // Without a dialog there is no answer to act on, so the change is dropped, just as when the
  // question is closed without a choice.
  if (!shown() || !host_.showRecurringTimeDialog)
    co_return;
  auto asking = host_.showRecurringTimeDialog();
  const std::optional<ActivitySeriesEditChoice> choice = co_await asking;
  // The mixin may have gone with its view while the question was open.
  if (alive.expired() || !shown() || !choice)
    co_return;

  if (*choice == ActivitySeriesEditChoice::thisOnly) {
    updateRecurringOccurrenceTime(activity, day, newStart, newEnd);
    if (!shown())
      co_return;
    shiftActivityChildren(activity.id, delta);
    rescheduled();
    co_return;
  }

  // The answer covers the series, so this day's own exception row is removed rather than left to
  // override the new times.
  if (const auto row = currentOf(bloc_).exceptions.findForSeries(activity.seriesId(), day))
    bloc_.add(DeleteActivityExceptionEvent{row->id});
  applyTimeChangesToSeries(activity, newStart, newEnd, day);
  if (!shown())
    co_return;
  shiftActivityChildren(activity.id, delta);
  rescheduled();
}

void ActivityRescheduleMixin::updateRecurringOccurrenceTime(const Activity& activity, const DateTime& day,
                                                            const DateTime& newStart,
                                                            const std::optional<DateTime>& newEnd) {
  const Current current = currentOf(bloc_);
  // An occurrence's change is stored as an exception row; the activity record itself is not
  // updated. The caller shifts the children and calls rescheduled().
  ActivityException row = planUpdateRecurringOccurrenceTime(activity, current.exceptions, day, newStart,
                                                            newEnd, newId_, clock_->now());
  if (shown())
    bloc_.add(SaveActivityExceptionEvent{std::move(row)});
}

void ActivityRescheduleMixin::moveThisRecurringOccurrence(const Activity& activity, const DateTime& oldDay,
                                                          const DateTime& newStart,
                                                          const std::optional<DateTime>& newEnd,
                                                          const DateTime& targetDay) {
  if (!shown())
    return;
  const Current current = currentOf(bloc_);
  // newStart and targetDay say where the detached copy goes, while oldDay names the day the
  // occurrence leaves.
  MoveOccurrencePlan plan = planMoveThisRecurringOccurrence(activity, current.exceptions, targetDay, newStart,
                                                            newEnd, newId_, clock_->now(), oldDay);
  for (ActivityException& row : plan.exceptionsToSave)
    bloc_.add(SaveActivityExceptionEvent{std::move(row)});
  bloc_.add(AddActivityEvent{std::move(plan.activity)});
  rescheduled();
}

void ActivityRescheduleMixin::applyTimeChangesToSeries(const Activity& activity, const DateTime& newStart,
                                                       const std::optional<DateTime>& newEnd,
                                                       const DateTime& day) {
  const Current current = currentOf(bloc_);
  // The plan is complete before the first event goes out, so the deletions below cannot change
  // what it was based on. While the bloc is not loaded, it is made from empty lists.
  ApplySeriesTimePlan plan = planApplyTimeChangesToSeries(activity, current.activities, current.exceptions,
                                                          newStart, newEnd, clock_->now(), day);
  for (const QString& id : std::as_const(plan.exceptionIdsToDelete))
    bloc_.add(DeleteActivityExceptionEvent{id});
  bloc_.add(UpdateActivityEvent{std::move(plan.root), std::nullopt});
  // The root goes out as a single update and the other members as one batch, which is skipped when
  // there are none.
  if (!plan.members.isEmpty())
    bloc_.add(BatchUpdateActivitiesEvent{std::move(plan.members)});
}

// Moves the direct children of parentId by delta, keeping each child's length because start and
// end shift alike. Nothing is sent for a zero delta, an unloaded bloc or when no child qualifies.
void ActivityRescheduleMixin::shiftActivityChildren(const QString& parentId, Microseconds delta,
                                                    const QSet<QString>& excludeIds) {
  if (delta.count() == 0)
    return;
  const auto* loaded = std::get_if<ActivitiesLoaded>(&bloc_.state());
  if (!loaded)
    return;
  // loaded points into the bloc's state, so the changed copies are collected first and sent once
  // the loop is done with that list.
  QList<Activity> moved;
  std::optional<DateTime> now;
  for (const Activity& child : loaded->activities) {
    // Children that belong to a series are left alone, and a child without a due time has nothing
    // to shift.
    if (child.parentActivityId != parentId || excludeIds.contains(child.id) || child.isPartOfSeries() ||
        !child.dueTime)
      continue;
    // The clock is read once, at the first child that moves, so the whole batch carries the same
    // updatedAt.
    if (!now)
      now = clock_->now();
    Activity copy = child;
    copy.dueTime = child.dueTime->add(delta);
    // The date is derived again because a shift can cross midnight: 23:00 plus 90 minutes is 00:30
    // on the next day.
    copy.dueDate = CalendarDate(copy.dueTime->toLocal());
    if (child.endTime)
      copy.endTime = child.endTime->add(delta);
    copy.updatedAt = now;
    moved << std::move(copy);
  }
  if (!moved.isEmpty())
    bloc_.add(BatchUpdateActivitiesEvent{std::move(moved)});
}

}  // namespace quelta

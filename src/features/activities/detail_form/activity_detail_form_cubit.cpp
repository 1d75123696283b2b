/*
 * Holds the editable state of the activity form and turns saving and deleting into events on
 * ActivitiesBloc. The constructor works out the opening state, texts and occurrence day once and
 * keeps them, since later steps compare the form with how it opened. Setters go through update(),
 * which emits a changed copy of the state. trySaveActivity validates first and then takes one
 * path: a new activity, a completion, a series or a single activity; autoSave runs it only for a
 * titled, edited form. Where a prompt is awaited, the form and the account may be gone afterwards,
 * so the guards are checked before anything is written.
 */
#include "features/activities/detail_form/activity_detail_form_cubit.h"

#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/recurring_occurrence_editor.h"
#include "features/activities/state/activities_bloc.h"
#include "features/activities/usecases/activity_use_cases.h"

#include <algorithm>

namespace quelta {

namespace {

using Changes = ActivityDetailFormState::Changes;
template <typename T>
using Clearable = ActivityDetailFormState::Clearable<T>;

// Marks a field as present in a set of changes even when its value is none. Building the outer
// wrapper in place keeps "set to none" apart from "not mentioned", which leaves the field as it
// is.
template <typename T>
Clearable<T> given(std::optional<T> value) {
  return Clearable<T>(std::in_place, std::move(value));
}

// The time an occurrence really has: the exception's override when it has one, else the activity's
// own. An exception without that override falls back too, so it cannot express a removed time.
std::optional<DateTime> effectiveOr(const std::optional<ActivityException>& x,
                                    std::optional<DateTime> ActivityException::*field,
                                    const std::optional<DateTime>& own) {
  return x && (*x).*field ? (*x).*field : own;
}

}  // namespace

namespace {

// What the constructor needs to open the form, gathered so that it is worked out from one reading
// of the activities and the clock.
struct Opening {
  DateTime occurrenceDate;
  ActivityDetailFormState state;
  ActivityDetailFormInitialState::Texts texts;
  // Whole days from the due day to the end day; 0 when both fall on one day or either is missing.
  int endDayOffset = 0;
};

Opening openingOf(const ActivitiesState& activities, const ActivityDetailFormCubit::Inputs& inputs,
                  const DateTime& now) {
  namespace Initial = ActivityDetailFormInitialState;
  // A new activity has no stored occurrence, so the current moment stands in for its day and the
  // end has no offset.
  if (!inputs.activity)
    return {now, Initial::createMode(inputs.initialType, inputs.initialDueDate, inputs.seed),
            Initial::createTexts(inputs.seed), 0};
  const Activity& a = *inputs.activity;
  const CalendarDate day = Initial::resolveOccurrenceDate(a, inputs.initialDueDate, now);
  Opening opening{day, Initial::editMode(activities, a, day), Initial::editTexts(activities, a, day), 0};
  // The exception is looked up by the resolved day, so the offset follows the times of this
  // occurrence and not those of the series.
  const std::optional<ActivityException> x = Initial::exceptionsOf(activities).findForActivity(a, day);
  const std::optional<DateTime> due = effectiveOr(x, &ActivityException::overrideDueTime, a.dueTime);
  const std::optional<DateTime> end = effectiveOr(x, &ActivityException::overrideEndTime, a.endTime);
  if (due && end)
    opening.endDayOffset = std::max(0, daysBetween(CalendarDate(*due), CalendarDate(*end)));
  return opening;
}

}  // namespace

ActivityDetailFormCubit::ActivityDetailFormCubit(ActivitiesBloc& activities, Inputs inputs,
                                                 std::shared_ptr<const Clock> clock, IdGenerator newId)
    : Cubit(ActivityDetailFormState{}),
      activities_(activities),
      inputs_(std::move(inputs)),
      clock_(std::move(clock)),
      newId_(std::move(newId)) {
  // This reads the members set in the initialiser list above, so it has to stay in the body.
  Opening opening = openingOf(activities_.state(), inputs_, clock_->now());
  occurrenceDate_ = opening.occurrenceDate;
  // Copied and not moved, because the same state is emitted below. This copy is what autoSave and
  // the series-level edits compare against.
  initialState_ = opening.state;
  initialTexts_ = std::move(opening.texts);
  endDayOffset_ = opening.endDayOffset;
  // Nobody listens yet: this sets the first state without announcing it.
  emit(std::move(opening.state));
}

// The one way the setters below change the state. Fields left out of the changes keep their value.
void ActivityDetailFormCubit::update(const Changes& changes) {
  emit(state().copyWith(changes));
}

void ActivityDetailFormCubit::selectType(ActivityType type) {
  update({.selectedType = type});
}
void ActivityDetailFormCubit::selectStatus(ActivityStatus status) {
  update({.selectedStatus = status});
}
void ActivityDetailFormCubit::selectPriority(ActivityPriority priority) {
  update({.selectedPriority = priority});
}
void ActivityDetailFormCubit::selectIcon(std::optional<IconData> icon) {
  update({.selectedIcon = given(std::move(icon))});
}
void ActivityDetailFormCubit::selectColor(std::optional<qint64> colorValue) {
  update({.selectedColorValue = given(colorValue)});
}
void ActivityDetailFormCubit::setNotificationMinutes(std::optional<qint64> minutes) {
  update({.notificationMinutesBefore = given(minutes)});
}
void ActivityDetailFormCubit::setShowOnTimeline(bool value) {
  update({.showOnTimeline = value});
}
void ActivityDetailFormCubit::setShowInList(bool value) {
  update({.showInList = value});
}
void ActivityDetailFormCubit::setShowInCategories(bool value) {
  update({.showInCategories = value});
}
void ActivityDetailFormCubit::selectDueDate(std::optional<CalendarDate> date) {
  update({.selectedDueDate = given(std::move(date))});
}
void ActivityDetailFormCubit::selectEndDate(std::optional<CalendarDate> date) {
  update({.selectedEndDate = given(std::move(date))});
}
void ActivityDetailFormCubit::selectDueTime(std::optional<TimeOfDay> time) {
  update({.selectedDueTime = given(time)});
}
void ActivityDetailFormCubit::selectEndTime(std::optional<TimeOfDay> time) {
  update({.selectedEndTime = given(time)});
}
// The four fields go in one update, so listeners never see a date without its time halfway through
// the clearing.
void ActivityDetailFormCubit::clearDateTime() {
  update({.selectedDueDate = given<CalendarDate>(std::nullopt),
          .selectedEndDate = given<CalendarDate>(std::nullopt),
          .selectedDueTime = given<TimeOfDay>(std::nullopt),
          .selectedEndTime = given<TimeOfDay>(std::nullopt)});
}

// Choosing none resets the recurrence fields, so a later choice starts clean; the due date and the
// custom unit stay.
void ActivityDetailFormCubit::selectPeriodicity(ActivityPeriodicity periodicity) {
  if (periodicity == ActivityPeriodicity::none) {
    update({.selectedPeriodicity = periodicity,
            .repeatDays = QList<qint64>(),
            .repeatInterval = 1,
            .repeatEndDate = given<CalendarDate>(std::nullopt),
            .repeatCount = given<qint64>(std::nullopt),
            .monthlyPattern = given<MonthlyPattern>(std::nullopt),
            .weekOfMonth = given<qint64>(std::nullopt),
            .endMode = ActivityDetailEndMode::never});
    return;
  }
  // Weeks is the fallback for the periodicities that are neither daily nor monthly.
  ActivityDetailCustomUnit unit = ActivityDetailCustomUnit::weeks;
  if (periodicity == ActivityPeriodicity::daily)
    unit = ActivityDetailCustomUnit::days;
  else if (periodicity == ActivityPeriodicity::monthly)
    unit = ActivityDetailCustomUnit::months;
  // A recurrence needs a first day, so a form without a due date gets today.
  const CalendarDate start = state().selectedDueDate.value_or(CalendarDate(clock_->now()));
  // The picked days are dropped, as their numbers belong to the former periodicity, while interval
  // and end settings carry over.
  update({.selectedPeriodicity = periodicity,
          .repeatDays = QList<qint64>(),
          .customUnit = unit,
          .selectedDueDate = given(std::optional(start))});
}

void ActivityDetailFormCubit::setRepeatInterval(qint64 interval) {
  update({.repeatInterval = interval});
}
// The picked days go with the old unit: a 3 chosen among weekdays must not come back as the third
// of the month.
void ActivityDetailFormCubit::setCustomUnit(ActivityDetailCustomUnit unit) {
  update({.repeatDays = QList<qint64>(), .customUnit = unit});
}

// Keeps the list sorted and free of repeats, so the order of tapping leaves no trace: toggling 3
// in [1, 5] gives [1, 3, 5], and toggling it again gives [1, 5].
void ActivityDetailFormCubit::toggleRepeatDay(qint64 day) {
  QList<qint64> days = state().repeatDays;
  if (days.contains(day)) {
    days.removeAll(day);
  } else {
    days.append(day);
    std::sort(days.begin(), days.end());
  }
  update({.repeatDays = std::move(days)});
}

// Only the day-of-month pattern keeps the picked days; the others start with an empty list.
void ActivityDetailFormCubit::setMonthlyPattern(MonthlyPattern pattern) {
  const bool byWeek = pattern == MonthlyPattern::weekOfMonth;
  update({.repeatDays = pattern == MonthlyPattern::dayOfMonth ? state().repeatDays : QList<qint64>(),
          .monthlyPattern = given(std::optional(pattern)),
          .weekOfMonth = given(byWeek ? std::optional(state().weekOfMonth.value_or(1)) : std::nullopt)});
}

void ActivityDetailFormCubit::setWeekOfMonth(std::optional<qint64> week) {
  update({.weekOfMonth = given(week)});
}

// End date and count exclude each other: each mode clears the value that belongs to the other, and
// never clears both.
void ActivityDetailFormCubit::setEndMode(ActivityDetailEndMode mode) {
  switch (mode) {
    case ActivityDetailEndMode::never:
      update({.repeatEndDate = given<CalendarDate>(std::nullopt),
              .repeatCount = given<qint64>(std::nullopt),
              .endMode = mode});
      return;
    // No date is filled in here, so the mode can be byDate while the end date is still none.
    case ActivityDetailEndMode::byDate:
      update({.repeatCount = given<qint64>(std::nullopt), .endMode = mode});
      return;
    case ActivityDetailEndMode::afterCount:
      update({.repeatEndDate = given<CalendarDate>(std::nullopt),
              .repeatCount = given(std::optional(state().repeatCount.value_or(10))),
              .endMode = mode});
      return;
  }
}

// Changes the date alone and leaves the end mode, which setEndMode governs.
void ActivityDetailFormCubit::setRepeatEndDate(std::optional<CalendarDate> date) {
  update({.repeatEndDate = given(std::move(date))});
}
void ActivityDetailFormCubit::clearRepeatEndDate() {
  update({.repeatEndDate = given<CalendarDate>(std::nullopt)});
}
void ActivityDetailFormCubit::setRepeatCount(std::optional<qint64> count) {
  update({.repeatCount = given(count)});
}
void ActivityDetailFormCubit::setSelectedTagIds(QStringList ids) {
  update({.selectedTagIds = std::move(ids)});
}
void ActivityDetailFormCubit::removeTag(const QString& id) {
  // Works on a copy, as the emitted state is not edited in place. An id that is not in the list
  // leaves the list as it was.
  QStringList ids = state().selectedTagIds;
  ids.removeAll(id);
  update({.selectedTagIds = std::move(ids)});
}
void ActivityDetailFormCubit::setSelectedKnowledgeItemIds(QStringList ids) {
  update({.selectedKnowledgeItemIds = std::move(ids)});
}
void ActivityDetailFormCubit::removeKnowledgeItem(const QString& id) {
  QStringList ids = state().selectedKnowledgeItemIds;
  ids.removeAll(id);
  update({.selectedKnowledgeItemIds = std::move(ids)});
}
void ActivityDetailFormCubit::setParentActivity(std::optional<QString> id) {
  update({.parentActivityId = given(std::move(id))});
}
void ActivityDetailFormCubit::addRelatedActivity(const QString& id) {
  update({.relatedActivityIds = state().relatedActivityIds + QStringList{id}});
}
void ActivityDetailFormCubit::removeRelatedActivity(const QString& id) {
  QStringList ids = state().relatedActivityIds;
  ids.removeAll(id);
  update({.relatedActivityIds = std::move(ids)});
}

// Joins the typed times of day with a date. Without a due date they are anchored to today.
ActivityDetailFormCubit::ResolvedTimes ActivityDetailFormCubit::resolvedTimes() const {
  const ActivityDetailFormState& s = state();
  const CalendarDate base = s.selectedDueDate.value_or(CalendarDate(clock_->now()));
  ResolvedTimes times;
  if (s.selectedDueTime)
    times.dueTime = TimeAnchor::anchorToDate(base, *s.selectedDueTime);
  if (s.selectedEndTime) {
    // The form edits the end as a time of day, so an end after midnight is remembered as a day
    // offset. Opened as 5 March 22:00 to 6 March 01:00, an untouched 01:00 stays on 6 March;
    // changed to 23:00 it falls on 5 March. The offset counts from the due date, so it moves along
    // when that date changes.
    const int offset = s.selectedEndTime == initialState_.selectedEndTime ? endDayOffset_ : 0;
    times.endTime = TimeAnchor::anchorToDate(base.addDays(offset), *s.selectedEndTime);
  }
  return times;
}

// Shows an end day that nobody picked when a one-off activity runs past midnight. A picked end
// date, a missing due date or a recurrence returns the field as it stands.
std::optional<CalendarDate> ActivityDetailFormCubit::shownEndDate() const {
  const ActivityDetailFormState& s = state();
  if (s.selectedEndDate || !s.selectedDueDate || s.selectedPeriodicity != ActivityPeriodicity::none)
    return s.selectedEndDate;
  const std::optional<DateTime> end = resolvedTimes().endTime;
  // With a due date of 5 March, an end at 23:00 that day shows nothing, while one at 01:00 on 6
  // March shows 6 March.
  if (!end || CalendarDate(*end) <= *s.selectedDueDate)
    return std::nullopt;
  return CalendarDate(*end);
}

// A snapshot of the form as an Activity; nothing is sent. A form for a new activity gives it an
// empty id, as newId_ is called for the activity only on saving.
Activity ActivityDetailFormCubit::buildCurrentActivity(const QString& title,
                                                       const QString& description) const {
  const ResolvedTimes times = resolvedTimes();
  return ActivityFormMapper::buildNewActivity(state(), description.trimmed(), times.dueTime, times.endTime,
                                              inputs_.activity ? inputs_.activity->id : QString(),
                                              title.trimmed(), *clock_);
}

const ActivitiesState& ActivityDetailFormCubit::activitiesState() const {
  return activities_.state();
}

// The record as stored now, found by id, since the activity given to the form may carry older
// values. While the list is not loaded, or when the id is not in it, the given activity is used.
Activity ActivityDetailFormCubit::rawTemplate(const Activity& activity) const {
  if (const auto* loaded = std::get_if<ActivitiesLoaded>(&activitiesState())) {
    for (const Activity& stored : loaded->activities) {
      if (stored.id == activity.id)
        return stored;
    }
  }
  return activity;
}

// Callers run this after their own write of the activity, so a new activity is added before its
// links are synced.
void ActivityDetailFormCubit::sendLinks(const QString& id) {
  activities_.add(SyncBidirectionalLinksEvent{id, state().relatedActivityIds});
}

void ActivityDetailFormCubit::saveException(ActivityException exception) {
  activities_.add(SaveActivityExceptionEvent{std::move(exception)});
}

// Used when neither the fields nor the status of the occurrence changed. The empty texts and
// missing times go with the `true` flag, which marks the build as series-level.
void ActivityDetailFormCubit::sendSeriesLevelUpdate(const Activity& activity) {
  Activity updated = ActivityFormMapper::buildUpdatedActivity(state(), rawTemplate(activity), {},
                                                              std::nullopt, std::nullopt, true, {}, *clock_);
  // A status belongs to one occurrence and is kept in its exception, so the series itself goes
  // back to notStarted.
  if (updated.isRecurring())
    updated.status = ActivityStatus::notStarted;
  // Read before the activity is moved into the event.
  const QString id = updated.id;
  activities_.add(UpdateActivityEvent{std::move(updated), std::nullopt});
  sendLinks(id);
}

void ActivityDetailFormCubit::sendSeriesLevelChangesOf(const Activity& activity) {
  // An occurrence's own changes leave the series alone; recurrence, dates, links and flags edited in the
  // same form belong to the series. Only those edits go, onto the series as stored now: what a sync or
  // another view changed there while the form was open must not be taken back.
  std::optional<Activity> updated =
      ActivityFormMapper::seriesLevelEdits(initialState_, state(), rawTemplate(activity), *clock_);
  // No series-level edit means no event at all, not even for the links.
  if (!updated)
    return;
  const QString id = updated->id;
  // The links come from the merged result and not from the form as in sendLinks, and are copied
  // before the move below.
  QStringList related = updated->relatedActivityIds;
  activities_.add(UpdateActivityEvent{std::move(*updated), std::nullopt});
  activities_.add(SyncBidirectionalLinksEvent{id, std::move(related)});
}

void ActivityDetailFormCubit::applyChangesToSeriesAndFutureInstances(const Activity& activity,
                                                                     const QString& description,
                                                                     const ResolvedTimes& times,
                                                                     const QString& title,
                                                                     const CalendarDate& day) {
  // The root is searched by series id, which need not be the id of the activity the form was
  // opened with; without a stored match that activity serves as the root.
  const QString seriesId = activity.seriesId();
  Activity root = activity;
  if (const auto* loaded = std::get_if<ActivitiesLoaded>(&activitiesState())) {
    for (const Activity& stored : loaded->activities) {
      if (stored.id == seriesId) {
        root = stored;
        break;
      }
    }
  }
  Activity updated = ActivityFormMapper::buildUpdatedActivity(state(), root, description, times.dueTime,
                                                              times.endTime, false, title, *clock_);
  if (updated.isRecurring())
    updated.status = ActivityStatus::notStarted;
  // Per-occurrence changes from this day on go; those of earlier days are edits the choice left out and
  // stay. Removed and moved occurrences stay hidden, so their tombstones stay.
  const int fromKey = ActivityExceptionIndex::dayKeyOf(day);
  // The ids are collected before any event goes out, so the loop does not walk rows that an event
  // may change.
  QStringList live;
  for (const ActivityException& row :
       ActivityDetailFormInitialState::exceptionsOf(activitiesState()).rows()) {
    // For a save on 10 March, a live row of 9 March stays, while those of 10 and 12 March are
    // removed.
    if (row.seriesId == seriesId && !row.isDeleted &&
        ActivityExceptionIndex::dayKeyOf(row.originalDate) >= fromKey)
      live.append(row.id);
  }
  for (const QString& id : live)
    activities_.add(DeleteActivityExceptionEvent{id});
  activities_.add(UpdateActivityEvent{std::move(updated), std::nullopt});
}

// Writes nothing unless validation passes. The result tells the caller whether to close the form,
// show a problem or stay after a cancelled prompt.
QCoro::Task<ActivityDetailSaveResult> ActivityDetailFormCubit::trySaveActivity(SeriesEditPrompt prompt,
                                                                               QString title,
                                                                               QString description) {
  title = title.trimmed();
  description = description.trimmed();
  const ResolvedTimes times = resolvedTimes();

  // Carries just the periodicity, due date and repeat days into the check; the rest of the probe
  // keeps its defaults.
  Activity probe;
  probe.periodicity = state().selectedPeriodicity;
  probe.dueDate = state().selectedDueDate;
  probe.repeatDays = state().repeatDays;
  if (std::optional<QString> problem = ActivityValidators::validatePeriodic(probe))
    co_return SaveValidationFailed{*problem};

  if (!inputs_.activity) {
    Activity created = ActivityFormMapper::buildNewActivity(state(), description, times.dueTime,
                                                            times.endTime, newId_(), title, *clock_);
    // The id is kept before the move, because the links need it after the activity has gone into
    // the event.
    const QString id = created.id;
    activities_.add(AddActivityEvent{std::move(created)});
    sendLinks(id);
    co_return SaveSucceeded{};
  }

  // A copy in the coroutine's own frame, so it stays valid across the prompt below.
  const Activity a = *inputs_.activity;
  const CalendarDate day(occurrenceDate_);
  const ActivityStatus formStatus = state().selectedStatus;
  // Completing a day, or reopening one that was completed, goes through the bloc's completion
  // writes. With the day done and the form set to notStarted, the first argument is false and the
  // completion is taken back. This path ends here, before the series prompt.
  if (a.isRecurring() &&
      (formStatus == ActivityStatus::completed || ActivityCompletion::isCompletedOnDay(a, day))) {
    activities_.applyCompletionWrites(
        activities_.completionWritesFor(formStatus == ActivityStatus::completed, day, a));
    sendLinks(a.id);
    co_return SaveSucceeded{};
  }

  if (a.isPartOfSeries()) {
    const std::optional<ActivityException> x =
        ActivityDetailFormInitialState::exceptionsOf(activitiesState()).findForActivity(a, day);
    // Compares the form with the occurrence including its exception, so a change made to this day
    // earlier does not count as a new one.
    const ActivitySeriesChanges changes = ActivityFormMapper::detectSeriesChanges(
        state(), a, description, times.dueTime, times.endTime, x, title);
    if (changes.anyFieldChanged) {
      // Both guards are taken before the prompt is opened, so that they cover the whole wait.
      const LifetimeGuard alive = guard();
      const LifetimeGuard account = activities_.lifetimeGuard();
      auto asking = prompt();
      const std::optional<ActivitySeriesEditChoice> choice = co_await asking;
      // The form or the account went while the choice was asked: whatever was chosen, nothing is written
      // any more.
      if (!alive || !account || !choice)
        co_return SaveCancelled{};
      // The occurrence's changes go into its exception, and edits that belong to the series follow
      // separately.
      if (*choice == ActivitySeriesEditChoice::thisOnly) {
        saveException(ActivityFormMapper::buildSeriesException(state(), changes, day, description,
                                                               times.dueTime, times.endTime, x, a.seriesId(),
                                                               title, *clock_, newId_));
        sendSeriesLevelChangesOf(a);
        co_return SaveSucceeded{};
      }
      applyChangesToSeriesAndFutureInstances(a, description, times, title, day);
      // No existing exception is passed, because the call above has just sent the deletion of this
      // day's live one; building on it would bring the old overrides back.
      if (changes.statusChanged)
        saveException(occurrenceStatusException(a, day, std::nullopt, formStatus, clock_->now(), newId_));
      co_return SaveSucceeded{};
    }
    // A change of status alone needs no prompt, as it concerns this day. The existing exception is
    // passed on here, so its other overrides can be kept.
    if (changes.statusChanged) {
      saveException(occurrenceStatusException(a, day, x, formStatus, clock_->now(), newId_));
      sendSeriesLevelChangesOf(a);
      co_return SaveSucceeded{};
    }
    sendSeriesLevelUpdate(a);
    co_return SaveSucceeded{};
  }

  // A plain activity outside any series is rewritten as a whole, followed by its links.
  Activity updated = ActivityFormMapper::buildUpdatedActivity(state(), a, description, times.dueTime,
                                                              times.endTime, false, title, *clock_);
  const QString id = updated.id;
  activities_.add(UpdateActivityEvent{std::move(updated), std::nullopt});
  sendLinks(id);
  co_return SaveSucceeded{};
}

QCoro::Task<void> ActivityDetailFormCubit::autoSave(SeriesEditPrompt prompt, QString title,
                                                    QString description) {
  // A title of blanks counts as empty, so a form left without a title is dropped silently.
  if (title.trimmed().isEmpty())
    co_return;
  // Leaving an unedited form writes nothing: a save would still rewrite the record.
  if (state() == initialState_ && title.trimmed() == initialTexts_.title.trimmed() &&
      description.trimmed() == initialTexts_.description.trimmed())
    co_return;
  // The result is not passed on, so a failed validation or a cancelled prompt goes unreported; a
  // caller that must show it uses trySaveActivity.
  auto saving = trySaveActivity(std::move(prompt), std::move(title), std::move(description));
  co_await saving;
}

// Returns true once the events for the deletion are sent, and false for a form of a new activity,
// a dismissed prompt or a form or account that has gone.
QCoro::Task<bool> ActivityDetailFormCubit::tryDeleteActivity(RecurringDeleteChoice recurringChoice,
                                                             DeleteConfirmation confirmation) {
  if (!inputs_.activity)
    co_return false;
  const LifetimeGuard alive = guard();
  const LifetimeGuard account = activities_.lifetimeGuard();
  const Activity a = *inputs_.activity;
  if (!a.isRecurring()) {
    auto asking = confirmation();
    const std::optional<bool> confirmed = co_await asking;
    // Comparing with true covers both the refusal and the prompt closed without an answer.
    if (!alive || !account || confirmed != true)
      co_return false;
    activities_.add(DeleteActivityEvent{a.id});
    co_return true;
  }
  auto asking = recurringChoice();
  const std::optional<ActivityRecurringDeleteChoice> choice = co_await asking;
  if (!alive || !account || !choice)
    co_return false;
  if (*choice == ActivityRecurringDeleteChoice::thisAndFuture) {
    // The days before this occurrence were not chosen: the series ends before it and keeps them.
    EndSeriesPlan plan =
        planEndSeriesBefore(rawTemplate(a), ActivityDetailFormInitialState::exceptionsOf(activitiesState()),
                            occurrenceDate_, clock_->now());
    // A plan without a root leaves nothing of the series to keep, so the activity is deleted
    // outright.
    if (!plan.root) {
      activities_.add(DeleteActivityEvent{a.id});
      co_return true;
    }
    activities_.add(UpdateActivityEvent{std::move(*plan.root), std::nullopt});
    for (const QString& id : std::as_const(plan.exceptionIdsToDelete))
      activities_.add(DeleteActivityExceptionEvent{id});
    co_return true;
  }
  // Removing one occurrence leaves the series record alone and saves a tombstone for the day. In a
  // weekly series, removing 12 March writes a row with that original date and isDeleted set, and
  // 19 March still appears.
  const DateTime now = clock_->now();
  ActivityException removed;
  removed.id = newId_();
  removed.seriesId = a.seriesId();
  removed.originalDate = CalendarDate(occurrenceDate_);
  removed.createdAt = now;
  removed.updatedAt = now;
  removed.isDeleted = true;
  saveException(std::move(removed));
  co_return true;
}

}  // namespace quelta

/*
 * Turns the form's state into the records to store: a new activity, an updated one, an exception
 * for a single occurrence, or the edits that belong to the whole series. For an occurrence,
 * detectSeriesChanges compares the form with the values in force, and its flags then tell
 * buildSeriesException which overrides to write. Recurrence, dates, display flags and links have
 * no override there, so seriesLevelEdits picks them up by comparing the form as opened with the
 * form now. Nothing is saved here: the functions return values, and the clock and the id generator
 * come from the caller.
 */
#include "features/activities/detail_form/activity_form_mapper.h"

namespace quelta::ActivityFormMapper {

namespace {

// The stored recurrence has no unit for a custom interval: the domain's custom rule counts weeks on the
// chosen weekdays. A custom interval in days is stored as a daily rule and one in months as a monthly rule
// on the start's day of month, since those rules count the same intervals.
void setRecurrence(Activity& activity, const ActivityDetailFormState& state) {
  // Everything is copied as it stands first, so the interval, end date and count survive the
  // rewrite below. Custom, every 3 days, until a date becomes daily with interval 3 and that same
  // end date.
  activity.periodicity = state.selectedPeriodicity;
  activity.repeatDays = state.repeatDays;
  activity.repeatInterval = state.repeatInterval;
  activity.repeatEndDate = state.repeatEndDate;
  activity.repeatCount = state.repeatCount;
  activity.monthlyPattern = state.monthlyPattern;
  activity.weekOfMonth = state.weekOfMonth;
  // The unit matters just for the custom rule; a weekly or monthly choice ignores whatever unit
  // the state still holds.
  if (state.selectedPeriodicity != ActivityPeriodicity::custom ||
      state.customUnit == ActivityDetailCustomUnit::weeks)
    return;
  // Weekdays and a week of the month picked earlier would otherwise be stored beside a rule that
  // was not chosen with them.
  activity.repeatDays.clear();
  activity.weekOfMonth.reset();
  if (state.customUnit == ActivityDetailCustomUnit::days) {
    activity.periodicity = ActivityPeriodicity::daily;
    activity.monthlyPattern.reset();
  } else {
    activity.periodicity = ActivityPeriodicity::monthly;
    activity.monthlyPattern = MonthlyPattern::dayOfMonth;
  }
}

// Writes the fields that apply to a whole series, for new, updated and compared records alike.
// Title, times, icon and the like are left to the callers, because a series-level update must keep
// the record's own.
void setSeriesLevel(Activity& activity, const ActivityDetailFormState& state) {
  setRecurrence(activity, state);
  activity.status = state.selectedStatus;
  activity.dueDate = state.selectedDueDate;
  activity.endDate = state.selectedEndDate;
  activity.showOnTimeline = state.showOnTimeline;
  activity.showInList = state.showInList;
  activity.showInCategories = state.showInCategories;
  activity.parentActivityId = state.parentActivityId;
  activity.relatedActivityIds = state.relatedActivityIds;
}

// The value in force for an occurrence: the exception's override when it has one, else the series'
// own. This overload serves fields that always have a value; an optional own value fails deduction
// here and goes to the next one.
template <typename T>
T effective(const std::optional<ActivityException>& exception, std::optional<T> ActivityException::*field,
            const T& own) {
  if (exception && (*exception).*field)
    return *((*exception).*field);
  return own;
}

template <typename T>
std::optional<T> effective(const std::optional<ActivityException>& exception,
                           std::optional<T> ActivityException::*field, const std::optional<T>& own) {
  // An empty override means "not overridden", so the series' own value shows through, and that may
  // itself be none.
  if (exception && (*exception).*field)
    return (*exception).*field;
  return own;
}

// Compares hour and minute alone, since the two values may lie on different days: 9:30 on Monday
// equals 9:30 on Friday. Two missing times are equal; a missing one differs from any time.
bool sameClockTime(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  if (!a || !b)
    return a.has_value() == b.has_value();
  const DateFields fa = a->fields();
  const DateFields fb = b->fields();
  return fa.hour == fb.hour && fa.minute == fb.minute;
}

template <typename T>
std::optional<T> takeIf(bool changed, const std::optional<T>& value, const std::optional<T>& kept) {
  // A changed value is taken even when it is empty; an unchanged one falls back to the earlier
  // override, not to the series' value.
  return changed ? value : kept;
}

}  // namespace

Activity buildNewActivity(const ActivityDetailFormState& state, const QString& description,
                          const std::optional<DateTime>& dueTime, const std::optional<DateTime>& endTime,
                          const QString& id, const QString& title, const Clock& clock) {
  Activity a;
  a.id = id;
  a.title = title;
  a.description = description;
  a.type = state.selectedType;
  a.priority = state.selectedPriority;
  setSeriesLevel(a, state);
  a.dueTime = dueTime;
  a.endTime = endTime;
  a.iconName = iconToName(state.selectedIcon);
  a.tagIds = state.selectedTagIds;
  a.knowledgeItemIds = state.selectedKnowledgeItemIds;
  a.colorValue = state.selectedColorValue;
  a.notificationMinutesBefore = state.notificationMinutesBefore;
  // A pin is stored just with a due time: without one the flag becomes false even if the form
  // still has it on.
  a.pinnedToTimeline = dueTime ? state.pinnedToTimeline : false;
  a.createdAt = clock.now();
  return a;
}

Activity buildUpdatedActivity(const ActivityDetailFormState& state, const Activity& activity,
                              const QString& description, const std::optional<DateTime>& dueTime,
                              const std::optional<DateTime>& endTime, bool seriesLevel, const QString& title,
                              const Clock& clock) {
  // Starting from the stored record keeps its id, its creation time and whatever else the form
  // does not hold.
  Activity a = activity;
  setSeriesLevel(a, state);
  a.updatedAt = clock.now();
  if (seriesLevel) {
    // The given due time is not written on this path, so the pin is judged by the time the record
    // keeps.
    a.pinnedToTimeline = activity.dueTime ? state.pinnedToTimeline : false;
    return a;
  }
  a.title = title;
  a.description = description;
  a.type = state.selectedType;
  a.priority = state.selectedPriority;
  a.dueTime = dueTime;
  a.endTime = endTime;
  a.iconName = iconToName(state.selectedIcon);
  a.tagIds = state.selectedTagIds;
  a.knowledgeItemIds = state.selectedKnowledgeItemIds;
  a.colorValue = state.selectedColorValue;
  a.notificationMinutesBefore = state.notificationMinutesBefore;
  a.pinnedToTimeline = dueTime ? state.pinnedToTimeline : false;
  return a;
}

ActivitySeriesChanges detectSeriesChanges(const ActivityDetailFormState& state, const Activity& activity,
                                          const QString& description, const std::optional<DateTime>& dueTime,
                                          const std::optional<DateTime>& endTime,
                                          const std::optional<ActivityException>& exception,
                                          const QString& title) {
  using E = ActivityException;
  const auto& x = exception;
  // A recurring activity's own status does not speak for one occurrence, so an occurrence counts
  // as not started until its exception says otherwise.
  ActivityStatus shownStatus = activity.isRecurring() ? ActivityStatus::notStarted : activity.status;
  if (x && x->overrideStatus)
    shownStatus = *x->overrideStatus;

  ActivitySeriesChanges c;
  // One flag covers both times: moving just the end from 10:00 to 11:00 makes buildSeriesException
  // write the due time and the end time together.
  c.timeChanged = !sameClockTime(effective(x, &E::overrideDueTime, activity.dueTime), dueTime) ||
                  !sameClockTime(effective(x, &E::overrideEndTime, activity.endTime), endTime);
  c.notificationChanged = effective(x, &E::overrideNotificationMinutesBefore,
                                    activity.notificationMinutesBefore) != state.notificationMinutesBefore;
  c.titleChanged = effective(x, &E::overrideTitle, activity.title) != title;
  c.descriptionChanged = effective(x, &E::overrideDescription, activity.description) != description;
  // The record stores an icon by name, so the form's icon is turned into its name before
  // comparing.
  c.iconChanged = effective(x, &E::overrideIconName, activity.iconName) != iconToName(state.selectedIcon);
  c.typeChanged = effective(x, &E::overrideType, activity.type) != state.selectedType;
  c.priorityChanged = effective(x, &E::overridePriority, activity.priority) != state.selectedPriority;
  c.colorValueChanged = effective(x, &E::overrideColorValue, activity.colorValue) != state.selectedColorValue;
  c.tagIdsChanged = effective(x, &E::overrideTagIds, activity.tagIds) != state.selectedTagIds;
  c.knowledgeItemIdsChanged =
      effective(x, &E::overrideKnowledgeItemIds, activity.knowledgeItemIds) != state.selectedKnowledgeItemIds;
  // Choosing completed does not raise this flag, so buildSeriesException then keeps the earlier
  // status override.
  c.statusChanged = shownStatus != state.selectedStatus && state.selectedStatus != ActivityStatus::completed;
  // The status is left out of this sum; a caller that cares about it has to read statusChanged as
  // well.
  c.anyFieldChanged = c.timeChanged || c.notificationChanged || c.titleChanged || c.iconChanged ||
                      c.descriptionChanged || c.typeChanged || c.priorityChanged || c.colorValueChanged ||
                      c.tagIdsChanged || c.knowledgeItemIdsChanged;
  return c;
}

ActivityException buildSeriesException(const ActivityDetailFormState& state,
                                       const ActivitySeriesChanges& changes, const DateTime& occurrenceDate,
                                       const QString& description, const std::optional<DateTime>& dueTime,
                                       const std::optional<DateTime>& endTime,
                                       const std::optional<ActivityException>& exception,
                                       const QString& seriesId, const QString& title, const Clock& clock,
                                       const IdGenerator& newId) {
  const DateTime now = clock.now();
  // Without an earlier exception this one is blank, so every unchanged field below ends up with no
  // override and follows the series.
  const ActivityException before = exception.value_or(ActivityException{});
  ActivityException e;
  // An existing exception is rewritten under its own id, creation time and version; a new id is
  // drawn only when there is none.
  e.id = exception ? exception->id : newId();
  e.seriesId = seriesId;
  e.originalDate = occurrenceDate;
  e.createdAt = exception ? exception->createdAt : now;
  e.updatedAt = now;
  // Set outright, so an occurrence whose earlier exception marked it deleted comes back with this
  // one.
  e.isDeleted = false;
  e.version = exception ? exception->version : std::nullopt;
  e.overrideDueTime = takeIf(changes.timeChanged, dueTime, before.overrideDueTime);
  e.overrideEndTime = takeIf(changes.timeChanged, endTime, before.overrideEndTime);
  e.overrideNotificationMinutesBefore = takeIf(changes.notificationChanged, state.notificationMinutesBefore,
                                               before.overrideNotificationMinutesBefore);
  // Plain values are wrapped because takeIf deduces one T from optionals on both sides. If an
  // earlier exception renamed the occurrence and now only the time changes, titleChanged is false
  // and the earlier name stays.
  e.overrideTitle = takeIf(changes.titleChanged, std::optional<QString>(title), before.overrideTitle);
  e.overrideIconName = takeIf(changes.iconChanged, iconToName(state.selectedIcon), before.overrideIconName);
  e.overrideDescription =
      takeIf(changes.descriptionChanged, std::optional<QString>(description), before.overrideDescription);
  e.overrideType = takeIf(changes.typeChanged, std::optional(state.selectedType), before.overrideType);
  e.overridePriority =
      takeIf(changes.priorityChanged, std::optional(state.selectedPriority), before.overridePriority);
  e.overrideStatus =
      takeIf(changes.statusChanged, std::optional(state.selectedStatus), before.overrideStatus);
  e.overrideColorValue =
      takeIf(changes.colorValueChanged, state.selectedColorValue, before.overrideColorValue);
  e.overrideTagIds =
      takeIf(changes.tagIdsChanged, std::optional(state.selectedTagIds), before.overrideTagIds);
  e.overrideKnowledgeItemIds =
      takeIf(changes.knowledgeItemIdsChanged, std::optional(state.selectedKnowledgeItemIds),
             before.overrideKnowledgeItemIds);
  return e;
}

std::optional<Activity> seriesLevelEdits(const ActivityDetailFormState& opened,
                                         const ActivityDetailFormState& state, const Activity& series,
                                         const Clock& clock) {
  // Both states are laid onto the same stored series, so a value counts as edited only when the two
  // differ as stored (a custom interval in days and the daily rule it is stored as are one value).
  const auto laidOn = [&series](const ActivityDetailFormState& form) {
    // Each form gets a fresh copy of the series, so fields that neither form writes are equal on
    // both sides.
    Activity a = series;
    setSeriesLevel(a, form);
    a.pinnedToTimeline = series.dueTime ? form.pinnedToTimeline : false;
    return a;
  };
  const Activity before = laidOn(opened);
  const Activity after = laidOn(state);
  Activity result = series;
  bool edited = false;
  // Copies a member when the two laid-out records differ in it, not when the form differs from the
  // series. With interval 2 at opening and 3 now, just the interval is copied; an untouched field
  // keeps the series' stored value.
  const auto take = [&](auto member) {
    if (after.*member == before.*member)
      return;
    result.*member = after.*member;
    edited = true;
  };
  // The list mirrors setSeriesLevel plus the pin, so a field added there needs a line here or its
  // edits are dropped. Status is absent on purpose: in the form it belongs to one occurrence.
  take(&Activity::periodicity);
  take(&Activity::repeatDays);
  take(&Activity::repeatInterval);
  take(&Activity::repeatEndDate);
  take(&Activity::repeatCount);
  take(&Activity::monthlyPattern);
  take(&Activity::weekOfMonth);
  take(&Activity::dueDate);
  take(&Activity::endDate);
  take(&Activity::showOnTimeline);
  take(&Activity::showInList);
  take(&Activity::showInCategories);
  take(&Activity::pinnedToTimeline);
  take(&Activity::parentActivityId);
  take(&Activity::relatedActivityIds);
  // None tells the caller that the series itself needs no write, and its update time does not
  // move.
  if (!edited)
    return std::nullopt;
  // A series made a one-off takes the status the form shows; a series keeps its own.
  if (series.isRecurring() && !result.isRecurring())
    result.status = state.selectedStatus;
  result.updatedAt = clock.now();
  return result;
}

}  // namespace quelta::ActivityFormMapper

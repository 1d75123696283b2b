/*
 * Computes the first field values and the first texts of the form from its arguments alone,
 * keeping nothing between calls. A new activity takes its values from an optional seed, with an
 * explicit type and due date winning over it. An existing one is read as one occurrence: a day is
 * resolved first, the exception for that day is looked up, and what it overrides replaces the
 * activity's own value. State and texts come from separate functions, so a caller needing both has
 * to give each the same day, or the texts could belong to another occurrence than the fields.
 */
#include "features/activities/detail_form/activity_detail_form_initial_state.h"

#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_recurrence.h"

namespace quelta::ActivityDetailFormInitialState {

namespace {

constexpr int kOccurrenceSearchDays = 365;

// Keeps hour and minute only: 09:30:45 becomes 09:30, and the day it fell on is lost.
std::optional<TimeOfDay> timeOfDay(const std::optional<DateTime>& value) {
  if (!value)
    return std::nullopt;
  const DateFields f = value->fields();
  return TimeOfDay{f.hour, f.minute};
}

// Only the presence of the override is tested, so one holding an empty list or a zero still wins.
template <typename T>
T overrideOr(const std::optional<T>& override, const T& own) {
  return override ? *override : own;
}

// Chosen when the activity's own value is itself optional, where the overload above cannot deduce
// a single T. An absent override falls back to the own value, so an exception can replace such a
// value here but not clear it.
template <typename T>
std::optional<T> overrideOr(const std::optional<T>& override, const std::optional<T>& own) {
  return override ? override : own;
}

}  // namespace

// When loaded, the result refers into `activities` and must not outlive it. The callers in this
// namespace use it within one expression and keep the found exception by value.
const ActivityExceptionIndex& exceptionsOf(const ActivitiesState& activities) {
  const auto* loaded = std::get_if<ActivitiesLoaded>(&activities);
  return loaded ? loaded->exceptions : ActivityExceptionIndex::empty();
}

ActivityDetailFormState build(const ActivitiesState& activities, const std::optional<Activity>& activity,
                              const std::optional<DateTime>& initialDueDate,
                              std::optional<ActivityType> initialType, const std::optional<Activity>& seed,
                              const DateTime& now) {
  // `now` plays no part for a new activity; in edit mode it anchors the search for an occurrence.
  if (!activity)
    return createMode(initialType, initialDueDate, seed);
  return editMode(activities, *activity, resolveOccurrenceDate(*activity, initialDueDate, now));
}

ActivityDetailFormState createMode(std::optional<ActivityType> initialType,
                                   const std::optional<DateTime>& initialDueDate,
                                   const std::optional<Activity>& seed) {
  std::optional<TimeOfDay> dueTime = seed ? timeOfDay(seed->dueTime) : std::nullopt;
  // An initial date replaces the seed's time outright: with a seed at 09:00, an initial date at
  // 14:30 gives 14:30 and one at midnight gives 00:00. The seed's time of day stays only when no
  // initial date is given.
  if (initialDueDate)
    dueTime = timeOfDay(initialDueDate);

  ActivityDetailFormState state;
  state.selectedType = initialType.value_or(ActivityType::task);
  state.selectedDueDate = CalendarDate::tryFrom(initialDueDate);
  state.selectedDueTime = dueTime;
  if (!seed)
    return state;

  // Status, dates, the due time, the parent and the custom unit never come from a template.
  if (!initialType)
    state.selectedType = seed->type;
  state.selectedPriority = seed->priority;
  state.selectedPeriodicity = seed->periodicity;
  state.repeatDays = seed->repeatDays;
  state.repeatInterval = seed->repeatInterval;
  state.repeatEndDate = seed->repeatEndDate;
  state.repeatCount = seed->repeatCount;
  state.monthlyPattern = seed->monthlyPattern;
  state.weekOfMonth = seed->weekOfMonth;
  state.endMode = ActivityDetailFormState::endModeOf(*seed);
  state.selectedEndTime = timeOfDay(seed->endTime);
  state.selectedTagIds = seed->tagIds;
  state.selectedKnowledgeItemIds = seed->knowledgeItemIds;
  state.relatedActivityIds = seed->relatedActivityIds;
  state.selectedIcon = iconFromName(seed->iconName);
  state.selectedColorValue = seed->colorValue;
  state.pinnedToTimeline = seed->pinnedToTimeline;
  state.showOnTimeline = seed->showOnTimeline;
  state.showInList = seed->showInList;
  state.showInCategories = seed->showInCategories;
  state.notificationMinutesBefore = seed->notificationMinutesBefore;
  return state;
}

// Values that one occurrence can change go through overrideOr. Recurrence, dates, parent, related
// activities and display flags are read straight from the activity, so they show the series
// whichever day is open.
ActivityDetailFormState editMode(const ActivitiesState& activities, const Activity& activity,
                                 const CalendarDate& occurrenceDate) {
  const std::optional<ActivityException> x =
      exceptionsOf(activities).findForActivity(activity, occurrenceDate);
  // Stands in when there is no exception, so the lines below need no null check. `o` refers to
  // either `x` or `none`, so both must live until the return.
  const ActivityException none;
  const ActivityException& o = x ? *x : none;

  ActivityDetailFormState state;
  state.selectedType = overrideOr(o.overrideType, activity.type);
  state.selectedPriority = overrideOr(o.overridePriority, activity.priority);
  // Completion wins over an overridden status. A recurring activity with neither shows as not
  // started, because its own status says nothing about this one day.
  if (ActivityCompletion::isActivityCompleted(activity, occurrenceDate))
    state.selectedStatus = ActivityStatus::completed;
  else if (o.overrideStatus)
    state.selectedStatus = *o.overrideStatus;
  else
    state.selectedStatus = activity.isRecurring() ? ActivityStatus::notStarted : activity.status;
  state.selectedPeriodicity = activity.periodicity;
  state.repeatDays = activity.repeatDays;
  state.repeatInterval = activity.repeatInterval;
  state.repeatEndDate = activity.repeatEndDate;
  state.repeatCount = activity.repeatCount;
  state.monthlyPattern = activity.monthlyPattern;
  state.weekOfMonth = activity.weekOfMonth;
  // A custom recurrence is stored in weeks only; days and months are saved as daily and monthly rules.
  state.customUnit = ActivityDetailCustomUnit::weeks;
  state.endMode = ActivityDetailFormState::endModeOf(activity);
  state.selectedDueDate = activity.dueDate;
  // Only the activity's own end date: a one-off stretched past midnight carries its end day in its end
  // time alone, and the form shows that day without making it an end date the save would store.
  state.selectedEndDate = activity.endDate;
  // The override is picked as a full date and time and cut down afterwards, so an override at
  // 18:00 on another day shows as 18:00 beside the activity's own due date.
  state.selectedDueTime = timeOfDay(overrideOr(o.overrideDueTime, activity.dueTime));
  state.selectedEndTime = timeOfDay(overrideOr(o.overrideEndTime, activity.endTime));
  state.selectedTagIds = overrideOr(o.overrideTagIds, activity.tagIds);
  state.selectedKnowledgeItemIds = overrideOr(o.overrideKnowledgeItemIds, activity.knowledgeItemIds);
  state.parentActivityId = activity.parentActivityId;
  state.relatedActivityIds = activity.relatedActivityIds;
  state.selectedIcon = iconFromName(overrideOr(o.overrideIconName, activity.iconName));
  state.selectedColorValue = overrideOr(o.overrideColorValue, activity.colorValue);
  state.pinnedToTimeline = activity.pinnedToTimeline;
  state.showOnTimeline = activity.showOnTimeline;
  state.showInList = activity.showInList;
  state.showInCategories = activity.showInCategories;
  state.notificationMinutesBefore =
      overrideOr(o.overrideNotificationMinutesBefore, activity.notificationMinutesBefore);
  return state;
}

Texts createTexts(const std::optional<Activity>& seed) {
  if (!seed)
    return {};
  return {seed->title, seed->description};
}

// Title and description fall back separately: an exception that only renames the occurrence still
// shows the series' description.
Texts editTexts(const ActivitiesState& activities, const Activity& activity,
                const CalendarDate& occurrenceDate) {
  const std::optional<ActivityException> x =
      exceptionsOf(activities).findForActivity(activity, occurrenceDate);
  if (!x)
    return {activity.title, activity.description};
  return {overrideOr(x->overrideTitle, activity.title),
          overrideOr(x->overrideDescription, activity.description)};
}

CalendarDate resolveOccurrenceDate(const Activity& activity, const std::optional<DateTime>& initialDueDate,
                                   const DateTime& now) {
  if (initialDueDate)
    return CalendarDate(*initialDueDate);
  const CalendarDate today(now);
  // Offset 0 counts, so an activity that occurs today opens on today. A weekly Monday activity
  // opened on a Thursday is found at offset 4.
  for (int offset = 0; offset <= kOccurrenceSearchDays; ++offset) {
    const CalendarDate day = today.addDays(offset);
    if (ActivityRecurrence::occursOnDay(activity, day))
      return day;
  }
  // Reached when nothing occurs in the range, so callers may get a day on which the activity does
  // not occur.
  return today;
}

}  // namespace quelta::ActivityDetailFormInitialState

/*
 * Builds changed copies of the form's state, and derives the end mode from a stored activity. The
 * copy runs each field through one helper, so the original state stays untouched and the caller
 * gets a full new value to compare or publish.
 */
#include "features/activities/detail_form/activity_detail_form_state.h"

namespace quelta {

namespace {

// For a clearable field T is itself an optional, so one test serves both kinds: with a count of 5,
// nothing given leaves 5, while a given empty optional is assigned and leaves none.
template <typename T>
void keepOrTake(T& field, const std::optional<T>& given) {
  if (given)
    field = *given;
}

}  // namespace

ActivityDetailFormState ActivityDetailFormState::copyWith(const Changes& c) const {
  // A field without its own line below would silently keep its old value whatever the caller
  // gives.
  ActivityDetailFormState next = *this;
  keepOrTake(next.selectedType, c.selectedType);
  keepOrTake(next.selectedStatus, c.selectedStatus);
  keepOrTake(next.selectedPriority, c.selectedPriority);
  keepOrTake(next.selectedPeriodicity, c.selectedPeriodicity);
  keepOrTake(next.repeatDays, c.repeatDays);
  keepOrTake(next.repeatInterval, c.repeatInterval);
  keepOrTake(next.repeatEndDate, c.repeatEndDate);
  keepOrTake(next.repeatCount, c.repeatCount);
  keepOrTake(next.monthlyPattern, c.monthlyPattern);
  keepOrTake(next.weekOfMonth, c.weekOfMonth);
  keepOrTake(next.customUnit, c.customUnit);
  keepOrTake(next.endMode, c.endMode);
  keepOrTake(next.selectedDueDate, c.selectedDueDate);
  keepOrTake(next.selectedEndDate, c.selectedEndDate);
  keepOrTake(next.selectedDueTime, c.selectedDueTime);
  keepOrTake(next.selectedEndTime, c.selectedEndTime);
  keepOrTake(next.selectedTagIds, c.selectedTagIds);
  keepOrTake(next.selectedKnowledgeItemIds, c.selectedKnowledgeItemIds);
  keepOrTake(next.parentActivityId, c.parentActivityId);
  keepOrTake(next.relatedActivityIds, c.relatedActivityIds);
  keepOrTake(next.selectedIcon, c.selectedIcon);
  keepOrTake(next.selectedColorValue, c.selectedColorValue);
  keepOrTake(next.pinnedToTimeline, c.pinnedToTimeline);
  keepOrTake(next.showOnTimeline, c.showOnTimeline);
  keepOrTake(next.showInList, c.showInList);
  keepOrTake(next.showInCategories, c.showInCategories);
  keepOrTake(next.notificationMinutesBefore, c.notificationMinutesBefore);
  return next;
}

ActivityDetailEndMode ActivityDetailFormState::endModeOf(const Activity& activity) {
  // Presence decides, not the value: a stored count of 0 still gives afterCount.
  if (activity.repeatCount)
    return ActivityDetailEndMode::afterCount;
  if (activity.repeatEndDate)
    return ActivityDetailEndMode::byDate;
  return ActivityDetailEndMode::never;
}

}  // namespace quelta

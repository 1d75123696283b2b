/*
 * Converts activities between the stored form, where enums are numbers, and the domain form, where
 * they are typed. toEntity and fromEntity copy field by field, so a new field has to be added to
 * both or it silently keeps its default on one side. The pair is not an exact inverse: what
 * toEntity clamps or fills in is what fromEntity later writes. copyWith stays within the stored
 * form.
 */
#include "core/database/activity_model.h"

#include "core/domain/activity_enums.h"

namespace quelta {
Activity ActivityModel::toEntity() const {
  Activity a;
  a.id = id;
  a.title = title;
  a.description = description;
  // These four have no empty state to fall back on, so a position outside the enum becomes one
  // inside it instead of being dropped.
  a.type = enumFromPositionClamped<ActivityType>(type);
  a.status = enumFromPositionClamped<ActivityStatus>(status);
  a.priority = enumFromPositionClamped<ActivityPriority>(priority);
  a.periodicity = enumFromPositionClamped<ActivityPeriodicity>(periodicity);
  a.dueDate = dueDate;
  a.endDate = endDate;
  a.dueTime = dueTime;
  a.endTime = endTime;
  a.iconName = iconName;
  a.tagIds = tagIds;
  a.knowledgeItemIds = knowledgeItemIds;
  a.createdAt = createdAt;
  a.updatedAt = updatedAt;
  a.lastCompletedOn = lastCompletedOn;
  // The list wins when it has entries. With an empty list and a lastCompletedOn of 5 March, the
  // entity gets the list {5 March}, and fromEntity then stores that list.
  if (!completedDates.isEmpty())
    a.completedDates = completedDates;
  else if (lastCompletedOn)
    a.completedDates = {*lastCompletedOn};
  a.sortOrder = sortOrder;
  a.repeatDays = repeatDays;
  a.repeatEndDate = repeatEndDate;
  a.repeatInterval = repeatInterval;
  a.repeatCount = repeatCount;
  // Guarded because a missing pattern must stay missing; only a present number is clamped.
  if (monthlyPattern)
    a.monthlyPattern = enumFromPositionClamped<MonthlyPattern>(*monthlyPattern);
  a.weekOfMonth = weekOfMonth;
  a.pinnedToTimeline = pinnedToTimeline;
  a.showOnTimeline = showOnTimeline;
  a.showInList = showInList;
  a.showInCategories = showInCategories;
  a.colorValue = colorValue;
  a.notificationMinutesBefore = notificationMinutesBefore;
  a.rootSeriesId = rootSeriesId;
  a.originalDueDate = originalDueDate;
  a.parentActivityId = parentActivityId;
  a.relatedActivityIds = relatedActivityIds;
  a.isDeleted = isDeleted;
  a.version = version;
  return a;
}

ActivityModel ActivityModel::fromEntity(const Activity& a) {
  ActivityModel m;
  m.id = a.id;
  m.title = a.title;
  m.description = a.description;
  m.type = enumPosition(a.type);
  m.status = enumPosition(a.status);
  m.priority = enumPosition(a.priority);
  m.periodicity = enumPosition(a.periodicity);
  m.dueDate = a.dueDate;
  m.dueTime = a.dueTime;
  m.iconName = a.iconName;
  m.createdAt = a.createdAt;
  m.updatedAt = a.updatedAt;
  m.endDate = a.endDate;
  m.endTime = a.endTime;
  m.knowledgeItemIds = a.knowledgeItemIds;
  m.lastCompletedOn = a.lastCompletedOn;
  m.sortOrder = a.sortOrder;
  m.tagIds = a.tagIds;
  m.repeatDays = a.repeatDays;
  m.repeatEndDate = a.repeatEndDate;
  m.repeatInterval = a.repeatInterval;
  m.pinnedToTimeline = a.pinnedToTimeline;
  m.showOnTimeline = a.showOnTimeline;
  m.showInList = a.showInList;
  m.showInCategories = a.showInCategories;
  m.completedDates = a.completedDates;
  m.isDeleted = a.isDeleted;
  m.colorValue = a.colorValue;
  m.notificationMinutesBefore = a.notificationMinutesBefore;
  m.repeatCount = a.repeatCount;
  if (a.monthlyPattern)
    m.monthlyPattern = enumPosition(*a.monthlyPattern);
  m.weekOfMonth = a.weekOfMonth;
  m.version = a.version;
  m.rootSeriesId = a.rootSeriesId;
  m.originalDueDate = a.originalDueDate;
  m.parentActivityId = a.parentActivityId;
  m.relatedActivityIds = a.relatedActivityIds;
  return m;
}

// Works on a copy, so the original stays as it was. Presence decides, not content: a present false
// for isDeleted or a present empty list for completedDates replaces the old value.
ActivityModel ActivityModel::copyWith(const Changes& c) const {
  ActivityModel m = *this;
  if (c.completedDates)
    m.completedDates = *c.completedDates;
  if (c.isDeleted)
    m.isDeleted = *c.isDeleted;
  // Assigned without unwrapping because the field is itself optional; completedDates, isDeleted
  // and periodicity are plain fields and are unwrapped.
  if (c.lastCompletedOn)
    m.lastCompletedOn = c.lastCompletedOn;
  if (c.monthlyPattern)
    m.monthlyPattern = c.monthlyPattern;
  if (c.originalDueDate)
    m.originalDueDate = c.originalDueDate;
  if (c.periodicity)
    m.periodicity = *c.periodicity;
  if (c.repeatCount)
    m.repeatCount = c.repeatCount;
  if (c.rootSeriesId)
    m.rootSeriesId = c.rootSeriesId;
  if (c.sortOrder)
    m.sortOrder = c.sortOrder;
  if (c.updatedAt)
    m.updatedAt = c.updatedAt;
  if (c.version)
    m.version = c.version;
  if (c.weekOfMonth)
    m.weekOfMonth = c.weekOfMonth;
  return m;
}

}  // namespace quelta

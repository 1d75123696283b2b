/*
 * Makes a reusable template out of an existing activity: the activity is copied, the fields tied
 * to one occurrence are reset, and the copy is wrapped with its trimmed title.
 */
#include "features/activities/templates/activity_template_factory.h"

#include "core/error/validators.h"

namespace quelta {

Activity ActivityTemplateFactory::blueprintFromActivity(const Activity& activity) {
  // Starting from a full copy means a field added to Activity later is carried into templates
  // unless it is reset below.
  Activity blueprint = activity;
  blueprint.id.clear();
  blueprint.status = ActivityStatus::notStarted;
  blueprint.completedDates.clear();
  blueprint.dueDate.reset();
  blueprint.endDate.reset();
  blueprint.lastCompletedOn.reset();
  blueprint.sortOrder.reset();
  blueprint.rootSeriesId.reset();
  blueprint.originalDueDate.reset();
  return blueprint;
}

ActivityTemplate ActivityTemplateFactory::fromActivity(const Activity& activity, const DateTime& now) {
  return ActivityTemplate{
      QString(), trimmedText(activity.title).toString(), 0, blueprintFromActivity(activity), now, now};
}

}  // namespace quelta

#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_template.h"

namespace quelta::ActivityTemplateFactory {

// What describes the activity, without what makes it one particular activity: id "", not started, no
// completed days, and no due day, end day, last completion day, position, series root or original day.
Activity blueprintFromActivity(const Activity& activity);

// A template of `activity` named by its trimmed title, at position 0, created and updated at `now`; the
// state holder gives it an id and its position.
ActivityTemplate fromActivity(const Activity& activity, const DateTime& now);

}  // namespace quelta::ActivityTemplateFactory

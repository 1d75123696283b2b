#pragma once

#include "core/domain/activity.h"
#include "features/activities/detail_form/activity_detail_form_state.h"
#include "features/activities/state/activities_state.h"

#include <QString>

#include <optional>

namespace quelta {

// The first state of the activity detail form: a blank form for a new activity (prefilled from a type, a
// due date and a template seed), or what one occurrence of an existing activity shows. `now` stands for
// the current time wherever "today" is meant.
namespace ActivityDetailFormInitialState {

// The texts of the form's title and description inputs.
struct Texts {
  QString title;
  QString description;
  bool operator==(const Texts&) const = default;
};

// Without `activity` a new one is described and `initialType` and `seed` apply; with it the occurrence
// named by `initialDueDate` (or found from today) is, and they are ignored.
ActivityDetailFormState build(const ActivitiesState& activities, const std::optional<Activity>& activity,
                              const std::optional<DateTime>& initialDueDate,
                              std::optional<ActivityType> initialType, const std::optional<Activity>& seed,
                              const DateTime& now);

ActivityDetailFormState createMode(std::optional<ActivityType> initialType,
                                   const std::optional<DateTime>& initialDueDate,
                                   const std::optional<Activity>& seed);
// The occurrence of `occurrenceDate` with its live exception's overrides applied; the series' own start
// date, not the occurrence, stays the due date.
ActivityDetailFormState editMode(const ActivitiesState& activities, const Activity& activity,
                                 const CalendarDate& occurrenceDate);

Texts createTexts(const std::optional<Activity>& seed);
Texts editTexts(const ActivitiesState& activities, const Activity& activity,
                const CalendarDate& occurrenceDate);

// The day of `initialDueDate` when given, unchecked. Otherwise the first day from today through 365 days
// ahead on which the activity occurs, stepping whole calendar days; today when none is.
CalendarDate resolveOccurrenceDate(const Activity& activity, const std::optional<DateTime>& initialDueDate,
                                   const DateTime& now);

// The exceptions of the loaded state, the empty index while nothing is loaded.
const ActivityExceptionIndex& exceptionsOf(const ActivitiesState& activities);

}  // namespace ActivityDetailFormInitialState

}  // namespace quelta

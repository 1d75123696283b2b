#pragma once

#include "core/domain/activity.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QList>

#include <functional>

namespace quelta {

// Day queries of the time-based views: whether an occurrence exists on a day, whether it is done, and
// which activities a day shows. "day" is any date-time of that calendar day.

// A one-off activity exists on every day (its span filters it); a series on its live occurrence days.
bool occurrenceExistsOn(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day);
// An occurrence status override of completed counts as done even without a completed day.
bool isOccurrenceCompletedOn(const Activity& activity, const ActivityExceptionIndex& index,
                             const DateTime& day);
// The same two questions for a calendar day whose exception key (`ActivityExceptionIndex::dayKeyOf`) the
// caller made once: walks over many records of one day then convert no time per record.
bool occurrenceExistsOnDay(const Activity& activity, const ActivityExceptionIndex& index,
                           const CalendarDate& date, int dayKey);
// `liveRow`, when given, receives the occurrence's live exception row (or null), for callers that apply it.
bool isOccurrenceCompletedOnDay(const Activity& activity, const ActivityExceptionIndex& index,
                                const CalendarDate& date, int dayKey,
                                const ActivityException** liveRow = nullptr);
bool shouldShowOnTimeline(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day,
                          bool completed);
// The occurrence exists and is not done.
bool isOccurrenceLiveOn(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day);
// Whether a linked activity is listed as open for that day; an undated open one-off activity always is.
bool shouldShowInLinks(const Activity& activity, const ActivityExceptionIndex& index, const DateTime& day);

// The day's activities in the open (or, with `completed`, the done) group, each passed through `map`
// (views apply the day's exception row there). Timed activities are ordered by their start between the
// untimed ones, which keep their places.
QList<Activity> activitiesForDay(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                 const DateTime& day, const std::function<Activity(const Activity&)>& map,
                                 bool completed = false);

// Whether a timed activity's time on `day` is over at `now`. An activity without an end lasts 30 minutes.
bool isActivityPast(const Activity& activity, const DateTime& day, const DateTime& now);

}  // namespace quelta

#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"
#include "core/domain/id_generator.h"
#include "core/time/clock.h"
#include "features/activities/detail_form/activity_detail_form_state.h"

#include <QString>

#include <optional>

namespace quelta {

// Which values of the form differ from what one occurrence of a series shows. `statusChanged` is never
// set for a completed form status (completion has its own path) and does not count as a field change.
struct ActivitySeriesChanges {
  bool anyFieldChanged = false;
  bool colorValueChanged = false;
  bool descriptionChanged = false;
  bool iconChanged = false;
  bool knowledgeItemIdsChanged = false;
  bool notificationChanged = false;
  bool priorityChanged = false;
  bool statusChanged = false;
  bool tagIdsChanged = false;
  bool timeChanged = false;
  bool titleChanged = false;
  bool typeChanged = false;
  bool operator==(const ActivitySeriesChanges&) const = default;
};

// The form turned into records. `title` and `description` come trimmed; `dueTime` and `endTime` are the
// form's resolved instants, none when the form has no such time.
namespace ActivityFormMapper {

Activity buildNewActivity(const ActivityDetailFormState& state, const QString& description,
                          const std::optional<DateTime>& dueTime, const std::optional<DateTime>& endTime,
                          const QString& id, const QString& title, const Clock& clock);

// Every field of the form, set or cleared. With `seriesLevel` only what belongs to the whole series
// (status, recurrence, dates, links, pin and show flags); the activity's title, description, type,
// priority, times, icon, tags, pages, colour and reminder stay, and the given texts and instants are
// not used.
Activity buildUpdatedActivity(const ActivityDetailFormState& state, const Activity& activity,
                              const QString& description, const std::optional<DateTime>& dueTime,
                              const std::optional<DateTime>& endTime, bool seriesLevel, const QString& title,
                              const Clock& clock);

// Against the occurrence as it shows with `exception` (its live row, or none). Times count by hour and
// minute only; dates, recurrence, links and flags are never compared.
ActivitySeriesChanges detectSeriesChanges(const ActivityDetailFormState& state, const Activity& activity,
                                          const QString& description, const std::optional<DateTime>& dueTime,
                                          const std::optional<DateTime>& endTime,
                                          const std::optional<ActivityException>& exception,
                                          const QString& title);

// The row that makes the occurrence of `occurrenceDate` show the changed values; an existing row keeps
// its id, creation time and the overrides this edit did not touch.
ActivityException buildSeriesException(const ActivityDetailFormState& state,
                                       const ActivitySeriesChanges& changes, const DateTime& occurrenceDate,
                                       const QString& description, const std::optional<DateTime>& dueTime,
                                       const std::optional<DateTime>& endTime,
                                       const std::optional<ActivityException>& exception,
                                       const QString& seriesId, const QString& title, const Clock& clock,
                                       const IdGenerator& newId);

// The stored `series` with the values that belong to the whole series (recurrence, dates, parent, links,
// pin and show flags) taken from the form only where the form was edited since it opened (`opened`
// against `state`); none when none of them was. Values changed meanwhile elsewhere, by a sync or another
// view, stay as stored.
std::optional<Activity> seriesLevelEdits(const ActivityDetailFormState& opened,
                                         const ActivityDetailFormState& state, const Activity& series,
                                         const Clock& clock);

}  // namespace ActivityFormMapper

}  // namespace quelta

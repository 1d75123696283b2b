#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"
#include "core/domain/id_generator.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace quelta {

// The writes behind the actions of the list rows. Edits start from the stored record, so an
// occurrence's overrides (title, colour, tags, times) shown in a row never reach the series.
namespace ActivityListEdits {

// The stored version of `activity` (by id), or `activity` itself when it is not stored.
Activity storedOf(const QList<Activity>& activities, const Activity& activity);

// Whether the occurrence of `day` is already done: completed by its status or override, or, for a
// recurring activity, among its completed days.
bool isAlreadyCompleted(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                        const Activity& activity, const DateTime& day);

// "In progress" flipped on the occurrence shown on `day`: an update of a one-off activity, an occurrence
// override of a recurring one, nothing when it is completed on the day.
using InProgressWrite = std::variant<std::monostate, Activity, ActivityException>;
InProgressWrite inProgressToggle(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                 const Activity& shown, const DateTime& day, const DateTime& now,
                                 const IdGenerator& newId);

// The time menu of a desktop row. `base` is the due time, else the row's day at 00:00.
DateTime timeBase(const Activity& activity, const DateTime& day);
Activity withStart(const Activity& stored, const DateTime& base, int hour, int minute, const DateTime& now);
Activity withEnd(const Activity& stored, const DateTime& base, int hour, int minute, const DateTime& now);
Activity withoutTimes(const Activity& stored, const DateTime& now);
// A held id leaves the list wherever it stands; another is appended.
QStringList toggledId(const QStringList& ids, const QString& id);
Activity withKnowledgeItem(const Activity& stored, const QString& pageId, const DateTime& now);
Activity withTag(const Activity& stored, const QString& tagId, const DateTime& now);

// The names of a list cell: up to three joined by ", ", then " +k" for the others.
QString previewText(const QStringList& names);

}  // namespace ActivityListEdits

}  // namespace quelta

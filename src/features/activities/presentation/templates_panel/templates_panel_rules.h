#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_template.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta::TemplatesPanelRules {

// Whether a template's name or a series' title passes the filter as typed: an empty filter passes all;
// otherwise both sides are lower-cased and nothing is trimmed, so spaces count.
bool matches(const QString& name, const QString& query);

// The recurring series the panel offers as blueprints, in the holder's order: recurring activities that
// are not themselves part of another series. None until the activities are loaded.
QList<Activity> recurringSeries(const QList<Activity>& activities, bool loaded);

// The ids after a drop from position `from` to the gap `to` (counted before the row is taken out, so a
// row moved down lands at `to` − 1). Positions out of range leave the ids as they are.
QStringList reorderedIds(QStringList ids, int from, int to);

// The copy a duplicate sends: no id (the holder gives one), the name with " (copy)" / " (копия)".
ActivityTemplate duplicateOf(const ActivityTemplate& activityTemplate, bool russian);

// The template a rename sends, or none when the typed name is empty once trimmed.
std::optional<ActivityTemplate> renamed(const ActivityTemplate& activityTemplate, const QString& typed);

}  // namespace quelta::TemplatesPanelRules

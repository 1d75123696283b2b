/*
 * Defines what the template state holder publishes and the events it accepts. A state is a value:
 * each change is built with copyWith() from the one before. The events form a variant, and each
 * carries just the data its write needs.
 */
#pragma once

#include "core/domain/activity_template.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace quelta {

enum class ActivityTemplatesStatus { initial, loading, loaded, error };

// The last failure's message stays until another failure replaces it.
struct ActivityTemplatesState {
  ActivityTemplatesStatus status = ActivityTemplatesStatus::initial;
  QList<ActivityTemplate> templates;
  std::optional<QString> errorMessage;

  bool operator==(const ActivityTemplatesState&) const = default;

  // An absent argument means keep the old value, so a message can be replaced but not cleared.
  // After a "Watch error", copyWith(loaded, list) still holds that text; a reader must go by the
  // status to know whether it is current.
  ActivityTemplatesState copyWith(ActivityTemplatesStatus nextStatus,
                                  std::optional<QList<ActivityTemplate>> nextTemplates = std::nullopt,
                                  std::optional<QString> nextErrorMessage = std::nullopt) const {
    return {nextStatus, nextTemplates.value_or(templates),
            nextErrorMessage ? nextErrorMessage : errorMessage};
  }
};

struct WatchActivityTemplatesEvent {};
struct ActivityTemplateAdded {
  ActivityTemplate activityTemplate;
};
struct ActivityTemplateUpdated {
  ActivityTemplate activityTemplate;
};
struct ActivityTemplateDeleted {
  QString id;
};
struct ActivityTemplatesReordered {
  // The index in the list becomes the position, so the first id gets position 0.
  QStringList ids;
};

using ActivityTemplatesEvent =
    std::variant<WatchActivityTemplatesEvent, ActivityTemplateAdded, ActivityTemplateUpdated,
                 ActivityTemplateDeleted, ActivityTemplatesReordered>;

}  // namespace quelta

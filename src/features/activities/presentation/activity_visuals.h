#pragma once

#include "core/domain/activity_enums.h"
#include "shared/l10n/app_localizations.h"

#include <QString>

namespace quelta {

// The labels of the activity enumerations in the interface language.
class ActivityVisuals {
 public:
  static QString getPriorityLabel(ActivityPriority priority, const AppLocalizations& l10n);
  static QString getStatusLabel(ActivityStatus status, const AppLocalizations& l10n);
  static QString getDetailTypeLabel(ActivityType type, const AppLocalizations& l10n);
  static QString getPeriodicityLabel(ActivityPeriodicity periodicity, const AppLocalizations& l10n);
};

}  // namespace quelta

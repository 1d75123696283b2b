#pragma once

#include "features/activities/presentation/activity_view_modes.h"

#include <QString>

#include <functional>

namespace quelta {

// One button of the collapsed mode picker of the activities shells.
struct ActivityModeSpec {
  QString icon;
  bool selected = false;
  std::function<void()> onTap;
};

// The button for `modeKey` ("list", "days", "calendar"; anything else is the timeline). A time-based mode is
// never selected while the list is shown, whatever display mode is remembered.
ActivityModeSpec activityModeSpec(TimelineDisplayMode currentDisplayMode, const QString& modeKey,
                                  std::function<void(TimelineDisplayMode)> onDisplayMode,
                                  std::function<void()> onList, ViewMode viewMode);

}  // namespace quelta

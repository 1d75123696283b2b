/*
 * Builds one mode button from its key and the current modes; the tap action is stored for the
 * caller and not run here.
 */
#include "features/activities/presentation/activity_mode_spec.h"

namespace quelta {

ActivityModeSpec activityModeSpec(TimelineDisplayMode currentDisplayMode, const QString& modeKey,
                                  std::function<void(TimelineDisplayMode)> onDisplayMode,
                                  std::function<void()> onList, ViewMode viewMode) {
  const bool inList = viewMode == ViewMode::list;
  // Handled first because the list has no display mode; its callback is passed on unwrapped, so an
  // empty one stays empty.
  if (modeKey == u"list")
    return {QStringLiteral("view_list_rounded"), inList, std::move(onList)};
  TimelineDisplayMode mode = TimelineDisplayMode::timeline;
  QString icon = QStringLiteral("timeline");
  if (modeKey == u"days") {
    mode = TimelineDisplayMode::days;
    icon = QStringLiteral("view_week_rounded");
  } else if (modeKey == u"calendar") {
    mode = TimelineDisplayMode::calendar;
    icon = QStringLiteral("calendar_month_rounded");
  }
  // The action owns its callback and mode, so it can outlive this call. Calling an empty
  // std::function would throw, hence the check.
  return {icon, !inList && currentDisplayMode == mode, [onDisplayMode = std::move(onDisplayMode), mode] {
            if (onDisplayMode)
              onDisplayMode(mode);
          }};
}

}  // namespace quelta

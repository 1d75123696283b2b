/*
 * Turns a saved window position and size into a rectangle that can be shown on the screens
 * connected now. The saved rectangle is tried first; failing that, the size is fitted to one
 * screen's free area and centred there. The calculation keeps no state.
 */
#include "app/shell/window_placement.h"

#include <algorithm>
#include <cmath>

namespace quelta {

namespace {

// Clamped before rounding, so a huge stored value cannot overflow int; NaN and infinity become 0.
int toPixels(double value) {
  if (!std::isfinite(value))
    return 0;
  return static_cast<int>(std::lround(std::clamp(value, -1.0e6, 1.0e6)));
}

}  // namespace

QRect placementBounds(const WindowPlacement& placement, const QList<ScreenArea>& screens, QSize minimum) {
  const QSize saved(std::max(toPixels(placement.width), minimum.width()),
                    std::max(toPixels(placement.height), minimum.height()));
  if (placement.x && placement.y && std::isfinite(*placement.x) && std::isfinite(*placement.y)) {
    const QRect bounds(QPoint(toPixels(*placement.x), toPixels(*placement.y)), saved);
    const bool onScreen = std::any_of(screens.begin(), screens.end(), [&](const ScreenArea& screen) {
      return screen.geometry.contains(bounds);
    });
    if (onScreen || screens.isEmpty())
      return bounds;
  }
  if (screens.isEmpty())
    return QRect(QPoint(0, 0), saved);
  const auto primary =
      std::find_if(screens.begin(), screens.end(), [](const ScreenArea& s) { return s.primary; });
  const QRect area = (primary != screens.end() ? *primary : screens.first()).available;
  // The minimum is applied last and wins: with saved 1200 and minimum 800, an area of 1024 gives
  // 1024, but one of 700 gives 800.
  const QSize size(std::max(std::min(saved.width(), area.width()), minimum.width()),
                   std::max(std::min(saved.height(), area.height()), minimum.height()));
  QRect bounds(QPoint(0, 0), size);
  bounds.moveCenter(area.center());
  // A screen smaller than the minimum size: keep the title bar reachable at the area's top-left corner.
  bounds.moveLeft(std::max(bounds.left(), area.left()));
  bounds.moveTop(std::max(bounds.top(), area.top()));
  return bounds;
}

}  // namespace quelta

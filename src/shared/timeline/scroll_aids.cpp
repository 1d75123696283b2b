/*
 * Plain arithmetic for drag auto-scroll and for flings that end on a step; nothing here holds
 * state, so callers pass the current position and extents each time.
 */
#include "shared/timeline/scroll_aids.h"

#include "shared/timeline/timeline_metrics.h"

#include <cmath>

namespace quelta {

int autoScrollDirection(double pointer, double viewportExtent, double edge) {
  if (pointer < edge)
    return -1;
  if (pointer > viewportExtent - edge)
    return 1;
  return 0;
}

std::optional<double> autoScrollTarget(double pixels, int direction, double minExtent, double maxExtent,
                                       double step) {
  const double target = clampToLower(pixels + direction * step, minExtent, maxExtent);
  if (target == pixels)
    return std::nullopt;
  return target;
}

SnapFling snapFling(double pixels, double velocity, double naturalEnd, double step, double minExtent,
                    double maxExtent, double tolerance) {
  if (step <= 0)
    return {};
  if ((velocity <= 0 && pixels <= minExtent) || (velocity >= 0 && pixels >= maxExtent))
    return {};
  // Snap first, then clamp: with step 1200 a natural end of 1700 gives 1200, while an end limit
  // that is no multiple of the step can still be the target.
  const double target = clampToLower(roundHalfAway(naturalEnd / step) * step, minExtent, maxExtent);
  if (std::abs(target - pixels) < tolerance)
    return {SnapFling::Kind::stay, pixels};
  return {SnapFling::Kind::spring, target};
}

double flingRest(double pixels, double velocity, double deceleration) {
  if (deceleration <= 0)
    return pixels;
  // Multiplying by the absolute value keeps the sign: −1000 px/s at 500 px/s² travels −1000 px.
  return pixels + velocity * std::abs(velocity) / (2 * deceleration);
}

}  // namespace quelta

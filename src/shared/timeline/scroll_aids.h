#pragma once

#include <optional>

namespace quelta {

// Edge auto-scroll: a drag held within `edge` of either end of a viewport scrolls it by `step` every tick.
inline constexpr double kAutoScrollEdge = 80.0;
inline constexpr double kAutoScrollStep = 14.0;
inline constexpr int kAutoScrollTickMs = 16;

// -1 toward the start, +1 toward the end, 0 outside both zones. The zones are open at their inner boundary,
// and in a viewport too small for two zones the start zone wins.
int autoScrollDirection(double pointer, double viewportExtent, double edge = kAutoScrollEdge);
// Where one tick moves the position, or none when it is already against the end it runs to.
std::optional<double> autoScrollTarget(double pixels, int direction, double minExtent, double maxExtent,
                                       double step = kAutoScrollStep);

// How a fling ends when its rest must fall on a multiple of a step (the day columns of a grid).
struct SnapFling {
  enum class Kind { parent, stay, spring };
  Kind kind = Kind::parent;
  double target = 0;
  bool operator==(const SnapFling&) const = default;
};
// `naturalEnd` is where the unsnapped fling would rest. A step of 0 or less, and a fling pushing against the
// edge it sits at, are left to the ordinary physics; a rest within `tolerance` of the current position
// does not move at all.
SnapFling snapFling(double pixels, double velocity, double naturalEnd, double step, double minExtent,
                    double maxExtent, double tolerance);
// Where a fling at `velocity` (px/s) decelerating at `deceleration` (px/s²) comes to rest.
double flingRest(double pixels, double velocity, double deceleration);

}  // namespace quelta

#pragma once

#include <algorithm>
#include <cmath>

namespace quelta {

// A pinch as a zoom about the fingers' centre. The zoom follows the fingers' spread since the pinch
// began (the zoom at its start times the gesture's scale, kept within the limits), not the change since
// the last update: a pinch that runs past a limit and comes back ends where the fingers are, not short
// of where it began.
class PinchZoom {
 public:
  PinchZoom(double minZoom, double maxZoom) : min_(minZoom), max_(maxZoom) {}

  void begin(double zoom) { start_ = zoom; }
  // The factor that takes `currentZoom` to the zoom for the gesture's scale; 1 for a scale or zoom that
  // is not a positive number.
  double factor(double currentZoom, double gestureScale) const {
    if (!(gestureScale > 0) || !std::isfinite(gestureScale) || !(currentZoom > 0) ||
        !std::isfinite(currentZoom))
      return 1;
    return std::clamp(start_ * gestureScale, min_, max_) / currentZoom;
  }

 private:
  double min_;
  double max_;
  double start_ = 1;
};

}  // namespace quelta

/*
 * Turns a press and the moves after it into reports, using the press position and two flags.
 * started_ is set only while pressed_ holds, and release or cancel clears both.
 */
#include "shared/timeline/drag_tracker.h"

#include <cmath>

namespace quelta {

bool TimelineDragTracker::press(QPointF global, bool isMouse, bool primaryHeld) {
  if (!isMouse || !primaryHeld)
    return false;
  pressGlobal_ = global;
  pressed_ = true;
  started_ = false;
  return true;
}

TimelineDragTracker::MoveReports TimelineDragTracker::move(QPointF global) {
  MoveReports out;
  if (!pressed_)
    return out;
  const double dx = global.x() - pressGlobal_.x();
  if (!started_) {
    const double ax = std::abs(dx);
    const double ay = std::abs(global.y() - pressGlobal_.y());
    // Both comparisons are strict: 12 px across and 8 px down starts nothing, since 1.5 × 8 is 12,
    // while 13 px across does.
    if (!(ax > kThreshold && ax > kSlopeRatio * ay))
      return out;
    started_ = true;
    out.start = Report{Report::Kind::start, 0, global.x()};
  }
  out.update = Report{Report::Kind::update, dx, global.x()};
  return out;
}

std::optional<TimelineDragTracker::Report> TimelineDragTracker::release() {
  return finish(Report::Kind::end);
}

std::optional<TimelineDragTracker::Report> TimelineDragTracker::cancel() {
  return finish(Report::Kind::cancel);
}

std::optional<TimelineDragTracker::Report> TimelineDragTracker::finish(Report::Kind kind) {
  // Saved before the reset, as it decides whether the owner hears anything.
  const bool wasStarted = started_;
  pressed_ = false;
  started_ = false;
  if (!wasStarted)
    return std::nullopt;
  return Report{kind, 0, 0};
}

}  // namespace quelta

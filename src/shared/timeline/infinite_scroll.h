#pragma once

namespace quelta {

// Growth of a timeline strip by whole days while the user scrolls toward either end. Days are only ever
// added; adding them at the start pushes the content right, which the scroll offset must follow.
enum class TimelineGrowth { none, past, future };

inline constexpr int kTimelineInitialDays = 7;
inline constexpr int kTimelineGrowthDays = 5;
// Five days: the distance from either end at which the strip grows.
inline constexpr double kTimelineGrowthEdge = 6000.0;
inline constexpr int kTimelineGrowthPauseMs = 100;

struct TimelineScrollGate {
  bool growing = false;
  bool dragging = false;
  bool ready = false;
  bool attached = true;  // the scroll view has a position (a laid-out viewport)
};

// What one scroll event starts: at most one growth, and none while a step runs, a drag is held or the host
// has not made its initial scroll. Exactly 6000 from an end starts none.
TimelineGrowth growthForScroll(double offset, double maxExtent, TimelineScrollGate gate);

struct TimelineDayCounts {
  int before = kTimelineInitialDays;
  int after = kTimelineInitialDays;
};

// Widens the counts to reach at least the given days on each side, never narrowing. Returns the pixels the
// content moved right (days added before the anchor), which the scroll offset must add.
double includeDayOffsets(TimelineDayCounts& counts, int before, int after);

}  // namespace quelta

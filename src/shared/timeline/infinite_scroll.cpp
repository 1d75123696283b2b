/*
 * Decides whether a scroll position calls for more days at either end, and widens the day counts.
 */
#include "shared/timeline/infinite_scroll.h"

#include "shared/timeline/timeline_metrics.h"

#include <algorithm>

namespace quelta {

TimelineGrowth growthForScroll(double offset, double maxExtent, TimelineScrollGate gate) {
  if (gate.growing || gate.dragging || !gate.ready || !gate.attached)
    return TimelineGrowth::none;
  // The start is tested first, so a strip near both ends at once grows into the past.
  if (offset < kTimelineGrowthEdge)
    return TimelineGrowth::past;
  if (offset > maxExtent - kTimelineGrowthEdge)
    return TimelineGrowth::future;
  return TimelineGrowth::none;
}

double includeDayOffsets(TimelineDayCounts& counts, int before, int after) {
  const int newBefore = std::max(counts.before, before);
  const int newAfter = std::max(counts.after, after);
  if (newBefore == counts.before && newAfter == counts.after)
    return 0;
  // Going from 7 and 7 days to 10 and 12 returns three day widths.
  const int added = newBefore - counts.before;
  counts = {newBefore, newAfter};
  return added * TimelineMetrics::dayWidth;
}

}  // namespace quelta

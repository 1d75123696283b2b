#pragma once

#include "features/activities/domain/activity_stats_index.h"
#include "shared/pickers/day_stats_summary.h"

namespace quelta::DayStatsSummaries {

// One day's statistics as the day statistics panel shows them: at most `maxItems` titles per list.
DayStatsSummary summarize(const DayStats& stats, int maxItems, bool russian);

}  // namespace quelta::DayStatsSummaries

/*
 * Condenses one day's statistics into ready-made numbers and texts for display. Totals come first,
 * then a line per activity type, then the shortened title lists. Wording is left to DayStatsRules,
 * which receives the language flag.
 */
#include "features/activities/views/day_stats_summaries.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quelta::DayStatsSummaries {

namespace {

QStringList titlesOf(const QList<Activity>& activities) {
  QStringList titles;
  titles.reserve(activities.size());
  for (const Activity& activity : activities)
    titles.append(activity.title);
  return titles;
}

}  // namespace

DayStatsSummary summarize(const DayStats& stats, int maxItems, bool russian) {
  DayStatsSummary summary;
  summary.planned = int(stats.planned.size());
  summary.completed = int(stats.completed.size());
  summary.nothingPlanned = stats.planned.isEmpty();
  // Keeps the share within 0 to 1 whatever the statistics return.
  summary.fraction = std::clamp(stats.fraction(), 0.0, 1.0);
  summary.complete = stats.isComplete();
  // With 2 completed of 5 planned this reads "2/5".
  summary.centre = u"%1/%2"_s.arg(summary.completed).arg(summary.planned);
  summary.sentence = DayStatsRules::countsSentence(summary.completed, summary.planned, russian);
  // The order written here is the order of the breakdown. A type with nothing planned gets no
  // entry.
  for (ActivityType type : {ActivityType::habit, ActivityType::task, ActivityType::event}) {
    const int planned = int(stats.plannedOf(type).size());
    if (planned == 0)
      continue;
    const int completed = int(stats.completedOf(type).size());
    summary.breakdown.append(
        {type, completed, planned,
         u"%1 %2/%3"_s.arg(DayStatsRules::typeLabel(type, russian)).arg(completed).arg(planned)});
  }
  // Only the title lists are shortened; the counts above cover the full lists.
  summary.completedList = DayStatsRules::listed(titlesOf(stats.completed), maxItems);
  summary.remainingList = DayStatsRules::listed(titlesOf(stats.remaining()), maxItems);
  return summary;
}

}  // namespace quelta::DayStatsSummaries

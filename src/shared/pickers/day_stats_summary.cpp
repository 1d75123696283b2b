#include "shared/pickers/day_stats_summary.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quelta::DayStatsRules {

namespace {

QStringList titlesOf(const QList<Activity>& activities) {
  QStringList titles;
  titles.reserve(activities.size());
  for (const Activity& activity : activities)
    titles.append(activity.title);
  return titles;
}

}  // namespace

QString countsSentence(int completed, int planned, bool russian) {
  return russian ? u"%1 из %2 выполнено"_s.arg(completed).arg(planned)
                 : u"%1 of %2 done"_s.arg(completed).arg(planned);
}

QString typeLabel(ActivityType type, bool russian) {
  switch (type) {
    case ActivityType::habit:
      return russian ? u"Привычки"_s : u"Habits"_s;
    case ActivityType::task:
      return russian ? u"Задачи"_s : u"Tasks"_s;
    case ActivityType::event:
      return russian ? u"События"_s : u"Events"_s;
  }
  return {};
}

DayStatsSummary::Listed listed(const QStringList& titles, int maxItems) {
  const int shown = std::clamp(maxItems, 0, int(titles.size()));
  DayStatsSummary::Listed result{titles.mid(0, shown), QString()};
  if (titles.size() > shown)
    result.more = u"+"_s + QString::number(titles.size() - shown);
  return result;
}

DayStatsSummary summarize(const DayStats& stats, int maxItems, bool russian) {
  DayStatsSummary summary;
  summary.planned = int(stats.planned.size());
  summary.completed = int(stats.completed.size());
  summary.nothingPlanned = stats.planned.isEmpty();
  summary.fraction = std::clamp(stats.fraction(), 0.0, 1.0);
  summary.complete = stats.isComplete();
  summary.centre = u"%1/%2"_s.arg(summary.completed).arg(summary.planned);
  summary.sentence = countsSentence(summary.completed, summary.planned, russian);
  for (ActivityType type : {ActivityType::habit, ActivityType::task, ActivityType::event}) {
    const int planned = int(stats.plannedOf(type).size());
    if (planned == 0)
      continue;
    const int completed = int(stats.completedOf(type).size());
    summary.breakdown.append(
        {type, completed, planned, u"%1 %2/%3"_s.arg(typeLabel(type, russian)).arg(completed).arg(planned)});
  }
  summary.completedList = listed(titlesOf(stats.completed), maxItems);
  summary.remainingList = listed(titlesOf(stats.remaining()), maxItems);
  return summary;
}

}  // namespace quelta::DayStatsRules

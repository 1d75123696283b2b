/*
 * Builds the bilingual texts and shortened title lists of a day's statistics, each from its
 * arguments alone.
 */
#include "shared/pickers/day_stats_summary.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quelta::DayStatsRules {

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
  // The clamp makes a negative limit list nothing and a large one list everything. Five titles
  // with a limit of 3 give three titles and "+2"; a limit of 0 gives "+5".
  const int shown = std::clamp(maxItems, 0, int(titles.size()));
  DayStatsSummary::Listed result{titles.mid(0, shown), QString()};
  if (titles.size() > shown)
    result.more = u"+"_s + QString::number(titles.size() - shown);
  return result;
}

}  // namespace quelta::DayStatsRules

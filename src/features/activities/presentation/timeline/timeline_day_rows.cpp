/*
 * Converts between plain lists of activities and rows that refer to them: the constructors wrap
 * each element of a list in a reference, the map does so day by day, and toList copies the
 * activities back out.
 */
#include "features/activities/presentation/timeline/timeline_day_rows.h"

namespace quelta {

TimelineDayRows::TimelineDayRows(const QList<Activity>& activities) {
  rows_.reserve(activities.size());
  for (qsizetype i = 0; i < activities.size(); ++i)
    rows_.append(ActivityRef(activities, i));
}

TimelineDayRows::TimelineDayRows(std::initializer_list<Activity> activities)
    : TimelineDayRows(QList<Activity>(activities)) {}

QList<Activity> TimelineDayRows::toList() const {
  QList<Activity> list;
  list.reserve(rows_.size());
  for (const ActivityRef& row : rows_)
    list.append(*row);
  return list;
}

TimelineDayMap::TimelineDayMap(const QMap<int, QList<Activity>>& lists) {
  for (auto day = lists.cbegin(); day != lists.cend(); ++day)
    insert(day.key(), TimelineDayRows(day.value()));
}

}  // namespace quelta

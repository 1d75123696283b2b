#pragma once

#include "core/domain/activity_enums.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quelta {

// What the day statistics panel shows of one day, in the interface language. The activities feature
// fills it from its day statistics.
struct DayStatsSummary {
  struct TypeCount {
    ActivityType type = ActivityType::task;
    int completed = 0;
    int planned = 0;
    QString text;  // "Tasks 1/3"
    bool operator==(const TypeCount&) const = default;
  };
  // The first titles of a list and the "+n" line for the rest (empty when all are listed).
  struct Listed {
    QStringList titles;
    QString more;
    bool operator==(const Listed&) const = default;
  };

  bool nothingPlanned = true;
  int completed = 0;
  int planned = 0;
  double fraction = 0;  // 0..1
  bool complete = false;
  QString centre;              // "2/5"
  QString sentence;            // "2 of 5 done"
  QList<TypeCount> breakdown;  // habit, task, event; only types with something planned
  Listed completedList;
  Listed remainingList;

  bool operator==(const DayStatsSummary&) const = default;
};

namespace DayStatsRules {

// "2 of 5 done" ("2 из 5 выполнено").
QString countsSentence(int completed, int planned, bool russian);
QString typeLabel(ActivityType type, bool russian);
DayStatsSummary::Listed listed(const QStringList& titles, int maxItems);

}  // namespace DayStatsRules

}  // namespace quelta

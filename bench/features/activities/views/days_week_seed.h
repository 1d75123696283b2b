#pragma once

// The crowded week the days grid benchmarks lay out and draw.
#include "features/activities/presentation/activity_values.h"

#include <QString>

#include <chrono>

namespace quelta::bench {

inline const CalendarDate kFirst(2026, 10, 22);  // the week holds the autumn clock change

// `occurrences` timed occurrences over 7 days: one in twenty is a daily series (seen on every day, with
// a moved occurrence on some days), the rest one-offs of mixed starts and lengths, every fifth a child.
inline ActivitiesSnapshot week(int occurrences) {
  ActivitiesSnapshot s;
  QList<ActivityException> rows;
  const int series = occurrences / 20;
  for (int i = 0; i < series; ++i) {
    Activity a;
    a.id = QStringLiteral("s%1").arg(i);
    a.title = a.id;
    a.periodicity = ActivityPeriodicity::daily;
    a.dueDate = kFirst.addDays(-3);
    a.dueTime = DateTime::local(2026, 10, 19, 6 + i % 14, (i * 15) % 60);
    a.endTime = a.dueTime->add(std::chrono::minutes(30 + (i % 4) * 15));
    a.createdAt = DateTime::local(2026, 1, 1, 0, i % 60);
    s.activities.append(a);
    ActivityException moved;
    moved.id = QStringLiteral("x%1").arg(i);
    moved.seriesId = a.id;
    moved.originalDate = kFirst.addDays(i % 7);
    moved.overrideDueTime = DateTime::local(kFirst.year(), kFirst.month(), kFirst.day() + i % 7, 20, 0);
    rows.append(moved);
  }
  const int oneOffs = occurrences - series * 7;
  for (int i = 0; i < oneOffs; ++i) {
    const CalendarDate day = kFirst.addDays(i % 7);
    const int start = (i * 37) % (22 * 60);
    Activity a;
    a.id = QStringLiteral("a%1").arg(i);
    a.title = a.id;
    a.dueDate = day;
    a.dueTime = DateTime::local(day.year(), day.month(), day.day(), start / 60, start % 60);
    a.endTime = a.dueTime->add(std::chrono::minutes(15 + (i * 53) % 180));
    a.createdAt = DateTime::local(2026, 1, 1, 0, i % 60);
    if (i % 5 == 4)
      a.parentActivityId = QStringLiteral("a%1").arg(i - 1);
    s.activities.append(a);
  }
  s.exceptions = ActivityExceptionIndex::of(rows);
  s.revision = 1;
  return s;
}

}  // namespace quelta::bench

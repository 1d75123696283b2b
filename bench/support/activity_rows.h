#pragma once

// Activity and exception rows of a realistic shape, shared by the benchmarks that fill a database.
#include "core/database/activity_exception_model.h"
#include "core/database/activity_model.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>

namespace quelta::bench {

inline ActivityModel activityRow(const QString& id, int i) {
  ActivityModel m;
  m.id = id;
  m.title = QStringLiteral("Activity ") + QString::number(i);
  m.description = QStringLiteral("Something to do, with a few words of description");
  m.type = i % 3;
  m.status = i % 4;
  m.priority = i % 4;
  m.periodicity = i % 8;
  m.dueDate = CalendarDate(2024, 1 + i % 12, 1 + i % 28);
  m.dueTime = DateTime::local(2024, 1, 1, i % 24, i % 60);
  m.createdAt = DateTime::local(2024, 1, 1, 0, 0, i % 60);
  m.updatedAt = DateTime::local(2024, 2, 1, 0, 0, i % 60);
  m.tagIds = {QStringLiteral("tag-a"), QStringLiteral("tag-b")};
  m.repeatDays = {1, 3, 5};
  m.completedDates = {CalendarDate(2024, 1, 2), CalendarDate(2024, 1, 3)};
  m.sortOrder = i;
  m.version = 1;
  return m;
}

// An override of one occurrence of the series "a" + (i mod activityCount).
inline ActivityExceptionModel exceptionRow(int i, int activityCount) {
  ActivityExceptionModel m;
  m.id = QStringLiteral("e") + QString::number(i);
  m.seriesId = QStringLiteral("a") + QString::number(i % activityCount);
  m.originalDate = DateTime::local(2024, 1 + i % 12, 1 + i % 28);
  m.overrideTitle = QStringLiteral("Moved");
  m.overrideStatus = i % 4;
  m.createdAt = DateTime::local(2024, 1, 1);
  m.updatedAt = DateTime::local(2024, 1, 2);
  return m;
}

// The rows prefix + "0" ... prefix + (count - 1), as a benchmark seeds its database with.
inline QList<ActivityModel> activityRows(int count, const QString& prefix = QStringLiteral("a")) {
  QList<ActivityModel> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i)
    rows.append(activityRow(prefix + QString::number(i), i));
  return rows;
}

// Overrides spread over the series "a0" ... "a" + (activityCount - 1).
inline QList<ActivityExceptionModel> exceptionRows(int count, int activityCount) {
  QList<ActivityExceptionModel> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i)
    rows.append(exceptionRow(i, activityCount));
  return rows;
}

}  // namespace quelta::bench

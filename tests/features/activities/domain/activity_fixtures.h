/*
 * Builds small activities, exception rows and ids for the domain tests, and lets QTest print dates
 * in failure messages. The builders stack: series starts from oneOff and tombstone from row, so a
 * default changed in one of those reaches the other.
 */
#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>
#include <QTest>

#include <cstring>
#include <memory>

namespace quelta {

// QTest prints these values when a comparison fails.
inline char* toString(const CalendarDate& date) {
  // QTest releases the text with delete[], so it needs a copy of its own; the temporary byte array
  // ends with this statement. The overload sits in the namespace of the type so that argument
  // lookup finds it.
  return qstrdup(date.toIso8601String().toUtf8().constData());
}
inline char* toString(const DateTime& value) {
  return qstrdup(value.toIso8601String().toUtf8().constData());
}

namespace fixtures {

inline CalendarDate day(int year, int month, int dayOfMonth) {
  return CalendarDate(year, month, dayOfMonth);
}
inline DateTime at(int year, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0) {
  return DateTime::local(year, month, dayOfMonth, hour, minute, second);
}

inline Activity oneOff(const QString& id, const CalendarDate& due) {
  Activity a;
  a.id = id;
  // The title repeats the id, so lists of titles can be compared directly.
  a.title = id;
  a.createdAt = DateTime::local(2025, 12, 1, 8);
  a.dueDate = due;
  return a;
}

inline Activity series(const QString& id, ActivityPeriodicity periodicity, const CalendarDate& due) {
  Activity a = oneOff(id, due);
  a.periodicity = periodicity;
  return a;
}

inline ActivityException row(const QString& id, const QString& seriesId, const DateTime& originalDate,
                             const DateTime& updatedAt = DateTime::local(2026, 1, 1, 10)) {
  ActivityException r;
  r.id = id;
  r.seriesId = seriesId;
  r.originalDate = originalDate;
  // One argument fills both times, so a fresh row looks never updated.
  r.createdAt = updatedAt;
  r.updatedAt = updatedAt;
  return r;
}

inline ActivityException tombstone(const QString& id, const QString& seriesId, const DateTime& originalDate) {
  ActivityException r = row(id, seriesId, originalDate);
  r.isDeleted = true;
  return r;
}

// Ids "id-1", "id-2", ... in call order; copies (as std::function makes) share the count.
struct CountingIds {
  std::shared_ptr<int> count = std::make_shared<int>(0);
  QString operator()() const { return QStringLiteral("id-%1").arg(++*count); }
  int calls() const { return *count; }
};

}  // namespace fixtures
}  // namespace quelta

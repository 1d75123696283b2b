#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"
#include "features/activities/domain/activity_exception_index.h"

#include <QList>
#include <QString>

namespace quelta {

// One planned reminder. `id` is what the desktop's notification server and the pending set know it by.
struct ScheduledNotification {
  int id = 0;
  QString activityId;
  CalendarDate occurrenceDay;
  DateTime fireAt;  // local

  bool operator==(const ScheduledNotification&) const = default;
};

// Which reminders should be pending at `now`. Pure. Ids are derived from everything a reminder shows
// (language, texts, lead, fire minute), so a change of any of them retires the old id and gives a new one.
namespace NotificationPlan {

// In the order of the activities and, within a series, of its days; the caller sorts.
QList<ScheduledNotification> build(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                   const QString& languageCode, const DateTime& now);
// The id of a one-off reminder.
int notificationId(const QString& activityId, const DateTime& fireAt, const QString& contentKey);

// The horizon in days for the number of recurring activities that ask for reminders.
int horizonDays(int recurringCount);
// A fixed 30-bit hash over the UTF-16 code units, the same in every run, folded below 2^31 - 1.
int idFromKey(const QString& key);
QString dateKey(const DateTime& day);
QString minuteKey(const DateTime& moment);
QString contentKey(const Activity& activity, const ActivityExceptionIndex& index, const QString& languageCode,
                   const DateTime& day);

}  // namespace NotificationPlan

}  // namespace quelta

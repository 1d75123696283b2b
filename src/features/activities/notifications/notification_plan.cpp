/*
 * Works out which reminders should be pending at a given moment, without scheduling them. build
 * keeps the activities that want a reminder, derives from the number of series how far ahead to
 * look, and hands each activity to buildSingle or buildRecurring. Both get the firing time from
 * fireTimeFor and hash it with the activity's id and the shown content into the reminder's id. An
 * unchanged reminder therefore gets the same id from every plan, and an edited one normally gets a
 * new id.
 */
#include "features/activities/notifications/notification_plan.h"

#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_recurrence.h"

#include <chrono>
#include <cstdlib>

namespace quelta::NotificationPlan {

namespace {

constexpr qint64 kIdModulus = 0x7FFFFFFF;

bool wantsReminder(const Activity& activity) {
  // A lead of 0 minutes is still a set value and means a reminder at the start itself.
  return activity.dueTime.has_value() && activity.notificationMinutesBefore.has_value();
}

std::optional<DateTime> fireTimeFor(const Activity& activity, const ActivityExceptionIndex& index,
                                    const CalendarDate& day) {
  // The due time gives only the hour and minute; the date comes from `day`. Due at 09:00 with a
  // lead of 30 minutes fires at 08:30, and a lead longer than the time since midnight fires on an
  // earlier day.
  const auto due = index.effectiveDueTimeFor(activity, day);
  if (!due)
    return std::nullopt;
  const int lead = index.effectiveNotificationMinutesFor(activity, day).value_or(0);
  const DateTime start = DateTime::local(day.year(), day.month(), day.day(), due->hour(), due->minute());
  // Elapsed minutes, so a lead across a clock change still lands that long before the start.
  return start.subtract(std::chrono::minutes(lead));
}

std::optional<ScheduledNotification> buildSingle(const Activity& activity,
                                                 const ActivityExceptionIndex& index, const QString& language,
                                                 const DateTime& now) {
  if (activity.status == ActivityStatus::completed || activity.status == ActivityStatus::cancelled)
    return std::nullopt;
  // An activity without a due date is tried for today first.
  CalendarDate day = activity.dueDate.value_or(CalendarDate(now));
  auto fire = fireTimeFor(activity, index, day);
  if (!fire)
    return std::nullopt;
  // At 10:00, an undated activity due at 09:00 with a lead of 15 minutes has missed today's 08:45
  // and gets tomorrow's. The time is worked out again for the new day, because exceptions are
  // looked up per day.
  if (!activity.dueDate && fire->isBefore(now)) {
    // An undated activity is due every day at its time: announce the next one.
    day = CalendarDate(now).addDays(1);
    fire = fireTimeFor(activity, index, day);
    if (!fire)
      return std::nullopt;
  }
  // A firing time equal to `now` still counts; only an earlier one is dropped.
  if (fire->isBefore(now))
    return std::nullopt;
  return ScheduledNotification{notificationId(activity.id, *fire, contentKey(activity, index, language, day)),
                               activity.id, day, *fire};
}

// An occurrence is done through the activity's own status, its completed day or the day's
// exception row; in that row cancelled silences the reminder just as completed does.
bool isDoneOn(const Activity& activity, const ActivityExceptionIndex& index, const CalendarDate& day) {
  if (activity.status == ActivityStatus::completed || ActivityCompletion::isCompletedOnDay(activity, day))
    return true;
  const auto row = index.findForSeries(activity.seriesId(), day);
  return row && row->overrideStatus &&
         (*row->overrideStatus == ActivityStatus::completed ||
          *row->overrideStatus == ActivityStatus::cancelled);
}

void buildRecurring(const Activity& activity, const ActivityExceptionIndex& index, const QString& language,
                    const DateTime& now, const DateTime& horizonEnd, QList<ScheduledNotification>& out) {
  if (!activity.dueTime)
    return;
  const QString series = activity.seriesId();
  for (const CalendarDate& day : ActivityRecurrence::getOccurrencesInRange(activity, now, horizonEnd)) {
    if (index.isOccurrenceDeleted(series, day) || isDoneOn(activity, index, day))
      continue;
    const auto fire = fireTimeFor(activity, index, day);
    if (!fire || fire->isBefore(now))
      continue;
    // Holds the occurrence's day besides the firing minute and the content, so a change to any of
    // them changes the key.
    const QString key = activity.id + u'_' + dateKey(day) + u'_' + minuteKey(*fire) + u'_' +
                        contentKey(activity, index, language, day);
    out.append({idFromKey(key), activity.id, day, *fire});
  }
}

}  // namespace

// The more series there are, the fewer days are planned. With daily series, 2 over 30 days, 5 over
// 10, 10 over 5 and 20 over 3 give about 60, 50, 50 and 60 reminders, close to the 64 that the
// service keeps.
int horizonDays(int recurringCount) {
  if (recurringCount <= 2)
    return 30;
  if (recurringCount <= 5)
    return 10;
  if (recurringCount <= 10)
    return 5;
  if (recurringCount <= 20)
    return 3;
  return 2;
}

// The id depends on the key alone, with unsigned arithmetic that wraps on overflow, so it can be
// compared between runs. Different keys can still share an id.
int idFromKey(const QString& key) {
  quint32 h = 0;
  for (const QChar c : key) {
    h += c.unicode();
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  // The mask leaves 30 bits, at most 1,073,741,823, so the id is never negative and fits an int.
  const qint64 hash = h & 0x3FFFFFFF;
  return static_cast<int>(std::llabs(hash) % kIdModulus);
}

QString dateKey(const DateTime& day) {
  const DateFields f = day.fields();
  // Padding gives every part a fixed width: 5 March 2025 becomes 20250305.
  return QStringLiteral("%1%2%3")
      .arg(f.year, 4, 10, QChar(u'0'))
      .arg(f.month, 2, 10, QChar(u'0'))
      .arg(f.day, 2, 10, QChar(u'0'));
}

QString minuteKey(const DateTime& moment) {
  const DateFields f = moment.fields();
  // Seconds are left out, so two moments within one minute give the same key.
  return dateKey(moment) +
         QStringLiteral("%1%2").arg(f.hour, 2, 10, QChar(u'0')).arg(f.minute, 2, 10, QChar(u'0'));
}

// Joins what the reminder's text depends on, with the day's exceptions applied: "en|Gym||15" for
// the title Gym, no description and a lead of 15 minutes. The start needs no part of its own, as
// it is the firing time plus the lead.
QString contentKey(const Activity& activity, const ActivityExceptionIndex& index, const QString& languageCode,
                   const DateTime& day) {
  return languageCode + u'|' + index.effectiveTitleFor(activity, day) + u'|' +
         index.effectiveDescriptionFor(activity, day) + u'|' +
         QString::number(index.effectiveNotificationMinutesFor(activity, day).value_or(0));
}

int notificationId(const QString& activityId, const DateTime& fireAt, const QString& contentKey) {
  return idFromKey(activityId + u'_' + minuteKey(fireAt) + u'_' + contentKey);
}

QList<ScheduledNotification> build(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                   const QString& languageCode, const DateTime& now) {
  // A first pass is needed because the horizon depends on the count of all series that want a
  // reminder. The pointers lead into the caller's list, which outlives them.
  QList<const Activity*> kept;
  int recurring = 0;
  for (const Activity& activity : activities) {
    if (!wantsReminder(activity))
      continue;
    kept.append(&activity);
    if (activity.isRecurring())
      ++recurring;
  }
  const DateTime horizonEnd = now.add(std::chrono::hours(24 * horizonDays(recurring)));
  QList<ScheduledNotification> plan;
  for (const Activity* activity : kept) {
    // The horizon limits only the series; a one-off activity is planned however far ahead it lies.
    if (!activity->isRecurring()) {
      if (auto single = buildSingle(*activity, index, languageCode, now))
        plan.append(*single);
    } else {
      buildRecurring(*activity, index, languageCode, now, horizonEnd, plan);
    }
  }
  // Grouped by activity and not sorted by time; a caller that keeps only the soonest has to sort
  // first.
  return plan;
}

}  // namespace quelta::NotificationPlan

/*
 * Answers the days grid's questions about a calendar day and keeps each answer until the data
 * change. A request for a column width pulls a chain: slotsFor reads timedForDay, which reads
 * forDay, which resolves records through withException. The caches rest on one snapshot and one
 * completed flag, so update has to run before questions about new data, and it empties the caches
 * together.
 */
#include "features/activities/presentation/days/day_activities_projection.h"

#include "core/time/calendar_date.h"
#include "features/activities/domain/occurrence_queries.h"

namespace quelta {

// Two moments of one date, such as 09:00 and 17:30, give the same key, so any time of the day
// finds the same cache entry.
qint64 DayActivitiesProjection::dayKey(const DateTime& day) {
  return CalendarDate(day).value().millisecondsSinceEpoch();
}

bool DayActivitiesProjection::update(const ActivitiesSnapshotValue& snapshot, bool showCompleted) {
  // The first call has to pass even if its revision equals that of the default snapshot, hence
  // hasSnapshot_.
  if (hasSnapshot_ && snapshot.revision() == snapshot_.revision() && showCompleted == showCompleted_)
    return false;
  hasSnapshot_ = true;
  snapshot_ = snapshot;
  showCompleted_ = showCompleted;
  occurrences_.clear();
  dayLists_.clear();
  timedLists_.clear();
  slots_.clear();
  return true;
}

Activity DayActivitiesProjection::withException(const Activity& record, const DateTime& day) {
  const QString key = record.id + u'_' + CalendarDate(day).toIso8601String().left(10);
  auto it = occurrences_.find(key);
  if (it == occurrences_.end())
    it = occurrences_.insert(key, snapshot_.snapshot().exceptions.applyExceptionTo(record, day));
  return *it;
}

QList<Activity> DayActivitiesProjection::forDay(const DateTime& day) {
  const qint64 key = dayKey(day);
  auto it = dayLists_.find(key);
  if (it == dayLists_.end()) {
    const ActivitiesSnapshot& data = snapshot_.snapshot();
    it = dayLists_.insert(
        key, activitiesForDay(
                 data.activities, data.exceptions, day,
                 [&](const Activity& record) { return withException(record, day); }, showCompleted_));
  }
  return *it;
}

QList<Activity> DayActivitiesProjection::timedForDay(const DateTime& day) {
  const qint64 key = dayKey(day);
  auto it = timedLists_.find(key);
  if (it == timedLists_.end()) {
    QList<Activity> timed;
    for (const Activity& occurrence : forDay(day)) {
      // An occurrence completed by its own status is left out here even when showCompleted keeps
      // it in forDay.
      if (occurrence.dueTime && occurrence.status != ActivityStatus::completed)
        timed.append(occurrence);
    }
    it = timedLists_.insert(key, std::move(timed));
  }
  return *it;
}

DaySlots DayActivitiesProjection::slotsFor(const DateTime& day) {
  const qint64 key = dayKey(day);
  auto it = slots_.find(key);
  if (it == slots_.end()) {
    // The timed list holds occurrences already, so each is measured as it is.
    it = slots_.insert(key, DaySlotRules::resolveDayBlockSlots(
                                timedForDay(day), [](const Activity& o) { return o; }, day));
  }
  return *it;
}

double DayActivitiesProjection::requiredColumnWidth(const QList<DateTime>& days) {
  double widest = 0;
  // A day without blocks asks for 0, so the most crowded day decides.
  for (const DateTime& day : days)
    widest = std::max(widest, DaySlotRules::requiredWidth(slotsFor(day)));
  return widest;
}

}  // namespace quelta

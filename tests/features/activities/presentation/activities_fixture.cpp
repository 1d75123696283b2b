/*
 * Turns plain maps into activities and serves them to views as a snapshot with a rising revision.
 * load builds a whole new snapshot through make, while reorder records the ids it was given and,
 * if switched on, writes their positions into a copy of the current snapshot. Both store the new
 * snapshot before they emit snapshotChanged, so a handler reads the new data.
 */
#include "activities_fixture.h"

namespace quelta::test {

namespace {
CalendarDate dayOf(const QVariant& value) {
  const QDate date = value.toDateTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}
// Goes through the epoch, so the moment is kept whatever time zone the value carries.
DateTime timeOf(const QVariant& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toDateTime().toMSecsSinceEpoch());
}
}  // namespace

// A missing key leaves the field at its default, except that the title falls back to the id and
// the type to 1. Presence is what counts for keys such as day: one with a null value is still
// converted.
ActivityValue FakeActivitiesFeed::make(const QVariantMap& fields) const {
  Activity a;
  a.id = fields.value(QStringLiteral("id")).toString();
  a.title = fields.value(QStringLiteral("title"), a.id).toString();
  a.type = ActivityType(fields.value(QStringLiteral("type"), 1).toInt());
  a.createdAt = DateTime::local(2024, 1, 1);
  if (fields.contains(QStringLiteral("day")))
    a.dueDate = dayOf(fields.value(QStringLiteral("day")));
  if (fields.contains(QStringLiteral("end")))
    a.endDate = dayOf(fields.value(QStringLiteral("end")));
  // Sets no due date: a map that needs both must give day as well.
  if (fields.contains(QStringLiteral("time")))
    a.dueTime = timeOf(fields.value(QStringLiteral("time")));
  if (fields.contains(QStringLiteral("endTime")))
    a.endTime = timeOf(fields.value(QStringLiteral("endTime")));
  if (fields.contains(QStringLiteral("parent")))
    a.parentActivityId = fields.value(QStringLiteral("parent")).toString();
  if (fields.value(QStringLiteral("daily")).toBool())
    a.periodicity = ActivityPeriodicity::daily;
  if (fields.contains(QStringLiteral("color")))
    a.colorValue = qint64(fields.value(QStringLiteral("color")).toLongLong());
  if (fields.contains(QStringLiteral("endTime")))
    a.endTime = timeOf(fields.value(QStringLiteral("endTime")));
  a.description = fields.value(QStringLiteral("description")).toString();
  if (fields.contains(QStringLiteral("icon")))
    a.iconName = fields.value(QStringLiteral("icon")).toString();
  if (fields.contains(QStringLiteral("status")))
    a.status = ActivityStatus(fields.value(QStringLiteral("status")).toInt());
  if (fields.contains(QStringLiteral("priority")))
    a.priority = ActivityPriority(fields.value(QStringLiteral("priority")).toInt());
  if (fields.contains(QStringLiteral("sortOrder")))
    a.sortOrder = fields.value(QStringLiteral("sortOrder")).toLongLong();
  for (const QVariant& done : fields.value(QStringLiteral("completedOn")).toList())
    a.completedDates << dayOf(done);
  return ActivityValue(a);
}

void FakeActivitiesFeed::reorder(const QVariantList& activities) {
  lastReorder_.clear();
  for (const QVariant& value : activities)
    lastReorder_ << value.value<ActivityValue>().id();
  ++reorders_;
  // Handlers of this signal see the new count and ids but still the old snapshot.
  Q_EMIT reordered();
  if (!appliesReorders_)
    return;
  ActivitiesSnapshot next = snapshot_.snapshot();
  for (Activity& activity : next.activities) {
    // The place in the list becomes the sort order: for c, a, the activity c gets 0 and a gets 1.
    // Activities not listed keep theirs.
    if (const qsizetype at = lastReorder_.indexOf(activity.id); at >= 0)
      activity.sortOrder = qint64(at);
  }
  next.revision = ++revision_;
  snapshot_ = ActivitiesSnapshotValue(std::move(next));
  Q_EMIT snapshotChanged();
}

void FakeActivitiesFeed::load(const QVariantList& activities) {
  ActivitiesSnapshot snapshot;
  for (const QVariant& fields : activities)
    snapshot.activities << make(fields.toMap()).activity();
  snapshot.revision = ++revision_;
  snapshot_ = ActivitiesSnapshotValue(std::move(snapshot));
  Q_EMIT snapshotChanged();
  // Comes last, so the data is in place when loadedChanged fires. A second load emits only
  // snapshotChanged, because the flag is already set.
  setLoaded(true);
}

}  // namespace quelta::test

#include "moc_activities_fixture.cpp"

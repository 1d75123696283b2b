/*
 * Turns the plain maps of view tests into activity values and snapshots, and turns a value back
 * into a map for checks. Times cross over as instants, through milliseconds since the epoch. Apart
 * from the revision counter the fixture keeps no state, so the order of calls matters only for the
 * numbering of snapshots.
 */
#include "timeline_fixture.h"

namespace quelta::test {

namespace {
DateTime timeOf(const QVariant& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toDateTime().toMSecsSinceEpoch());
}
// An empty time becomes an invalid variant, so a check can tell "no end" from a date.
QVariant dateOf(const std::optional<DateTime>& t) {
  return t ? QVariant(QDateTime::fromMSecsSinceEpoch(t->millisecondsSinceEpoch())) : QVariant();
}
}  // namespace

ActivityValue TimelineFixture::make(const QVariantMap& fields) const {
  Activity a;
  a.id = fields.value(QStringLiteral("id")).toString();
  // Without a title the id is shown, so a test can find a block by its id alone.
  a.title = fields.value(QStringLiteral("title"), a.id).toString();
  a.type = ActivityType(fields.value(QStringLiteral("type"), 1).toInt());
  a.createdAt = fields.contains(QStringLiteral("created")) ? timeOf(fields.value(QStringLiteral("created")))
                                                           : DateTime::local(2024, 1, 1);
  if (fields.contains(QStringLiteral("time"))) {
    a.dueTime = timeOf(fields.value(QStringLiteral("time")));
    // The day is taken from the time, so the two cannot disagree. Without a time both stay empty.
    a.dueDate = CalendarDate(*a.dueTime);
  }
  // A length needs a start: "minutes" without "time" is ignored. 90 minutes are added as
  // 5,400,000,000 microseconds.
  if (fields.contains(QStringLiteral("minutes")) && a.dueTime)
    a.endTime =
        a.dueTime->add(Microseconds(fields.value(QStringLiteral("minutes")).toLongLong() * 60'000'000));
  if (fields.contains(QStringLiteral("parent")))
    a.parentActivityId = fields.value(QStringLiteral("parent")).toString();
  if (fields.value(QStringLiteral("daily")).toBool())
    a.periodicity = ActivityPeriodicity::daily;
  if (fields.contains(QStringLiteral("status")))
    a.status = ActivityStatus(fields.value(QStringLiteral("status")).toInt());
  if (fields.contains(QStringLiteral("icon")))
    a.iconName = fields.value(QStringLiteral("icon")).toString();
  if (fields.contains(QStringLiteral("color")))
    a.colorValue = qint64(fields.value(QStringLiteral("color")).toLongLong());
  return ActivityValue(a);
}

ActivitiesSnapshotValue TimelineFixture::snapshot(const QVariantList& activities) {
  ActivitiesSnapshot snapshot;
  for (const QVariant& fields : activities)
    snapshot.activities << make(fields.toMap()).activity();
  // Raised before use: the first snapshot is revision 1 and each later one is higher, even for
  // identical data.
  snapshot.revision = ++revision_;
  return ActivitiesSnapshotValue(std::move(snapshot));
}

QVariantMap TimelineFixture::fieldsOf(const ActivityValue& activity) const {
  const Activity& a = activity.activity();
  return {{QStringLiteral("id"), a.id},
          {QStringLiteral("title"), a.title},
          {QStringLiteral("due"), dateOf(a.dueTime)},
          {QStringLiteral("end"), dateOf(a.endTime)},
          {QStringLiteral("status"), int(a.status)},
          {QStringLiteral("type"), int(a.type)}};
}

}  // namespace quelta::test

#include "moc_timeline_fixture.cpp"

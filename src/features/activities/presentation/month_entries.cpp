/*
 * Serves the month view's day entries from one snapshot. Both entriesFor and rowHeight go through
 * entriesOf, which asks the cache with the snapshot's revision.
 */
#include "features/activities/presentation/month_entries.h"

#include <QVariantMap>

#include <algorithm>

namespace quelta {

void MonthEntries::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  // Equal revisions count as equal data: changed activities under the same revision would be
  // ignored here.
  if (snapshot.snapshot().revision == snapshot_.snapshot().revision)
    return;
  snapshot_ = snapshot;
  Q_EMIT snapshotChanged();
}

const QList<ActivityTreeEntry>& MonthEntries::entriesOf(const QDateTime& day) {
  // The day is taken in local time, whatever time zone the QDateTime carries.
  const QDate date = day.toLocalTime().date();
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  return cache_.entries(data.activities, data.exceptions, data.revision,
                        CalendarDate(date.year(), date.month(), date.day()));
}

QVariantList MonthEntries::entriesFor(const QDateTime& day) {
  QVariantList out;
  for (const ActivityTreeEntry& entry : entriesOf(day)) {
    const ActivityValue value(entry.activity);
    out.append(QVariantMap{{QStringLiteral("activity"), QVariant::fromValue(value)},
                           {QStringLiteral("isChild"), value.isChild()},
                           {QStringLiteral("depth"), entry.depth}});
  }
  return out;
}

double MonthEntries::rowHeight(const QVariantList& dates) {
  // The fullest day sets the height; without dates it is the height for 0 entries.
  int largest = 0;
  for (const QVariant& date : dates)
    largest = std::max(largest, int(entriesOf(date.toDateTime()).size()));
  return DesktopMonthRules::rowHeight(largest);
}

}  // namespace quelta

#include "moc_month_entries.cpp"

#pragma once

#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/desktop_month_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QVariantList>

namespace quelta {

// The entries of the month view's days, computed once per day and data revision: a change of month
// reuses the days both months show, new data drops them all.
class MonthEntries : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY snapshotChanged)
  // Read by bindings that call entriesFor, so they follow new data.
  Q_PROPERTY(double revision READ revision NOTIFY snapshotChanged)
  Q_PROPERTY(int computedDays READ computedDays NOTIFY snapshotChanged)

 public:
  using QObject::QObject;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  double revision() const { return snapshot_.revision(); }
  int computedDays() const { return cache_.computedDays(); }

  // [{ activity, isChild, depth }] of the day, in order.
  Q_INVOKABLE QVariantList entriesFor(const QDateTime& day);
  // The height of a week row of these dates.
  Q_INVOKABLE double rowHeight(const QVariantList& dates);

 Q_SIGNALS:
  void snapshotChanged();

 private:
  const QList<ActivityTreeEntry>& entriesOf(const QDateTime& day);

  ActivitiesSnapshotValue snapshot_;
  MonthEntriesCache cache_;
};

}  // namespace quelta

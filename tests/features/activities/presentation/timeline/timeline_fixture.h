#pragma once

#include "features/activities/presentation/activity_values.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace quelta::test {

// Builds the desktop timeline's data in view tests from plain maps
// { id, title, time, minutes, parent, daily, status, icon, created }: `time` a Date, `minutes` the length
// (absent: open-ended), `status` the ActivityStatus position, `created` a Date that orders equal times.
class TimelineFixture : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  Q_INVOKABLE quelta::ActivitiesSnapshotValue snapshot(const QVariantList& activities);
  Q_INVOKABLE quelta::ActivityValue make(const QVariantMap& fields) const;
  // The fields of a value, for checks: { id, title, due, end, status } with times as Dates.
  Q_INVOKABLE QVariantMap fieldsOf(const quelta::ActivityValue& activity) const;

 private:
  quint64 revision_ = 0;
};

}  // namespace quelta::test

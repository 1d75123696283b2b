#pragma once

#include "features/activities/presentation/activity_values.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>

namespace quelta {

// The day counts of a year view, worked out on a worker over a copy of the activities and the year.
// Each change of the data (a new revision) or of the year starts a computation; only the newest one's
// result is applied, and none after this object is gone. Until then the previous counts stay.
class YearDayCounts : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY inputChanged)
  Q_PROPERTY(int year READ year WRITE setYear NOTIFY inputChanged)
  // How many computations were started; the one applied last.
  Q_PROPERTY(int generation READ generation NOTIFY inputChanged)
  Q_PROPERTY(int appliedGeneration READ appliedGeneration NOTIFY countsChanged)

 public:
  explicit YearDayCounts(QObject* parent = nullptr);
  ~YearDayCounts() override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  int year() const { return year_; }
  void setYear(int year);
  int generation() const { return generation_; }
  int appliedGeneration() const { return applied_; }
  const QHash<QString, int>& counts() const { return counts_; }

  // The count of the day with this key ("2026-05-03"), 0 when it has none.
  Q_INVOKABLE int count(const QString& dayKey) const { return counts_.value(dayKey); }

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void inputChanged();
  void countsChanged();

 private:
  void rebuild();

  ActivitiesSnapshotValue snapshot_;
  int year_ = 0;
  int generation_ = 0;
  int applied_ = 0;
  bool complete_ = false;
  QHash<QString, int> counts_;
};

}  // namespace quelta

#pragma once

#include "features/activities/domain/activity_stats_index.h"
#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/statistics_rules.h"
#include "shared/theme/app_colors.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace quelta {

// The figures of the statistics screen. The index, the heat map's days and the streaks are worked out
// on a worker whenever the data changes; only the newest result is applied, and none once this object is
// gone. Day and week figures are then read from the index, which caches each day.
class StatisticsModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY inputChanged)
  // The day the heat map and streaks end on; the current day unless a test sets it.
  Q_PROPERTY(QDateTime today READ today WRITE setToday NOTIFY inputChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY computed)
  Q_PROPERTY(int generation READ generation NOTIFY inputChanged)
  Q_PROPERTY(int appliedGeneration READ appliedGeneration NOTIFY computed)
  // [{ title, color, current, best }] in the index's order.
  Q_PROPERTY(QVariantList streaks READ streaks NOTIFY computed)
  Q_PROPERTY(int heatmapDays READ heatmapDays NOTIFY computed)
  // The day shown in detail (local midnight); the page's day when given, else today.
  Q_PROPERTY(QDateTime selectedDay READ selectedDay NOTIFY selectedDayChanged)

 public:
  explicit StatisticsModel(QObject* parent = nullptr);
  ~StatisticsModel() override;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  QDateTime today() const;
  void setToday(const QDateTime& today);
  bool ready() const { return result_ != nullptr; }
  int generation() const { return generation_; }
  int appliedGeneration() const { return applied_; }
  QVariantList streaks() const;
  int heatmapDays() const;

  QDateTime selectedDay() const;
  // Opens on the calendar day of `day`, or on today when it is not valid.
  Q_INVOKABLE void openOn(const QDateTime& day);
  // Keeps only the calendar day of `day`.
  Q_INVOKABLE void selectDay(const QDateTime& day);

  // The day statistics panel's summary of a day (8 entries per list).
  Q_INVOKABLE QVariantMap daySummary(const QDateTime& day, bool russian) const;
  // The seven bars ending on `day`: [{ date, label, day, planned, completed, height (-1: none), complete }].
  Q_INVOKABLE QVariantList week(const QDateTime& day, bool russian) const;
  // The completion colour of a day for the month calendar, or undefined when nothing is planned.
  Q_INVOKABLE QVariant dayColor(const QDateTime& day, const quelta::AppColors& colors) const;
  // One colour per heat-map day, oldest first.
  Q_INVOKABLE QVariantList heatmapColors(const quelta::AppColors& colors) const;

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void inputChanged();
  void computed();
  void selectedDayChanged();

 private:
  struct Result {
    std::shared_ptr<const ActivityStatsIndex> index;
    RangeStats year;
    QList<StreakStats> streaks;
  };
  static std::shared_ptr<const Result> compute(QList<Activity> activities, ActivityExceptionIndex exceptions,
                                               CalendarDate today);
  void rebuild();
  CalendarDate todayDate() const;

  ActivitiesSnapshotValue snapshot_;
  QDateTime today_;
  bool complete_ = false;
  int generation_ = 0;
  int applied_ = 0;
  std::shared_ptr<const Result> result_;
  std::unique_ptr<StatisticsCubit> cubit_;
};

}  // namespace quelta

#pragma once

#include "features/activities/domain/activity_stats_index.h"
#include "features/activities/presentation/activity_values.h"
#include "shared/theme/app_colors.h"

#include "core/async/memo.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace quelta {

// The rules of the activities headers' small controls, for their views. Modes travel as their keys
// ("timeline", "days", "calendar", "list"), the calendar zoom as "month" or "year".
class ActivityControlsQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ActivityControls)
  QML_SINGLETON

 public:
  using QObject::QObject;

  // { left, top, maxHeight, anchorX } of the day pill's card in overlay coordinates.
  Q_INVOKABLE QVariantMap cardPlacement(const QRectF& pill, const QSizeF& overlay, double gap) const;
  Q_INVOKABLE double progressFraction(double progress) const;

  // `maxDays` is a number or undefined.
  Q_INVOKABLE int sliderMax(const QVariant& maxDays) const;
  Q_INVOKABLE int clampDays(int value, int max) const;
  Q_INVOKABLE int sliderDivisions(int max) const;
  Q_INVOKABLE int roundValue(double value) const;
  Q_INVOKABLE QString sliderLabel(int value, const QVariant& maxDays, bool russian) const;

  // [{ key, mode, label, icon }] in the cleaned order.
  Q_INVOKABLE QVariantList modeTabs(const QStringList& modeOrder, bool russian) const;
  // { current, currentIcon, menu: [{ key, icon, tap }] } where tap is "list" or the display mode.
  Q_INVOKABLE QVariantMap collapsedKeys(const QString& viewMode, const QString& displayMode,
                                        const QStringList& modeOrder) const;
  Q_INVOKABLE QString dayNavigationLabel(const QString& mode, int daysCount, const QDateTime& selectedDay,
                                         int calendarYear, const QString& zoom,
                                         const QDateTime& calendarMonth, const QDateTime& now,
                                         bool russian) const;
};

// The day pill card's statistics: the index over the shown activities, built only while the card is
// open and kept until the activities change.
class CalendarPillStats : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesSnapshotValue snapshot READ snapshot WRITE setSnapshot NOTIFY snapshotChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  // Changes whenever the figures may have changed, for views that draw from them.
  Q_PROPERTY(int generation READ generation NOTIFY generationChanged)
  // How many times an index was built; for tests.
  Q_PROPERTY(int builds READ builds NOTIFY generationChanged)

 public:
  using QObject::QObject;

  ActivitiesSnapshotValue snapshot() const { return snapshot_; }
  void setSnapshot(const ActivitiesSnapshotValue& snapshot);
  bool active() const { return active_; }
  void setActive(bool active);
  int generation() const { return generation_; }
  int builds() const { return builds_; }

  // The day's completion colour at the tint level, or undefined when nothing is planned (or closed).
  Q_INVOKABLE QVariant dayColor(const QDateTime& day, const quelta::AppColors& colors, double tint) const;
  // The day statistics panel's summary of a day, at most four names per list.
  Q_INVOKABLE QVariantMap daySummary(const QDateTime& day, bool russian) const;

 Q_SIGNALS:
  void snapshotChanged();
  void activeChanged();
  void generationChanged();

 private:
  const ActivityStatsIndex* index() const;
  void touch();

  ActivitiesSnapshotValue snapshot_;
  bool active_ = false;
  int generation_ = 0;
  mutable int builds_ = 0;
  mutable Memo<std::shared_ptr<const ActivityStatsIndex>, quint64> memo_;
};

}  // namespace quelta

#pragma once

#include "features/activities/presentation/activity_values.h"
#include "shared/theme/app_colors.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

class ActivitiesFeed;

// The rules of the shared activity views (day headers, card, swipe, reschedule sheet, list rows) for QML.
// Days cross as local date-times; only their calendar day is read. `timeFormat` is "h12", "h24", "system",
// or empty while the settings load (24-hour).
class ActivityViewRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE double circleSizeFor(double textScale) const;
  Q_INVOKABLE double heightFor(double textScale) const;
  // "MON" and so on, in the interface language.
  Q_INVOKABLE QString weekdayShort(const QDateTime& day, bool russian) const;
  Q_INVOKABLE bool sameDay(const QDateTime& a, const QDateTime& b) const;

  Q_INVOKABLE QColor typeColorFor(const quelta::ActivityValue& activity,
                                  const quelta::AppColors& colors) const;
  // "" without a due time.
  Q_INVOKABLE QString timeLabelFor(const quelta::ActivityValue& activity, const QString& timeFormat,
                                   bool russian) const;
  Q_INVOKABLE double minimumHeightFor(const QString& title, const QString& description) const;
  Q_INVOKABLE bool isCompletedOn(const quelta::ActivityValue& activity, const QDateTime& day) const;
  // The elapsed part (0..1) of the occurrence on `day` at `now`; -1 before it starts or without times.
  Q_INVOKABLE double elapsedFraction(const quelta::ActivityValue& activity, const QDateTime& day,
                                     const QDateTime& now) const;
  Q_INVOKABLE QString description(const quelta::ActivityValue& activity) const;
  Q_INVOKABLE QString iconName(const quelta::ActivityValue& activity) const;

  Q_INVOKABLE double swipeThreshold(double width) const;
  Q_INVOKABLE bool acceptsSwipe(QPointF accumulated, double slop) const;
  Q_INVOKABLE double swipeProgress(double offset, double threshold) const;

  Q_INVOKABLE QDateTime roundToInterval(const QDateTime& value) const;
  // [{ date, caption, dayOfMonth }] for the fourteen days from `today`.
  Q_INVOKABLE QVariantList dayPills(const QDateTime& today, bool russian) const;
  // { start, end } (end undefined when none) after the wheel turned to `value`.
  Q_INVOKABLE QVariantMap wheelTurned(const QDateTime& start, const QVariant& end, bool editingEnd,
                                      const QDateTime& value) const;
  Q_INVOKABLE QDateTime endForFirstTap(const QDateTime& start) const;
  // The sheet's first end: the activity's end time rounded, or undefined.
  Q_INVOKABLE QVariant initialEnd(const quelta::ActivityValue& activity) const;
  Q_INVOKABLE QString formatTime(const QDateTime& value, const QString& timeFormat, bool russian) const;
  Q_INVOKABLE QString formatDay(const QDateTime& day, const QString& pattern, bool russian) const;

  Q_INVOKABLE QString previewText(const QStringList& names) const;
  // Fields the list rows read: ActivityStatus and ActivityPriority as their stored positions.
  Q_INVOKABLE int status(const quelta::ActivityValue& activity) const;
  Q_INVOKABLE int priority(const quelta::ActivityValue& activity) const;
  Q_INVOKABLE QStringList tagIds(const quelta::ActivityValue& activity) const;
  Q_INVOKABLE QStringList knowledgeItemIds(const quelta::ActivityValue& activity) const;
  // The titles of the related activities found in `snapshot`, in the activity's order.
  Q_INVOKABLE QStringList relatedTitles(const quelta::ActivityValue& activity,
                                        const quelta::ActivitiesSnapshotValue& snapshot) const;
  // The time cell of a desktop row: "", the start, or the start, " → " and the end.
  Q_INVOKABLE QString rowTimeLabel(const quelta::ActivityValue& activity, const QString& timeFormat,
                                   bool russian) const;
};

// The writes of the shared activity views, through the activities feed.
class ActivityViewActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // Completes the occurrence of `day` and gives the number that undoes it; 0 when the occurrence is
  // already done on that day, which is then left alone (an undo would otherwise reopen it).
  Q_INVOKABLE int completeOccurrence(quelta::ActivitiesFeed* feed, const quelta::ActivityValue& activity,
                                     const QDateTime& day) const;
  // The desktop box: completes an open occurrence, reopens a completed one. { token, completing }.
  Q_INVOKABLE QVariantMap toggleComplete(quelta::ActivitiesFeed* feed, const quelta::ActivityValue& activity,
                                         const QDateTime& day) const;
  Q_INVOKABLE void toggleInProgress(quelta::ActivitiesFeed* feed, const quelta::ActivityValue& shown,
                                    const QDateTime& day) const;
  // The time menu: "set_start", "set_end" with the picked hour and minute, or "clear_time".
  Q_INVOKABLE void editTime(quelta::ActivitiesFeed* feed, const quelta::ActivityValue& shown,
                            const QDateTime& day, const QString& choice, int hour, int minute) const;
  // The hour and minute the time picker opens at for "set_start" or "set_end": { hour, minute }.
  Q_INVOKABLE QVariantMap pickerStart(const quelta::ActivityValue& shown, const QDateTime& day,
                                      const QString& choice) const;
  Q_INVOKABLE void toggleTag(quelta::ActivitiesFeed* feed, const quelta::ActivityValue& shown,
                             const QString& tagId) const;
  Q_INVOKABLE void toggleKnowledgeItem(quelta::ActivitiesFeed* feed, const quelta::ActivityValue& shown,
                                       const QString& pageId) const;
};

}  // namespace quelta

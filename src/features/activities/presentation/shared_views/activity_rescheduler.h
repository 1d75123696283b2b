#pragma once

#include "features/activities/presentation/activity_reschedule_port.h"
#include "features/activities/presentation/activity_values.h"
#include "features/activities/presentation/shared_views/activity_reschedule_mixin.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <memory>

namespace quelta {

class ActivitiesFeed;

// The rescheduling of one view, made in QML as a child of that view: it lives exactly as long as the view,
// so a change waiting on the "Change time?" question writes nothing once the view is gone. The question
// opens over `dialogContext`, else over the item it belongs to.
class ActivityRescheduler : public ActivityReschedulePort {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesFeed* feed READ feed WRITE setFeed NOTIFY feedChanged)
  Q_PROPERTY(QQuickItem* dialogContext READ dialogContext WRITE setDialogContext NOTIFY dialogContextChanged)

 public:
  explicit ActivityRescheduler(QObject* parent = nullptr);
  ~ActivityRescheduler() override;

  ActivitiesFeed* feed() const { return feed_; }
  void setFeed(ActivitiesFeed* feed);
  QQuickItem* dialogContext() const;
  void setDialogContext(QQuickItem* item);

  QCoro::Task<> changeActivityTime(Activity activity, DateTime newStart, std::optional<DateTime> newEnd,
                                   DateTime day) override;
  void updateRecurringOccurrenceTime(const Activity& activity, const DateTime& day, const DateTime& newStart,
                                     const std::optional<DateTime>& newEnd) override;
  void moveThisRecurringOccurrence(const Activity& activity, const DateTime& oldDay, const DateTime& newStart,
                                   const std::optional<DateTime>& newEnd, const DateTime& targetDay) override;
  void shiftActivityChildren(const QString& parentId, Microseconds delta,
                             const QSet<QString>& excludeIds = {}) override;

  // For QML: starts changeActivityTime; `newEnd` is a date or undefined.
  Q_INVOKABLE void reschedule(const quelta::ActivityValue& activity, const QDateTime& newStart,
                              const QVariant& newEnd, const QDateTime& day);

 Q_SIGNALS:
  void feedChanged();
  void dialogContextChanged();
  // The "Change time?" question is open (for tests that answer it).
  void dialogOpened(QObject* dialog);

 private:
  ActivityRescheduleMixin* mixin();

  QPointer<ActivitiesFeed> feed_;
  QPointer<QQuickItem> dialogContext_;
  std::unique_ptr<ActivityRescheduleMixin> mixin_;
};

}  // namespace quelta

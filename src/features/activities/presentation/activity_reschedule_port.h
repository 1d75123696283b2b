#pragma once

#include "core/domain/activity.h"
#include "core/time/date_time.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace quelta {

// The one path by which a view changes the time of an activity. Each view that moves or resizes
// activities holds its own instance (a child of the view, so it goes when the view goes); the instance
// decides what is written and announces each completed change with `rescheduled`.
//
// Times are local date-times; `day` is the calendar day on which the view showed the occurrence.
class ActivityReschedulePort : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ActivityReschedulePort)
  QML_UNCREATABLE("An interface; views are given an implementation")

 public:
  using QObject::QObject;

  // Completes when the decision (with the "Change time?" question for a series changed on its own day)
  // and its writes are done.
  virtual QCoro::Task<> changeActivityTime(Activity activity, DateTime newStart,
                                           std::optional<DateTime> newEnd, DateTime day) = 0;
  virtual void updateRecurringOccurrenceTime(const Activity& activity, const DateTime& day,
                                             const DateTime& newStart,
                                             const std::optional<DateTime>& newEnd) = 0;
  virtual void moveThisRecurringOccurrence(const Activity& activity, const DateTime& oldDay,
                                           const DateTime& newStart, const std::optional<DateTime>& newEnd,
                                           const DateTime& targetDay) = 0;
  virtual void shiftActivityChildren(const QString& parentId, Microseconds delta,
                                     const QSet<QString>& excludeIds = {}) = 0;

 Q_SIGNALS:
  // Once after every completed change through changeActivityTime, and after moveThisRecurringOccurrence.
  void rescheduled();
};

}  // namespace quelta

#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>

namespace quelta {

// The extra object of a navigation to "/activities/new": the due date proposed for the new activity.
struct NewActivityRouteArgs {
  Q_GADGET
  Q_PROPERTY(QDateTime initialDueDate MEMBER initialDueDate)

 public:
  QDateTime initialDueDate;  // invalid: none
};

// The extra object of a navigation to "/statistics": the day the statistics open on.
struct StatisticsRouteArgs {
  Q_GADGET
  Q_PROPERTY(QDateTime initialDay MEMBER initialDay)

 public:
  QDateTime initialDay;  // invalid: none
};

}  // namespace quelta

Q_DECLARE_METATYPE(quelta::NewActivityRouteArgs)
Q_DECLARE_METATYPE(quelta::StatisticsRouteArgs)

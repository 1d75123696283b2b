#pragma once

#include "core/async/stream.h"
#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quelta {

// The only road between the activity use cases and the stored activities and exception rows, always in
// the scope of the active workspace: a row of another workspace counts as missing. Never throws.
class ActivitiesRepository {
 public:
  virtual ~ActivitiesRepository() = default;

  // Live activities of the active workspace in list order: unpositioned ones first (newest first), then
  // the positioned ones by ascending position.
  virtual QCoro::Task<Result<QList<Activity>>> getActivities() = 0;
  // Every exception row of the active workspace, removed-occurrence markers included.
  virtual QCoro::Task<Result<QList<ActivityException>>> getExceptions() = 0;
  // Follow the active workspace: a switch brings the new workspace's list without listening again.
  virtual Stream<QList<Activity>> watchActivities() = 0;
  virtual Stream<QList<ActivityException>> watchExceptions() = 0;

  virtual QCoro::Task<Result<Activity>> getActivityById(QString id) = 0;
  virtual QCoro::Task<Result<void>> addActivity(Activity activity) = 0;
  virtual QCoro::Task<Result<void>> updateActivity(Activity activity) = 0;
  // Both rows or neither.
  virtual QCoro::Task<Result<void>> updateActivityWithException(Activity activity,
                                                                ActivityException exception) = 0;
  virtual QCoro::Task<Result<void>> deleteActivity(QString id) = 0;
  // Undated activities take positions 0, 1, … in the given order; dated ones are left alone.
  virtual QCoro::Task<Result<void>> reorderActivities(QList<Activity> activities) = 0;
  virtual QCoro::Task<Result<void>> saveException(ActivityException exception) = 0;
  // Removes the row for good; an id not in the active workspace deletes nothing and succeeds.
  virtual QCoro::Task<Result<void>> deleteException(QString id) = 0;
};

}  // namespace quelta

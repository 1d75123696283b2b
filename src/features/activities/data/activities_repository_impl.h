/*
 * Declares the database-backed repository for activities and their exceptions. Reads come in two
 * forms, an awaitable one-shot result and a stream to watch, while changes are awaitable calls
 * that report success or failure through Result. The list helpers are static, so they can be used
 * without a database.
 */
#pragma once

#include "core/database/activity_model.h"
#include "core/logging/logger.h"
#include "core/time/clock.h"
#include "features/activities/data/activities_repository.h"

#include <memory>

namespace quelta {

class AppDatabase;
class ActiveWorkspace;

class ActivitiesRepositoryImpl final : public ActivitiesRepository {
 public:
  // Reads and writes go through the database's ActivitiesDao; `clock` stamps update times, each write
  // after the time of the row it replaces (editTime).
  ActivitiesRepositoryImpl(AppDatabase& database, ActiveWorkspace& workspace,
                           std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  QCoro::Task<Result<QList<Activity>>> getActivities() override;
  QCoro::Task<Result<QList<ActivityException>>> getExceptions() override;
  Stream<QList<Activity>> watchActivities() override;
  Stream<QList<ActivityException>> watchExceptions() override;
  QCoro::Task<Result<Activity>> getActivityById(QString id) override;
  QCoro::Task<Result<void>> addActivity(Activity activity) override;
  QCoro::Task<Result<void>> updateActivity(Activity activity) override;
  QCoro::Task<Result<void>> updateActivityWithException(Activity activity,
                                                        ActivityException exception) override;
  QCoro::Task<Result<void>> deleteActivity(QString id) override;
  QCoro::Task<Result<void>> reorderActivities(QList<Activity> activities) override;
  QCoro::Task<Result<void>> saveException(ActivityException exception) override;
  QCoro::Task<Result<void>> deleteException(QString id) override;

  // Live rows only, in list order.
  static QList<Activity> mapActivities(const QList<ActivityModel>& models);
  // Takes two domain activities, not database rows, so it applies after the mapping from
  // ActivityModel.
  static bool compareActivities(const Activity& a, const Activity& b);

 private:
  void logRejectedActivity(const QString& id) const;
  void logRejectedException(const QString& id) const;

  // Held by reference, not owned: the database and the workspace must outlive this repository and
  // its unfinished tasks.
  AppDatabase& database_;
  ActiveWorkspace& workspace_;
  // Shared ownership lets a caller pass its own clock, for example a fixed one; without one, each
  // repository makes its own SystemClock.
  std::shared_ptr<const Clock> clock_;
  Logger logger_{QStringLiteral("ActivitiesRepository")};
};

}  // namespace quelta

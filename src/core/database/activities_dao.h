#pragma once

#include "core/async/stream.h"
#include "core/database/activities_table.h"
#include "core/database/activity_exception_model.h"
#include "core/database/activity_exceptions_table.h"
#include "core/database/activity_model.h"
#include "core/database/dao_support.h"
#include "core/database/db_context.h"
#include "core/database/workspace_pair.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace quelta {

class AppDatabase;

// The one way single rows of activities and activity_exceptions are read and written. It converts rows
// and models, scopes by workspace where asked, stamps the current workspace into rows it inserts and
// announces each put; filtering, ordering, update times and ownership checks are the callers' work.
//
// Every asynchronous operation has a worker-side form taking a DbContext, for use inside
// AppDatabase::transaction; its announcements then follow the transaction's commit.
class ActivitiesDao {
 public:
  explicit ActivitiesDao(AppDatabase& database) : database_(database) {}

  QCoro::Task<Result<void>> putActivity(ActivityModel model);
  QCoro::Task<Result<void>> putException(ActivityExceptionModel model);
  QCoro::Task<Result<void>> putAllActivities(QList<ActivityModel> models,
                                             std::optional<QString> workspaceId = std::nullopt);
  QCoro::Task<Result<void>> putAllExceptions(QList<ActivityExceptionModel> models,
                                             std::optional<QString> workspaceId = std::nullopt);

  QCoro::Task<Result<std::optional<ActivityModel>>> getActivity(QString id);
  QCoro::Task<Result<std::optional<WorkspacePair<ActivityModel>>>> getActivityWithWorkspace(QString id);
  QCoro::Task<Result<std::optional<ActivityExceptionModel>>> getException(QString id);
  QCoro::Task<Result<std::optional<WorkspacePair<ActivityExceptionModel>>>> getExceptionWithWorkspace(
      QString id);
  QCoro::Task<Result<QList<ActivityModel>>> getActivitiesInWorkspace(QString workspaceId);
  QCoro::Task<Result<QList<ActivityExceptionModel>>> getExceptionsInWorkspace(QString workspaceId);
  Stream<QList<ActivityModel>> watchActivitiesInWorkspace(const QString& workspaceId);
  Stream<QList<ActivityExceptionModel>> watchExceptionsInWorkspace(const QString& workspaceId);
  // Rows of every workspace whose status override is this position, tombstones left out.
  QCoro::Task<Result<QList<ActivityExceptionModel>>> getExceptionsWithStatusOverride(qint64 status);
  QCoro::Task<Result<void>> deleteExceptionInWorkspace(QString id, QString workspaceId);
  QCoro::Task<Result<WorkspaceGroups<ActivityModel>>> getAllActivitiesByWorkspace();
  QCoro::Task<Result<WorkspaceGroups<ActivityExceptionModel>>> getAllExceptionsByWorkspace();
  // The two reads above a share at a time, as TagsDao::getShare.
  QCoro::Task<Result<QList<WorkspaceStart>>> activityWorkspacesInReadOrder();
  QCoro::Task<Result<RowShare<ActivityModel>>> getActivityShare(QString workspaceId, qint64 after, int limit);
  QCoro::Task<Result<QList<WorkspaceStart>>> exceptionWorkspacesInReadOrder();
  QCoro::Task<Result<RowShare<ActivityExceptionModel>>> getExceptionShare(QString workspaceId, qint64 after,
                                                                          int limit);
  QCoro::Task<Result<QList<ActivityModel>>> getAllActivities();
  QCoro::Task<Result<QList<ActivityExceptionModel>>> getAllExceptions();
  QCoro::Task<Result<void>> clearAllActivities();
  QCoro::Task<Result<void>> clearAllExceptions();

  // Worker side. Errors are thrown as SqlError.
  static void putActivity(DbContext& context, const ActivityModel& model);
  static void putException(DbContext& context, const ActivityExceptionModel& model);
  static void putAllActivities(DbContext& context, const QList<ActivityModel>& models,
                               const std::optional<QString>& workspaceId);
  static void putAllExceptions(DbContext& context, const QList<ActivityExceptionModel>& models,
                               const std::optional<QString>& workspaceId);
  // The two above for models whose writes were made ready ahead (readyActivity / readyException, on any
  // thread).
  static void putAllReadyActivities(DbContext& context, std::span<const ReadyPut<Activities>> puts,
                                    const std::optional<QString>& workspaceId);
  static void putAllReadyExceptions(DbContext& context, std::span<const ReadyPut<ActivityExceptions>> puts,
                                    const std::optional<QString>& workspaceId);
  static std::optional<WorkspacePair<ActivityModel>> getActivityWithWorkspace(DbContext& context,
                                                                              const QString& id);
  static std::optional<WorkspacePair<ActivityExceptionModel>> getExceptionWithWorkspace(DbContext& context,
                                                                                        const QString& id);
  // The stored rows among `ids`, by id, each read with one statement.
  static QHash<QString, ActivityModel> getActivitiesByIds(DbContext& context, const QStringList& ids);
  static QHash<QString, ActivityExceptionModel> getExceptionsByIds(DbContext& context,
                                                                   const QStringList& ids);
  static QList<ActivityModel> getActivitiesInWorkspace(SqlConnection& connection, const QString& workspaceId);
  static QList<ActivityExceptionModel> getExceptionsInWorkspace(SqlConnection& connection,
                                                                const QString& workspaceId);

  static ActivityModel toActivityModel(const ActivityRow& row);
  static ActivityExceptionModel toExceptionModel(const ActivityExceptionRow& row);
  // Every column of the model present, workspace_id absent.
  static ActivitiesCompanion toActivityCompanion(const ActivityModel& model);
  static ActivityExceptionsCompanion toExceptionCompanion(const ActivityExceptionModel& model);
  // The model's write as putAll… makes it, ready to bind; any thread.
  static ReadyPut<Activities> readyActivity(const ActivityModel& model);
  static ReadyPut<ActivityExceptions> readyException(const ActivityExceptionModel& model);

 private:
  AppDatabase& database_;
};

}  // namespace quelta

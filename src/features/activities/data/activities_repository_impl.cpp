/*
 * Reads and writes activities and their exception rows within the active workspace, and turns
 * every outcome into a Result. A write notes the active id and the time on the calling side, then
 * gives the database one job that checks the stored row's workspace and writes in the same go. The
 * job reports an access verdict, and the code after the await turns it into a log line, a failure
 * or success. Removal never drops a row: activities are flagged as deleted and exceptions are
 * cleared, and the readers filter both out. The watches apply the same filters as the one-time
 * reads.
 */
#include "features/activities/data/activities_repository_impl.h"

#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/services/mapped_stream.h"

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// The verdict of a scope check. Callers see the same "not found" for missing and foreign, so they
// cannot tell that an id exists in another workspace; only foreign is logged.
enum class Access { owned, missing, foreign };

// Runs on the worker: the stored row of `id` when it lies in the active workspace.
Access ownedActivity(DbContext& context, const QString& id, const QString& active,
                     std::optional<ActivityModel>* stored = nullptr) {
  const auto pair = ActivitiesDao::getActivityWithWorkspace(context, id);
  if (!pair)
    return Access::missing;
  // Only the workspace is compared. A row flagged as deleted still counts as owned, so callers
  // that care must look at the flag themselves.
  if (pair->workspaceId != active)
    return Access::foreign;
  if (stored)
    *stored = pair->model;
  return Access::owned;
}

// Shared by the plain update and the one paired with an exception. It never creates a row: an
// unknown id gives missing and writes nothing. The caller's record supplies the content, while the
// edit time, a known version and the deleted flag are settled from the stored row.
Access putActivityUpdate(DbContext& context, const Activity& incoming, const QString& active,
                         const DateTime& now) {
  std::optional<ActivityModel> stored;
  const Access access = ownedActivity(context, incoming.id, active, &stored);
  if (access != Access::owned)
    return access;
  Activity record = incoming;
  record.updatedAt = editTime(now, stored->updatedAt);
  // A stored version wins over the caller's, which may come from an older read. When the row has
  // none, the record keeps the one it came with.
  if (stored->version)
    record.version = stored->version;
  // An update never deletes or restores an activity.
  record.isDeleted = stored->isDeleted;
  ActivitiesDao::putActivity(context, ActivityModel::fromEntity(record));
  return Access::owned;
}

// A row's version is the last one the cloud service gave it, whatever version the caller's record holds:
// a save leaves it as it is (a new row has none), so the next push names the service version the edit was
// made on and the service can tell a stale copy from a current one.
Access putException(DbContext& context, const ActivityException& incoming, const QString& active,
                    const DateTime& now) {
  const auto stored = ActivitiesDao::getExceptionWithWorkspace(context, incoming.id);
  // Unlike an activity update, a missing row is no obstacle here: the exception is then inserted.
  // This function therefore returns only owned or foreign, never missing.
  if (stored && stored->workspaceId != active)
    return Access::foreign;
  ActivityException record = incoming;
  record.updatedAt = editTime(now, stored ? std::optional(stored->model.updatedAt) : std::nullopt);
  record.version = stored ? stored->model.version : std::nullopt;
  ActivitiesDao::putException(context, ActivityExceptionModel::fromEntity(record));
  return Access::owned;
}

// Cleared rows stay stored (and synchronised) but are no exception to anyone who reads them.
QList<ActivityException> toExceptions(const QList<ActivityExceptionModel>& models) {
  QList<ActivityException> out;
  out.reserve(models.size());
  for (const ActivityExceptionModel& model : models) {
    ActivityException exception = model.toEntity();
    if (!exception.isCleared())
      out.append(std::move(exception));
  }
  return out;
}

}  // namespace

ActivitiesRepositoryImpl::ActivitiesRepositoryImpl(AppDatabase& database, ActiveWorkspace& workspace,
                                                   std::shared_ptr<const Clock> clock)
    : database_(database), workspace_(workspace), clock_(std::move(clock)) {}

// A strict order with three cases: two positions compare by value, an activity without a position
// goes before one with it, and two without compare by creation time, newest first. For example, A
// (no position, Monday), B (no position, Tuesday), C (position 0) and D (position 2) give B, A, C,
// D. Equal activities compare false both ways, which the standard sort requires.
bool ActivitiesRepositoryImpl::compareActivities(const Activity& a, const Activity& b) {
  if (a.sortOrder && b.sortOrder)
    return *a.sortOrder < *b.sortOrder;
  if (a.sortOrder || b.sortOrder)
    return !a.sortOrder;
  return a.createdAt > b.createdAt;
}

QList<Activity> ActivitiesRepositoryImpl::mapActivities(const QList<ActivityModel>& models) {
  QList<Activity> entities;
  entities.reserve(models.size());
  for (const ActivityModel& model : models) {
    // Deleted rows are dropped here, so the one-time read and the watch both leave them out.
    if (!model.isDeleted)
      entities.append(model.toEntity());
  }
  // Rows mostly come back in list order already; only when they do not is the order sorted, as indexes
  // (an activity is large), and each activity then moved once.
  const auto before = [&entities](qsizetype a, qsizetype b) {
    return compareActivities(entities.at(a), entities.at(b));
  };
  // Looks for the first activity that belongs before its predecessor. The order is transitive, so
  // if no neighbours are out of order, the whole list is sorted. With no activity or just one, the
  // loop does not run and the list is returned as it is.
  qsizetype i = 1;
  while (i < entities.size() && !before(i, i - 1))
    ++i;
  if (i >= entities.size())
    return entities;
  std::vector<qsizetype> order(size_t(entities.size()));
  std::iota(order.begin(), order.end(), qsizetype(0));
  // Sorts positions, not activities: sort orders 2, 0, 1 give the index order 1, 2, 0. The
  // comparison reads the entities, so none may be moved out before the sort is done.
  std::stable_sort(order.begin(), order.end(), before);
  QList<Activity> out;
  out.reserve(entities.size());
  // Each index occurs exactly once, so no activity is moved from twice.
  for (const qsizetype at : order)
    out.append(std::move(entities[at]));
  return out;
}

void ActivitiesRepositoryImpl::logRejectedActivity(const QString& id) const {
  logger_.warning(u"Rejected cross-workspace activity access for "_s + id);
}

void ActivitiesRepositoryImpl::logRejectedException(const QString& id) const {
  logger_.warning(u"Rejected cross-workspace activity exception write for "_s + id);
}

QCoro::Task<Result<QList<Activity>>> ActivitiesRepositoryImpl::getActivities() {
  auto call = database_.activitiesDao().getActivitiesInWorkspace(workspace_.currentId());
  const Result<QList<ActivityModel>> rows = co_await call;
  if (!rows)
    co_return fail(DatabaseFailure(u"Failed to load activities"_s));
  co_return mapActivities(*rows);
}

QCoro::Task<Result<QList<ActivityException>>> ActivitiesRepositoryImpl::getExceptions() {
  auto call = database_.activitiesDao().getExceptionsInWorkspace(workspace_.currentId());
  const Result<QList<ActivityExceptionModel>> rows = co_await call;
  if (!rows)
    co_return fail(DatabaseFailure(u"Failed to load exceptions"_s));
  co_return toExceptions(*rows);
}

Stream<QList<Activity>> ActivitiesRepositoryImpl::watchActivities() {
  ActivitiesDao* dao = &database_.activitiesDao();
  // Each new workspace id replaces the inner stream with one for that workspace. The lambda holds
  // the DAO and not this repository, so the stream relies on the database staying alive, not on
  // this object.
  return switchMap(workspace_.watchId(), [dao](const QString& id) {
    return mapStream(dao->watchActivitiesInWorkspace(id), &ActivitiesRepositoryImpl::mapActivities);
  });
}

Stream<QList<ActivityException>> ActivitiesRepositoryImpl::watchExceptions() {
  ActivitiesDao* dao = &database_.activitiesDao();
  return switchMap(workspace_.watchId(), [dao](const QString& id) {
    // Cleared rows are filtered here as well, so clearing an exception reaches listeners as a list
    // without it.
    return mapStream(dao->watchExceptionsInWorkspace(id), &toExceptions);
  });
}

QCoro::Task<Result<Activity>> ActivitiesRepositoryImpl::getActivityById(QString id) {
  // Noted before the await: a workspace switch during the load must not change the scope this
  // request is judged by.
  const QString active = workspace_.currentId();
  auto call = database_.activitiesDao().getActivityWithWorkspace(id);
  const auto pair = co_await call;
  // Two layers: a failed Result means the query failed, while a successful one holding nothing
  // means there is no such row.
  if (!pair)
    co_return fail(DatabaseFailure(u"Failed to load activity"_s));
  if (*pair && (*pair)->workspaceId != active)
    logRejectedActivity(id);
  // Missing, foreign and deleted rows all give the same answer; only the foreign one was logged
  // above.
  if (!*pair || (*pair)->workspaceId != active || (*pair)->model.isDeleted)
    co_return fail(NotFoundFailure(u"Activity not found"_s));
  co_return (*pair)->model.toEntity();
}

QCoro::Task<Result<void>> ActivitiesRepositoryImpl::addActivity(Activity activity) {
  const QString active = workspace_.currentId();
  // Copied now because the activity is moved into the job on the next statement, and a rejection
  // still has to be logged by id.
  const QString id = activity.id;
  // An id that already names a row of another workspace would overwrite (and restore) that row.
  auto job = [activity = std::move(activity), active, now = clock_->now()](DbContext& context) {
    const auto pair = ActivitiesDao::getActivityWithWorkspace(context, activity.id);
    if (pair && pair->workspaceId != active)
      return Access::foreign;
    ActivityModel model = ActivityModel::fromEntity(activity);
    // An id already present in the active workspace is overwritten, and its stored time then takes
    // part in the new edit time. A new id has no earlier time to offer.
    model.updatedAt = editTime(now, pair ? pair->model.updatedAt : std::nullopt);
    ActivitiesDao::putActivity(context, model);
    return Access::owned;
  };
  auto call = database_.run(std::move(job));
  const Result<Access> access = co_await call;
  // A failed Result means the database job itself failed. The verdict inside a successful one must
  // be checked separately.
  if (!access)
    co_return fail(DatabaseFailure(u"Failed to add activity"_s));
  if (*access == Access::foreign) {
    logRejectedActivity(id);
    co_return fail(NotFoundFailure(u"Activity not found"_s));
  }
  co_return Result<void>();
}

QCoro::Task<Result<void>> ActivitiesRepositoryImpl::updateActivity(Activity activity) {
  const QString active = workspace_.currentId();
  const QString id = activity.id;
  auto job = [activity = std::move(activity), active, now = clock_->now()](DbContext& context) {
    // The scope check and the write share one job, so the verdict is about the very row that gets
    // replaced.
    return putActivityUpdate(context, activity, active, now);
  };
  auto call = database_.run(std::move(job));
  const Result<Access> access = co_await call;
  if (!access)
    co_return fail(DatabaseFailure(u"Failed to update activity"_s));
  if (*access == Access::foreign)
    logRejectedActivity(id);
  // Covers missing as well as foreign. Without this check, an update that wrote nothing would be
  // reported as a success.
  if (*access != Access::owned)
    co_return fail(NotFoundFailure(u"Activity not found"_s));
  co_return Result<void>();
}

QCoro::Task<Result<void>> ActivitiesRepositoryImpl::updateActivityWithException(Activity activity,
                                                                                ActivityException exception) {
  const QString active = workspace_.currentId();
  const QString activityId = activity.id;
  const QString exceptionId = exception.id;
  // The return type is spelled out because the job returns both plain verdicts and a failure, from
  // which no single type could be deduced.
  auto job = [activity = std::move(activity), exception = std::move(exception), active,
              now = clock_->now()](DbContext& context) -> Result<Access> {
    const Access access = putActivityUpdate(context, activity, active, now);
    // Returned as a verdict and not as a failure: nothing has been written yet, so there is
    // nothing to roll back.
    if (access != Access::owned)
      return access;
    // A failed Result rolls the activity row back with it.
    if (putException(context, exception, active, now) == Access::foreign)
      return fail(NotFoundFailure(u"Activity exception not found"_s));
    return Access::owned;
  };
  auto call = database_.transaction(std::move(job));
  const Result<Access> access = co_await call;
  if (!access) {
    // Within the job only the exception branch fails with this kind, so the exception's id is the
    // one to log. Failures of other kinds are replaced by one general message.
    if (access.error().kind == FailureKind::NotFound) {
      logRejectedException(exceptionId);
      co_return fail(access.error());
    }
    co_return fail(DatabaseFailure(u"Failed to update activity with its exception"_s));
  }
  if (*access == Access::foreign)
    logRejectedActivity(activityId);
  if (*access != Access::owned)
    co_return fail(NotFoundFailure(u"Activity not found"_s));
  co_return Result<void>();
}

QCoro::Task<Result<void>> ActivitiesRepositoryImpl::deleteActivity(QString id) {
  const QString active = workspace_.currentId();
  // The id is copied, not moved, because it is needed again below for the log.
  auto job = [id, active, now = clock_->now()](DbContext& context) {
    std::optional<ActivityModel> stored;
    const Access access = ownedActivity(context, id, active, &stored);
    if (access == Access::owned) {
      // Starts from the stored row, so content and version stay as they were and only the flag and
      // the edit time change. The row remains in the table, hidden from readers by its flag.
      // Deleting it a second time succeeds and renews the edit time.
      ActivityModel deleted = *stored;
      deleted.isDeleted = true;
      deleted.updatedAt = editTime(now, stored->updatedAt);
      ActivitiesDao::putActivity(context, deleted);
    }
    return access;
  };
  auto call = database_.run(std::move(job));
  const Result<Access> access = co_await call;
  if (!access)
    co_return fail(DatabaseFailure(u"Failed to delete activity"_s));
  if (*access == Access::foreign)
    logRejectedActivity(id);
  if (*access != Access::owned)
    co_return fail(NotFoundFailure(u"Activity not found"_s));
  co_return Result<void>();
}

QCoro::Task<Result<void>> ActivitiesRepositoryImpl::reorderActivities(QList<Activity> activities) {
  const QString active = workspace_.currentId();
  // Only ids go to the job. The content is read again from the table there, so a stale list held
  // by the caller can change positions but nothing else.
  QStringList undated;
  for (const Activity& activity : activities) {
    if (!activity.dueDate)
      undated.append(activity.id);
  }
  auto job = [undated, active, now = clock_->now()](DbContext& context) {
    QList<ActivityModel> copies;
    QStringList rejected;
    for (qsizetype i = 0; i < undated.size(); ++i) {
      std::optional<ActivityModel> stored;
      const Access access = ownedActivity(context, undated[i], active, &stored);
      if (access == Access::foreign)
        rejected.append(undated[i]);
      if (access != Access::owned)
        continue;  // still uses up its position
      ActivityModel copy = *stored;
      // The position is the index among the undated ids, not in the full list. Given a, a dated d,
      // b and c, the undated ids are a, b, c; if b lies in another workspace, a gets 0, c gets 2,
      // and 1 stays unused. The gap does no harm, since only the relative order counts when
      // sorting.
      copy.sortOrder = i;
      copy.updatedAt = editTime(now, copy.updatedAt);
      copies.append(copy);
    }
    // Written together after the loop, so every row has been checked before the first one changes.
    ActivitiesDao::putAllActivities(context, copies, std::nullopt);
    return rejected;
  };
  auto call = database_.run(std::move(job));
  const Result<QStringList> rejected = co_await call;
  if (!rejected)
    co_return fail(DatabaseFailure(u"Failed to reorder activities"_s));
  // Rejected ids are logged, yet the call succeeds for the rest. Ids without a row are passed over
  // silently.
  for (const QString& id : *rejected)
    logRejectedActivity(id);
  co_return Result<void>();
}

QCoro::Task<Result<void>> ActivitiesRepositoryImpl::saveException(ActivityException exception) {
  const QString active = workspace_.currentId();
  const QString id = exception.id;
  auto job = [exception = std::move(exception), active, now = clock_->now()](DbContext& context) {
    return putException(context, exception, active, now);
  };
  auto call = database_.run(std::move(job));
  const Result<Access> access = co_await call;
  if (!access)
    co_return fail(DatabaseFailure(u"Failed to save exception"_s));
  // Foreign is the only refusal possible here, since an unknown id is stored as a new exception.
  if (*access == Access::foreign) {
    logRejectedException(id);
    co_return fail(NotFoundFailure(u"Activity exception not found"_s));
  }
  co_return Result<void>();
}

// Clearing writes a newer row without overrides instead of deleting the row: a deleted row would never
// reach the cloud or the peers, and the next full pull would bring the exception back.
QCoro::Task<Result<void>> ActivitiesRepositoryImpl::deleteException(QString id) {
  auto job = [id, active = workspace_.currentId(), now = clock_->now()](DbContext& context) {
    const auto stored = ActivitiesDao::getExceptionWithWorkspace(context, id);
    // Unknown and foreign ids end the job quietly. It returns no verdict, so the caller gets
    // success and nothing is logged.
    if (!stored || stored->workspaceId != active)
      return;
    // Built from an empty model, not from a copy of the stored row, so every field not set below
    // keeps its default. Identity, series, original date, creation time and version are carried
    // over; a new override field thus needs no change here, but a new identifying field has to be
    // copied.
    ActivityExceptionModel cleared;
    cleared.id = stored->model.id;
    cleared.seriesId = stored->model.seriesId;
    cleared.originalDate = stored->model.originalDate;
    cleared.createdAt = stored->model.createdAt;
    cleared.updatedAt = editTime(now, stored->model.updatedAt);
    cleared.version = stored->model.version;
    ActivitiesDao::putException(context, cleared);
  };
  auto call = database_.run(std::move(job));
  const Result<void> deleted = co_await call;
  // Fails only when the job itself failed; having found nothing to clear is not an error.
  if (!deleted)
    co_return fail(DatabaseFailure(u"Failed to delete exception"_s));
  co_return Result<void>();
}

}  // namespace quelta

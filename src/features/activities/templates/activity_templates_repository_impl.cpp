/*
 * Stores templates in the local database and streams those of the active workspace. Reading maps
 * the DAO's rows to entities and sorts them; writing awaits a database task and rewraps its error
 * as a CacheFailure with a readable prefix. Adding first checks which workspace owns the id, and
 * updating and reordering take their time from the clock.
 */
#include "features/activities/templates/activity_templates_repository_impl.h"

#include "core/database/active_workspace.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/app_database.h"
#include "core/database/dao_support.h"
#include "core/services/mapped_stream.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

ActivityTemplatesRepositoryImpl::ActivityTemplatesRepositoryImpl(AppDatabase& database,
                                                                 ActiveWorkspace& workspace,
                                                                 std::shared_ptr<const Clock> clock)
    : database_(database), workspace_(workspace), clock_(std::move(clock)) {}

// Orders by position, then by creation time. Positions 1, 0, 0 created at 09:00, 11:00 and 10:00
// come out as the 10:00, 11:00 and 09:00 templates. Templates equal in both keep their incoming
// order, because the sort is stable.
QList<ActivityTemplate> ActivityTemplatesRepositoryImpl::sorted(const QList<ActivityTemplateModel>& models) {
  QList<ActivityTemplate> templates = ActivityTemplateModel::toEntities(models);
  std::stable_sort(templates.begin(), templates.end(),
                   [](const ActivityTemplate& a, const ActivityTemplate& b) {
                     if (a.sortOrder != b.sortOrder)
                       return a.sortOrder < b.sortOrder;
                     return a.createdAt < b.createdAt;
                   });
  return templates;
}

Stream<QList<ActivityTemplate>> ActivityTemplatesRepositoryImpl::watchTemplates() {
  // The lambda captures the DAO and not this, so the stream does not need the repository object,
  // though it still needs the database.
  ActivityTemplatesDao* dao = &database_.activityTemplatesDao();
  // A change of workspace id drops the previous workspace's query and follows the new one, so
  // lists of two workspaces do not mix.
  return switchMap(workspace_.watchId(), [dao](const QString& id) {
    return mapStream(dao->watchInWorkspace(id), &ActivityTemplatesRepositoryImpl::sorted);
  });
}

QCoro::Task<Result<ActivityTemplate>> ActivityTemplatesRepositoryImpl::addTemplate(
    ActivityTemplate activityTemplate) {
  // An id that already names a template of another workspace would overwrite that template in place.
  auto job = [model = ActivityTemplateModel::fromEntity(activityTemplate),
              active = workspace_.currentId()](DbContext& context) {
    const auto rows = ActivityTemplatesTable::select(
        context.connection(), whereColumnIs<ActivityTemplates>(&ActivityTemplateRow::id), {model.id});
    // Two cases pass: the id is unused, or its row belongs to the workspace that was active when
    // the job was built.
    if (!rows.empty() && rows.front().workspaceId != active)
      return false;
    putStamped(context, ActivityTemplatesDao::toCompanion(model), std::nullopt);
    return true;
  };
  auto call = database_.run(std::move(job));
  // Two kinds of refusal come back: an error means the database failed, while a value of false
  // means the job declined to write.
  const Result<bool> written = co_await call;
  if (!written)
    co_return fail(CacheFailure(u"Failed to add template: "_s + written.error().message));
  if (!*written) {
    logger_.warning(u"Rejected cross-workspace template access for "_s + activityTemplate.id);
    co_return fail(NotFoundFailure(u"Template not found"_s));
  }
  co_return activityTemplate;
}

QCoro::Task<Result<ActivityTemplate>> ActivityTemplatesRepositoryImpl::updateTemplate(
    ActivityTemplate activityTemplate) {
  // Replaces whatever update time the caller sent; the returned template carries the new time too.
  activityTemplate.updatedAt = clock_->now();
  auto call = database_.activityTemplatesDao().put(ActivityTemplateModel::fromEntity(activityTemplate));
  const Result<void> written = co_await call;
  if (!written)
    co_return fail(CacheFailure(u"Failed to update template: "_s + written.error().message));
  co_return activityTemplate;
}

QCoro::Task<Result<void>> ActivityTemplatesRepositoryImpl::deleteTemplate(QString id) {
  auto call = database_.activityTemplatesDao().deleteById(std::move(id));
  const Result<void> deleted = co_await call;
  if (!deleted)
    co_return fail(CacheFailure(u"Failed to delete template: "_s + deleted.error().message));
  co_return Result<void>();
}

QCoro::Task<Result<void>> ActivityTemplatesRepositoryImpl::reorderTemplates(QStringList ids) {
  // The clock is read once here, which gives the whole reorder a single update time.
  auto call = database_.activityTemplatesDao().reorder(std::move(ids), clock_->now());
  const Result<void> reordered = co_await call;
  if (!reordered)
    co_return fail(CacheFailure(u"Failed to reorder templates: "_s + reordered.error().message));
  co_return Result<void>();
}

}  // namespace quelta

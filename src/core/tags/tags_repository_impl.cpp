/*
 * Reads and writes tags through jobs given to the database, each carrying the workspace id that
 * was current when the method ran, so a later switch cannot redirect it. A job checks the row with
 * ownedModel before using it and returns the outcome. After the await the coroutine logs foreign
 * ids and builds the result, which uses the repository again, so it must live until the task ends.
 * Watching follows the active workspace instead of fixing it.
 */
#include "core/tags/tags_repository_impl.h"

#include "core/database/active_workspace.h"
#include "core/database/app_database.h"
#include "core/database/tags_dao.h"
#include "core/services/mapped_stream.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Foreign is kept apart from missing because addTag may write a missing id but must refuse a
// foreign one, and only foreign ids are logged.
enum class Access { owned, missing, foreign };

// Runs on the worker.
Access ownedModel(DbContext& context, const QString& id, const QString& active,
                  std::optional<TagModel>* stored = nullptr) {
  // Looked up by id alone, since a query limited to the active workspace could not tell foreign
  // from missing.
  const auto pair = TagsDao::getByIdWithWorkspace(context, id);
  if (!pair)
    return Access::missing;
  if (pair->workspaceId != active)
    return Access::foreign;
  // Filled only for an owned row, so callers must check for owned, or test the optional, before
  // dereferencing it.
  if (stored)
    *stored = pair->model;
  return Access::owned;
}

}  // namespace

// The database and the workspace are held by reference, so both must outlive the repository.
TagsRepositoryImpl::TagsRepositoryImpl(AppDatabase& database, ActiveWorkspace& workspace,
                                       std::shared_ptr<const Clock> clock)
    : database_(database), workspace_(workspace), clock_(std::move(clock)) {}

// Positions 2, none and 1 sort as none, 1, 2; a tag without a position ties with one at 0, and the
// newer comes first.
bool TagsRepositoryImpl::compareTags(const Tag& a, const Tag& b) {
  const qint64 left = a.sortOrder.value_or(0);
  const qint64 right = b.sortOrder.value_or(0);
  if (left != right)
    return left < right;
  return a.createdAt > b.createdAt;
}

QList<Tag> TagsRepositoryImpl::activeTags(const QList<TagModel>& models) {
  QList<Tag> out;
  out.reserve(models.size());
  for (const TagModel& model : models) {
    if (!model.isDeleted)
      out.append(model.toEntity());
  }
  // Stable, so tags equal in both position and creation time keep the order in which the models
  // arrived.
  std::stable_sort(out.begin(), out.end(), compareTags);
  return out;
}

void TagsRepositoryImpl::logRejected(const QString& id) const {
  logger_.warning(u"Rejected cross-workspace tag access for "_s + id);
}

QCoro::Task<Result<Tag>> TagsRepositoryImpl::getTagById(QString id) {
  auto job = [id, active = workspace_.currentId()](DbContext& context) {
    std::optional<TagModel> stored;
    const Access access = ownedModel(context, id, active, &stored);
    return std::make_pair(access, stored);
  };
  auto call = database_.run(std::move(job));
  const auto found = co_await call;
  if (!found)
    co_return fail(CacheFailure(u"Failed to get tag"_s));
  const auto& [access, stored] = *found;
  if (access == Access::foreign)
    logRejected(id);
  // The access test must come first: stored is empty unless the row is owned. A soft-deleted tag
  // is reported like a missing one.
  if (access != Access::owned || stored->isDeleted)
    co_return fail(NotFoundFailure(u"Tag not found"_s));
  co_return stored->toEntity();
}

Stream<QList<Tag>> TagsRepositoryImpl::watchTags() {
  TagsDao* dao = &database_.tagsDao();
  // A change of workspace id replaces the inner stream with that of the new workspace. The lambda
  // keeps a raw DAO pointer, so the database must outlive the stream.
  return switchMap(workspace_.watchId(), [dao](const QString& id) {
    return mapStream(dao->watchInWorkspace(id), &TagsRepositoryImpl::activeTags);
  });
}

QCoro::Task<Result<Tag>> TagsRepositoryImpl::addTag(Tag tag) {
  // An id that already names a row of another workspace would overwrite (and restore) that row.
  auto job = [tag, active = workspace_.currentId(), now = clock_->now()](DbContext& context) {
    std::optional<TagModel> stored;
    const Access access = ownedModel(context, tag.id, active, &stored);
    if (access == Access::foreign)
      return std::make_pair(access, tag);
    Tag stamped = tag;
    // A new id has no earlier edit time to pass; an existing row of this workspace passes its own,
    // even when soft-deleted.
    stamped.updatedAt = editTime(now, stored ? stored->updatedAt : std::nullopt);
    TagsDao::put(context, TagModel::fromEntity(stamped));
    // A newly added id is reported as owned too, so foreign is the only refusal to handle after
    // the await.
    return std::make_pair(Access::owned, stamped);
  };
  auto call = database_.run(std::move(job));
  const auto written = co_await call;
  if (!written)
    co_return fail(CacheFailure(u"Failed to add tag: "_s + written.error().message));
  if (written->first == Access::foreign) {
    logRejected(tag.id);
    co_return fail(NotFoundFailure(u"Tag not found"_s));
  }
  co_return written->second;
}

QCoro::Task<Result<Tag>> TagsRepositoryImpl::updateTag(Tag tag) {
  auto job = [tag, active = workspace_.currentId(), now = clock_->now()](DbContext& context) {
    std::optional<TagModel> stored;
    const Access access = ownedModel(context, tag.id, active, &stored);
    // A soft-deleted row still counts as owned: the edit is written and the row stays deleted.
    if (access != Access::owned)
      return std::make_pair(access, tag);
    Tag stamped = tag;
    stamped.updatedAt = editTime(now, stored->updatedAt);
    // The stored row keeps its creation time, deleted flag and version.
    TagModel model = TagModel::fromEntity(stamped);
    model.createdAt = stored->createdAt;
    model.isDeleted = stored->isDeleted;
    model.version = stored->version;
    TagsDao::put(context, model);
    return std::make_pair(Access::owned, stamped);
  };
  auto call = database_.run(std::move(job));
  const auto written = co_await call;
  if (!written)
    co_return fail(CacheFailure(u"Failed to update tag: "_s + written.error().message));
  if (written->first == Access::foreign)
    logRejected(tag.id);
  if (written->first != Access::owned)
    co_return fail(NotFoundFailure(u"Tag not found"_s));
  co_return written->second;
}

QCoro::Task<Result<void>> TagsRepositoryImpl::deleteTag(QString id) {
  auto job = [id, active = workspace_.currentId(), now = clock_->now()](DbContext& context) {
    std::optional<TagModel> stored;
    const Access access = ownedModel(context, id, active, &stored);
    // Missing and foreign ids skip the write but are no error; the access value goes back only so
    // that a foreign id can be logged.
    if (access == Access::owned) {
      stored->isDeleted = true;
      stored->updatedAt = editTime(now, stored->updatedAt);
      TagsDao::put(context, *stored);
    }
    return access;
  };
  auto call = database_.run(std::move(job));
  const Result<Access> access = co_await call;
  if (!access)
    co_return fail(CacheFailure(u"Failed to delete tag: "_s + access.error().message));
  if (*access == Access::foreign)
    logRejected(id);
  co_return Result<void>();
}

QCoro::Task<Result<void>> TagsRepositoryImpl::reorderTags(QStringList ids) {
  // Each tag is written on its own: an error stops the loop and keeps the positions written before it.
  auto job = [ids, active = workspace_.currentId(), clock = clock_](DbContext& context) {
    QStringList rejected;
    for (qsizetype i = 0; i < ids.size(); ++i) {
      std::optional<TagModel> stored;
      const Access access = ownedModel(context, ids[i], active, &stored);
      // Collected instead of logged here, because the job does not capture the repository that
      // owns the logger.
      if (access == Access::foreign)
        rejected.append(ids[i]);
      if (access != Access::owned)
        continue;
      // The index in the list is the position, gaps included: for a, x, c with x foreign, a gets 0
      // and c gets 2. An id listed twice ends with its last index.
      stored->sortOrder = i;
      // Reads the clock for each tag, through the shared pointer copied into the job, where the
      // other writes take one time before their job starts.
      stored->updatedAt = editTime(clock->now(), stored->updatedAt);
      TagsDao::put(context, *stored);
    }
    return rejected;
  };
  auto call = database_.run(std::move(job));
  const Result<QStringList> rejected = co_await call;
  if (!rejected)
    co_return fail(CacheFailure(u"Failed to reorder tags: "_s + rejected.error().message));
  for (const QString& id : *rejected)
    logRejected(id);
  co_return Result<void>();
}

}  // namespace quelta

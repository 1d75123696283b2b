/*
 * Turns tag models into stamped, announced writes and stored rows back into models. The methods
 * returning a Task hand a lambda to database_.run; where a static counterpart exists the lambda
 * goes through it, so callers already holding a DbContext get the same behaviour. A row's
 * workspace never enters a TagModel: reads drop it or return it beside the model, and writes take
 * it from a separate argument.
 */
#include "core/database/tags_dao.h"

#include "core/database/app_database.h"
#include "core/database/dao_support.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const QString kTag = u"tag"_s;

QList<TagModel> toModels(const std::vector<TagRow>& rows) {
  QList<TagModel> models;
  models.reserve(qsizetype(rows.size()));
  for (const TagRow& row : rows)
    models.append(TagsDao::toModel(row));
  return models;
}

}  // namespace

TagModel TagsDao::toModel(const TagRow& r) {
  return TagModel{r.id,        r.name,      r.color,     r.iconName, r.sortOrder,
                  r.createdAt, r.updatedAt, r.isDeleted, r.version};
}

TagsCompanion TagsDao::toCompanion(const TagModel& m) {
  TagRow r;
  r.id = m.id;
  r.name = m.name;
  r.color = m.color;
  r.iconName = m.iconName;
  r.sortOrder = m.sortOrder;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  r.isDeleted = m.isDeleted;
  r.version = m.version;
  // The model has no workspace, so r.workspaceId was never filled. Marking it absent keeps that
  // blank from being written and leaves the workspace to the stamping step.
  return TagsCompanion::allOf(r).unset(&TagRow::workspaceId);
}

void TagsDao::put(DbContext& context, const TagModel& model) {
  // With nullopt no workspace is named, so a new row gets the current one.
  putStamped(context, toCompanion(model), std::nullopt);
  context.announce({kTag, model.id, model.updatedAt});
}

void TagsDao::putAll(DbContext& context, const QList<TagModel>& models,
                     const std::optional<QString>& workspaceId) {
  if (models.isEmpty())
    return;
  // The whole list shares one transaction, and each put is announced inside it through the
  // transaction's own context.
  context.transaction([&](DbContext& c) {
    for (const TagModel& model : models) {
      putStamped(c, toCompanion(model), workspaceId);
      c.announce({kTag, model.id, model.updatedAt});
    }
  });
}

ReadyPut<Tags> TagsDao::readyPut(const TagModel& model) {
  // The id and updatedAt travel with the write because putAllReady has no models to take them from
  // when it announces.
  return ReadyPut<Tags>(toCompanion(model), model.id, model.updatedAt);
}

void TagsDao::putAllReady(DbContext& context, std::span<const ReadyPut<Tags>> puts,
                          const std::optional<QString>& workspaceId) {
  putAllStampedReady(context, puts, workspaceId, kTag);
}

std::optional<WorkspacePair<TagModel>> TagsDao::getByIdWithWorkspace(DbContext& context, const QString& id) {
  const auto rows = TagsTable::select(context.connection(), whereColumnIs<Tags>(&TagRow::id), {id});
  if (rows.empty())
    return std::nullopt;
  return WorkspacePair<TagModel>{toModel(rows.front()), rows.front().workspaceId};
}

// The ids are bound as one JSON array, so the statement stays the same however many there are. Ids
// without a row are simply missing: asking for a, b and c when b is not stored gives two entries.
QHash<QString, TagModel> TagsDao::getByIds(DbContext& context, const QStringList& ids) {
  QHash<QString, TagModel> found;
  found.reserve(ids.size());
  TagsTable::forEachRowWhere(context.connection(), whereColumnInArray<Tags>(&TagRow::id),
                             {jsonTextArray(ids)},
                             [&](const TagRow& row) { found.insert(row.id, toModel(row)); });
  return found;
}

QList<TagModel> TagsDao::getInWorkspace(SqlConnection& connection, const QString& workspaceId) {
  return toModels(
      TagsTable::selectReadable(connection, whereColumnIs<Tags>(&TagRow::workspaceId), {workspaceId}));
}

QCoro::Task<Result<void>> TagsDao::put(TagModel model) {
  // The lambda keeps its own copy, since the parameter is gone once this function has returned the
  // task.
  return database_.run([model](DbContext& context) { put(context, model); });
}

QCoro::Task<Result<void>> TagsDao::putAll(QList<TagModel> models, std::optional<QString> workspaceId) {
  return database_.run([models, workspaceId](DbContext& context) { putAll(context, models, workspaceId); });
}

QCoro::Task<Result<std::optional<TagModel>>> TagsDao::getById(QString id) {
  return database_.run([id](DbContext& context) -> std::optional<TagModel> {
    auto pair = getByIdWithWorkspace(context, id);
    // An unknown id is a successful result holding nullopt, not a failure.
    return pair ? std::optional<TagModel>(std::move(pair->model)) : std::nullopt;
  });
}

QCoro::Task<Result<std::optional<WorkspacePair<TagModel>>>> TagsDao::getByIdWithWorkspace(QString id) {
  return database_.run([id](DbContext& context) { return getByIdWithWorkspace(context, id); });
}

Stream<QList<TagModel>> TagsDao::watchInWorkspace(const QString& workspaceId) {
  return database_.watch<QList<TagModel>>({TagsTable::sqlName()}, [workspaceId](SqlConnection& connection) {
    return getInWorkspace(connection, workspaceId);
  });
}

QCoro::Task<Result<WorkspaceGroups<TagModel>>> TagsDao::getAllByWorkspace() {
  return database_.run([](DbContext& context) {
    WorkspaceGroups<TagModel> groups;
    TagsTable::forEachReadable(context.connection(),
                               [&groups](TagRow&& row) { groups.append(row.workspaceId, toModel(row)); });
    return groups;
  });
}

QCoro::Task<Result<QList<WorkspaceStart>>> TagsDao::workspacesInReadOrder() {
  return database_.run([](DbContext& context) {
    return TagsTable::workspacesInReadOrder(context.connection(), &TagRow::workspaceId);
  });
}

QCoro::Task<Result<RowShare<TagModel>>> TagsDao::getShare(QString workspaceId, qint64 after, int limit) {
  return database_.run([workspaceId, after, limit](DbContext& context) {
    RowShare<TagModel> share;
    // The callback fills share.models while the call runs, and its return value becomes next. The
    // limit counts rows looked at, so a list shorter than the limit does not by itself mean the
    // workspace is finished.
    share.next =
        TagsTable::forEachReadableShare(context.connection(), &TagRow::workspaceId, workspaceId, after, limit,
                                        [&share](TagRow&& row) { share.models.append(toModel(row)); });
    return share;
  });
}

QCoro::Task<Result<QList<TagModel>>> TagsDao::getAll() {
  return database_.run(
      [](DbContext& context) { return toModels(TagsTable::selectReadable(context.connection())); });
}

QCoro::Task<Result<void>> TagsDao::clearAll() {
  // An empty condition matches every row, so all workspaces are emptied. Rows are removed rather
  // than marked isDeleted, and no announcement is made here.
  return database_.run([](DbContext& context) { TagsTable::deleteWhere(context.connection(), {}, {}); });
}

}  // namespace quelta

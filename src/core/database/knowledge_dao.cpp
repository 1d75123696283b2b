/*
 * Reads and writes knowledge_items in two layers. Static functions do the work on the database
 * worker with a DbContext or a connection; the members that return tasks capture their arguments
 * by value and reach the worker through database_.run. A write turns a model into a companion
 * without a workspace, stamps it on the way to the table and then announces it on the context, so
 * the event shares the fate of the surrounding transaction.
 */
#include "core/database/knowledge_dao.h"

#include "core/database/app_database.h"
#include "core/database/dao_support.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

const QString kKnowledge = u"knowledge"_s;

QList<KnowledgeItemModel> toModels(const std::vector<KnowledgeItemRow>& rows) {
  QList<KnowledgeItemModel> models;
  models.reserve(qsizetype(rows.size()));
  for (const KnowledgeItemRow& row : rows)
    models.append(KnowledgeDao::toModel(row));
  return models;
}

}  // namespace

// Leaves out workspaceId, which the model does not have; callers that need it take it from the
// row. A new column must be added by hand here and in toCompanion, or it keeps its default value.
KnowledgeItemModel KnowledgeDao::toModel(const KnowledgeItemRow& r) {
  KnowledgeItemModel m;
  m.id = r.id;
  m.title = r.title;
  m.content = r.content;
  m.tags = r.tags;
  m.categoryId = r.categoryId;
  m.createdAt = r.createdAt;
  m.updatedAt = r.updatedAt;
  m.iconName = r.iconName;
  m.colorValue = r.colorValue;
  m.sortOrder = r.sortOrder;
  m.tagIds = r.tagIds;
  m.isFavorite = r.isFavorite;
  m.isFullWidth = r.isFullWidth;
  m.hideFromGraph = r.hideFromGraph;
  m.isDeleted = r.isDeleted;
  m.version = r.version;
  m.parentId = r.parentId;
  return m;
}

KnowledgeItemsCompanion KnowledgeDao::toCompanion(const KnowledgeItemModel& m) {
  KnowledgeItemRow r;
  r.id = m.id;
  r.title = m.title;
  r.content = m.content;
  r.tags = m.tags;
  r.tagIds = m.tagIds;
  r.categoryId = m.categoryId;
  r.iconName = m.iconName;
  r.colorValue = m.colorValue;
  r.parentId = m.parentId;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  r.sortOrder = m.sortOrder;
  r.isFavorite = m.isFavorite;
  r.isFullWidth = m.isFullWidth;
  r.hideFromGraph = m.hideFromGraph;
  r.isDeleted = m.isDeleted;
  r.version = m.version;
  // allOf marks each column as present, including the workspaceId that was never filled in above.
  // Unsetting it leaves the choice of workspace to the stamping put; left present, the unfilled
  // value would count as the row's workspace.
  return KnowledgeItemsCompanion::allOf(r).unset(&KnowledgeItemRow::workspaceId);
}

// A lone put opens no transaction of its own. The announcement follows the write, so when
// putStamped throws, no event is left for a row that was not stored.
void KnowledgeDao::put(DbContext& context, const KnowledgeItemModel& model) {
  putStamped(context, toCompanion(model), std::nullopt);
  context.announce({kKnowledge, model.id, model.updatedAt});
}

void KnowledgeDao::putAll(DbContext& context, const QList<KnowledgeItemModel>& models,
                          const std::optional<QString>& workspaceId) {
  if (models.isEmpty())
    return;
  // One transaction makes the batch all or nothing. With 2 events already waiting and 5 models, a
  // throw at the third model finds 4 events, and the rollback cuts them back to 2 along with the
  // two rows written.
  context.transaction([&](DbContext& c) {
    for (const KnowledgeItemModel& model : models) {
      putStamped(c, toCompanion(model), workspaceId);
      c.announce({kKnowledge, model.id, model.updatedAt});
    }
  });
}

ReadyPut<KnowledgeItems> KnowledgeDao::readyPut(const KnowledgeItemModel& model) {
  return ReadyPut<KnowledgeItems>(toCompanion(model), model.id, model.updatedAt);
}

void KnowledgeDao::putAllReady(DbContext& context, std::span<const ReadyPut<KnowledgeItems>> puts,
                               const std::optional<QString>& workspaceId) {
  putAllStampedReady(context, puts, workspaceId, kKnowledge);
}

std::optional<WorkspacePair<KnowledgeItemModel>> KnowledgeDao::getByIdWithWorkspace(DbContext& context,
                                                                                    const QString& id) {
  const auto rows = KnowledgeItemsTable::select(context.connection(),
                                                whereColumnIs<KnowledgeItems>(&KnowledgeItemRow::id), {id});
  if (rows.empty())
    return std::nullopt;
  return WorkspacePair<KnowledgeItemModel>{toModel(rows.front()), rows.front().workspaceId};
}

QHash<QString, KnowledgeItemModel> KnowledgeDao::getByIds(DbContext& context, const QStringList& ids) {
  QHash<QString, KnowledgeItemModel> found;
  found.reserve(ids.size());
  // The ids travel as one JSON array in a single bound value, so the number of parameters does not
  // grow with the list. An id without a row has no entry in the result, and an id given twice
  // still has one.
  KnowledgeItemsTable::forEachRowWhere(
      context.connection(), whereColumnInArray<KnowledgeItems>(&KnowledgeItemRow::id), {jsonTextArray(ids)},
      [&](const KnowledgeItemRow& row) { found.insert(row.id, toModel(row)); });
  return found;
}

// Takes a connection rather than a DbContext because the watch below is given only a connection;
// the one-time read and the watch thus share the same query.
QList<KnowledgeItemModel> KnowledgeDao::getInWorkspace(SqlConnection& connection,
                                                       const QString& workspaceId) {
  return toModels(KnowledgeItemsTable::selectReadable(
      connection, whereColumnIs<KnowledgeItems>(&KnowledgeItemRow::workspaceId), {workspaceId}));
}

QCoro::Task<Result<void>> KnowledgeDao::put(KnowledgeItemModel model) {
  // The lambda runs on the worker, so it owns a copy of the model. Passing the context picks the
  // static overload, not this member again.
  return database_.run([model](DbContext& context) { put(context, model); });
}

QCoro::Task<Result<void>> KnowledgeDao::putAll(QList<KnowledgeItemModel> models,
                                               std::optional<QString> workspaceId) {
  return database_.run([models, workspaceId](DbContext& context) { putAll(context, models, workspaceId); });
}

QCoro::Task<Result<std::optional<KnowledgeItemModel>>> KnowledgeDao::getById(QString id) {
  return database_.run([id](DbContext& context) -> std::optional<KnowledgeItemModel> {
    auto pair = getByIdWithWorkspace(context, id);
    return pair ? std::optional<KnowledgeItemModel>(std::move(pair->model)) : std::nullopt;
  });
}

QCoro::Task<Result<std::optional<WorkspacePair<KnowledgeItemModel>>>> KnowledgeDao::getByIdWithWorkspace(
    QString id) {
  return database_.run([id](DbContext& context) { return getByIdWithWorkspace(context, id); });
}

QCoro::Task<Result<QList<KnowledgeItemModel>>> KnowledgeDao::getInWorkspace(QString workspaceId) {
  return database_.run(
      [workspaceId](DbContext& context) { return getInWorkspace(context.connection(), workspaceId); });
}

Stream<QList<KnowledgeItemModel>> KnowledgeDao::watchInWorkspace(const QString& workspaceId) {
  return database_.watch<QList<KnowledgeItemModel>>(
      {KnowledgeItemsTable::sqlName()},
      [workspaceId](SqlConnection& connection) { return getInWorkspace(connection, workspaceId); });
}

QCoro::Task<Result<WorkspaceGroups<KnowledgeItemModel>>> KnowledgeDao::getAllByWorkspace() {
  return database_.run([](DbContext& context) {
    WorkspaceGroups<KnowledgeItemModel> groups;
    KnowledgeItemsTable::forEachReadable(context.connection(), [&groups](KnowledgeItemRow&& row) {
      groups.append(row.workspaceId, toModel(row));
    });
    return groups;
  });
}

QCoro::Task<Result<QList<WorkspaceStart>>> KnowledgeDao::workspacesInReadOrder() {
  return database_.run([](DbContext& context) {
    return KnowledgeItemsTable::workspacesInReadOrder(context.connection(), &KnowledgeItemRow::workspaceId);
  });
}

QCoro::Task<Result<RowShare<KnowledgeItemModel>>> KnowledgeDao::getShare(QString workspaceId, qint64 after,
                                                                         int limit) {
  return database_.run([workspaceId, after, limit](DbContext& context) {
    RowShare<KnowledgeItemModel> share;
    // The callback fills share.models during the call, and the call's result becomes share.next,
    // so both come from the same read.
    share.next = KnowledgeItemsTable::forEachReadableShare(
        context.connection(), &KnowledgeItemRow::workspaceId, workspaceId, after, limit,
        [&share](KnowledgeItemRow&& row) { share.models.append(toModel(row)); });
    return share;
  });
}

QCoro::Task<Result<QList<KnowledgeItemModel>>> KnowledgeDao::getAll() {
  return database_.run(
      [](DbContext& context) { return toModels(KnowledgeItemsTable::selectReadable(context.connection())); });
}

QCoro::Task<Result<void>> KnowledgeDao::clearAll() {
  // The empty condition takes in the rows of every workspace, deleted ones too. Nothing is
  // announced, so listeners for local writes hear nothing of the removal.
  return database_.run(
      [](DbContext& context) { KnowledgeItemsTable::deleteWhere(context.connection(), {}, {}); });
}

}  // namespace quelta

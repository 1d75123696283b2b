#pragma once

#include "core/async/stream.h"
#include "core/database/dao_support.h"
#include "core/database/db_context.h"
#include "core/database/knowledge_item_model.h"
#include "core/database/knowledge_items_table.h"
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

// The one way single rows of knowledge_items are read and written, with the same rules as ActivitiesDao:
// rows of every workspace and deleted rows alike, no ordering, new rows stamped with the current
// workspace, each put announced as "knowledge".
class KnowledgeDao {
 public:
  explicit KnowledgeDao(AppDatabase& database) : database_(database) {}

  // For jobs that read and write in one go, built from the worker-side forms below.
  AppDatabase& database() const { return database_; }

  QCoro::Task<Result<void>> put(KnowledgeItemModel model);
  QCoro::Task<Result<void>> putAll(QList<KnowledgeItemModel> models,
                                   std::optional<QString> workspaceId = std::nullopt);
  QCoro::Task<Result<std::optional<KnowledgeItemModel>>> getById(QString id);
  QCoro::Task<Result<std::optional<WorkspacePair<KnowledgeItemModel>>>> getByIdWithWorkspace(QString id);
  QCoro::Task<Result<QList<KnowledgeItemModel>>> getInWorkspace(QString workspaceId);
  Stream<QList<KnowledgeItemModel>> watchInWorkspace(const QString& workspaceId);
  QCoro::Task<Result<WorkspaceGroups<KnowledgeItemModel>>> getAllByWorkspace();
  // getAllByWorkspace a share at a time, as TagsDao::getShare.
  QCoro::Task<Result<QList<WorkspaceStart>>> workspacesInReadOrder();
  QCoro::Task<Result<RowShare<KnowledgeItemModel>>> getShare(QString workspaceId, qint64 after, int limit);
  QCoro::Task<Result<QList<KnowledgeItemModel>>> getAll();
  QCoro::Task<Result<void>> clearAll();

  // Worker side, for use inside AppDatabase::transaction. Errors are thrown as SqlError.
  static void put(DbContext& context, const KnowledgeItemModel& model);
  static void putAll(DbContext& context, const QList<KnowledgeItemModel>& models,
                     const std::optional<QString>& workspaceId);
  // putAll of models whose writes were made ready ahead (readyPut, on any thread).
  static void putAllReady(DbContext& context, std::span<const ReadyPut<KnowledgeItems>> puts,
                          const std::optional<QString>& workspaceId);
  static std::optional<WorkspacePair<KnowledgeItemModel>> getByIdWithWorkspace(DbContext& context,
                                                                               const QString& id);
  // The stored rows among `ids`, by id, read with one statement.
  static QHash<QString, KnowledgeItemModel> getByIds(DbContext& context, const QStringList& ids);
  static QList<KnowledgeItemModel> getInWorkspace(SqlConnection& connection, const QString& workspaceId);

  static KnowledgeItemModel toModel(const KnowledgeItemRow& row);
  // Every column of the model present, workspace_id absent.
  static KnowledgeItemsCompanion toCompanion(const KnowledgeItemModel& model);
  // The model's write as putAll makes it, ready to bind; any thread.
  static ReadyPut<KnowledgeItems> readyPut(const KnowledgeItemModel& model);

 private:
  AppDatabase& database_;
};

}  // namespace quelta

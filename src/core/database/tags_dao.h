#pragma once

#include "core/async/stream.h"
#include "core/database/dao_support.h"
#include "core/database/db_context.h"
#include "core/database/tag_model.h"
#include "core/database/tags_table.h"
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

// The one way rows of tags are read and written, with the same rules as ActivitiesDao: rows of every
// workspace and deleted rows alike, no ordering, new rows stamped with the current workspace, each put
// announced as "tag".
class TagsDao {
 public:
  explicit TagsDao(AppDatabase& database) : database_(database) {}

  QCoro::Task<Result<void>> put(TagModel model);
  QCoro::Task<Result<void>> putAll(QList<TagModel> models, std::optional<QString> workspaceId = std::nullopt);
  QCoro::Task<Result<std::optional<TagModel>>> getById(QString id);
  QCoro::Task<Result<std::optional<WorkspacePair<TagModel>>>> getByIdWithWorkspace(QString id);
  Stream<QList<TagModel>> watchInWorkspace(const QString& workspaceId);
  QCoro::Task<Result<WorkspaceGroups<TagModel>>> getAllByWorkspace();
  // getAllByWorkspace a share at a time (see RowShare): its workspaces in its order, then the rows of one
  // stored after `after` (its start's for the first share), at most `limit` rows looked at.
  QCoro::Task<Result<QList<WorkspaceStart>>> workspacesInReadOrder();
  QCoro::Task<Result<RowShare<TagModel>>> getShare(QString workspaceId, qint64 after, int limit);
  QCoro::Task<Result<QList<TagModel>>> getAll();
  QCoro::Task<Result<void>> clearAll();

  // Worker side, for use inside AppDatabase::transaction. Errors are thrown as SqlError.
  static void put(DbContext& context, const TagModel& model);
  static void putAll(DbContext& context, const QList<TagModel>& models,
                     const std::optional<QString>& workspaceId);
  // putAll of models whose writes were made ready ahead (readyPut, on any thread).
  static void putAllReady(DbContext& context, std::span<const ReadyPut<Tags>> puts,
                          const std::optional<QString>& workspaceId);
  static std::optional<WorkspacePair<TagModel>> getByIdWithWorkspace(DbContext& context, const QString& id);
  // The stored rows among `ids`, by id, read with one statement.
  static QHash<QString, TagModel> getByIds(DbContext& context, const QStringList& ids);
  static QList<TagModel> getInWorkspace(SqlConnection& connection, const QString& workspaceId);

  static TagModel toModel(const TagRow& row);
  // Every column of the model present, workspace_id absent.
  static TagsCompanion toCompanion(const TagModel& model);
  // The model's write as putAll makes it, ready to bind; any thread.
  static ReadyPut<Tags> readyPut(const TagModel& model);

 private:
  AppDatabase& database_;
};

}  // namespace quelta

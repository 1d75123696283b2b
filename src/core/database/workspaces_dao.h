#pragma once

#include "core/async/stream.h"
#include "core/database/workspaces_table.h"
#include "core/domain/workspace.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quelta {

class AppDatabase;
class SqlConnection;

// Rows of workspaces, mapped straight to Workspace records. Writes are not announced: workspaces reach
// the cloud service through their own calls.
class WorkspacesDao {
 public:
  explicit WorkspacesDao(AppDatabase& database) : database_(database) {}

  // Rows not marked deleted, in table order.
  QCoro::Task<Result<QList<Workspace>>> getAll();
  // Rows not marked deleted, by ascending sort order.
  Stream<QList<Workspace>> watchAll();
  // Rows marked deleted too.
  QCoro::Task<Result<std::optional<Workspace>>> get(QString id);
  // Replaces every column of an existing row, which keeps its place.
  QCoro::Task<Result<void>> put(Workspace workspace);
  // The same upserts in one transaction.
  QCoro::Task<Result<void>> putAll(QList<Workspace> workspaces);
  QCoro::Task<Result<void>> deleteById(QString id);

  static Workspace toModel(const WorkspaceRow& row);
  static WorkspacesCompanion toCompanion(const Workspace& workspace);

 private:
  AppDatabase& database_;
};

}  // namespace quelta

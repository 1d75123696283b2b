#pragma once

#include "core/async/stream.h"
#include "core/database/activity_template_model.h"
#include "core/database/activity_templates_table.h"
#include "core/database/db_context.h"
#include "core/error/failure.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace quelta {

class AppDatabase;

// Rows of activity_templates. Nothing here is announced on the write stream: templates are local data.
// Rows of every workspace are matched by id; only the watch is scoped.
class ActivityTemplatesDao {
 public:
  explicit ActivityTemplatesDao(AppDatabase& database) : database_(database) {}

  // A new row gets the current workspace; an existing one keeps its workspace and takes the rest.
  QCoro::Task<Result<void>> put(ActivityTemplateModel model);
  // Gives each listed id its position as sort_order and one update time, in one transaction; ids without
  // a row are skipped but keep their positions.
  QCoro::Task<Result<void>> reorder(QStringList ids);
  QCoro::Task<Result<void>> reorder(QStringList ids, DateTime now);
  QCoro::Task<Result<void>> deleteById(QString id);
  Stream<QList<ActivityTemplateModel>> watchInWorkspace(const QString& workspaceId);
  QCoro::Task<Result<QList<ActivityTemplateModel>>> getAll();
  QCoro::Task<Result<void>> clearAll();

  static ActivityTemplateModel toModel(const ActivityTemplateRow& row);
  // Every column of the model present, workspace_id absent.
  static ActivityTemplatesCompanion toCompanion(const ActivityTemplateModel& model);

 private:
  AppDatabase& database_;
};

}  // namespace quelta

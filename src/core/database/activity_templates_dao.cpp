/*
 * Reads and writes activity_templates rows through the database's run, transaction and watch
 * calls, each given a lambda that works on a connection. Models come in through toCompanion and
 * rows go out through toModel, so the workspace never shows in a model. Only reorder builds a
 * whole SQL statement, and it therefore marks the table as updated itself.
 */
#include "core/database/activity_templates_dao.h"

#include "core/database/app_database.h"
#include "core/database/dao_support.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

QList<ActivityTemplateModel> toModels(const std::vector<ActivityTemplateRow>& rows) {
  QList<ActivityTemplateModel> models;
  models.reserve(qsizetype(rows.size()));
  for (const ActivityTemplateRow& row : rows)
    models.append(ActivityTemplatesDao::toModel(row));
  return models;
}

}  // namespace

ActivityTemplateModel ActivityTemplatesDao::toModel(const ActivityTemplateRow& r) {
  return ActivityTemplateModel{r.id, r.name, r.sortOrder, r.payload, r.createdAt, r.updatedAt};
}

// allOf marks every column as present, so workspaceId, which the model cannot supply, has to be
// unset again; otherwise the new row's initial value would count as a chosen workspace.
ActivityTemplatesCompanion ActivityTemplatesDao::toCompanion(const ActivityTemplateModel& m) {
  ActivityTemplateRow r;
  r.id = m.id;
  r.name = m.name;
  r.sortOrder = m.sortOrder;
  r.payload = m.payload;
  r.createdAt = m.createdAt;
  r.updatedAt = m.updatedAt;
  return ActivityTemplatesCompanion::allOf(r).unset(&ActivityTemplateRow::workspaceId);
}

QCoro::Task<Result<void>> ActivityTemplatesDao::put(ActivityTemplateModel model) {
  return database_.run(
      [model](DbContext& context) { putStamped(context, toCompanion(model), std::nullopt); });
}

// Not a coroutine itself: the clock is read when this is called, not when the returned task is
// awaited.
QCoro::Task<Result<void>> ActivityTemplatesDao::reorder(QStringList ids) {
  return reorder(std::move(ids), SystemClock().now().toLocal());
}

QCoro::Task<Result<void>> ActivityTemplatesDao::reorder(QStringList ids, DateTime now) {
  return database_.transaction([ids, now](DbContext& context) {
    const QString sql = u"UPDATE "_s + quoteIdentifier(ActivityTemplatesTable::sqlName()) + u" SET "_s +
                        ActivityTemplatesTable::quoted(&ActivityTemplateRow::sortOrder) + u" = ?, "_s +
                        ActivityTemplatesTable::quoted(&ActivityTemplateRow::updatedAt) + u" = ? WHERE "_s +
                        whereColumnIs<ActivityTemplates>(&ActivityTemplateRow::id);
    // Converted by hand, since the statement below binds its values directly, and once, so the
    // listed rows share the same text.
    const QString time = IsoDateTimeConverter::toText(now);
    // For ids {b, a}, b gets 0 and a gets 1. An id listed twice ends with its later position.
    for (qsizetype i = 0; i < ids.size(); ++i)
      context.connection().execute(sql, {qint64(i), time, ids[i]});
    // One call after the loop covers all the updates; it also runs for an empty list.
    context.connection().markUpdated(ActivityTemplatesTable::sqlName());
  });
}

QCoro::Task<Result<void>> ActivityTemplatesDao::deleteById(QString id) {
  return database_.run([id](DbContext& context) {
    ActivityTemplatesTable::deleteWhere(context.connection(),
                                        whereColumnIs<ActivityTemplates>(&ActivityTemplateRow::id), {id});
  });
}

// The lambda keeps its own copy of workspaceId, since the caller's string may be gone when the
// query runs.
Stream<QList<ActivityTemplateModel>> ActivityTemplatesDao::watchInWorkspace(const QString& workspaceId) {
  return database_.watch<QList<ActivityTemplateModel>>(
      {ActivityTemplatesTable::sqlName()}, [workspaceId](SqlConnection& connection) {
        return toModels(ActivityTemplatesTable::select(
            connection, whereColumnIs<ActivityTemplates>(&ActivityTemplateRow::workspaceId), {workspaceId}));
      });
}

QCoro::Task<Result<QList<ActivityTemplateModel>>> ActivityTemplatesDao::getAll() {
  return database_.run(
      [](DbContext& context) { return toModels(ActivityTemplatesTable::select(context.connection())); });
}

// No condition is passed, so nothing limits the delete to one workspace.
QCoro::Task<Result<void>> ActivityTemplatesDao::clearAll() {
  return database_.run(
      [](DbContext& context) { ActivityTemplatesTable::deleteWhere(context.connection(), {}, {}); });
}

}  // namespace quelta

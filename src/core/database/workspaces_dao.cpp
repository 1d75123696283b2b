/*
 * Reads and writes workspace rows through jobs handed to the database object. Reads select rows
 * and map them with toModel; writes go through toCompanion and one shared upsert, so put and
 * putAll store a record alike. The list reads leave out rows marked deleted, while get and
 * deleteById go by id alone.
 */
#include "core/database/workspaces_dao.h"

#include "core/database/app_database.h"
#include "core/database/dao_support.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

QList<Workspace> toModels(const std::vector<WorkspaceRow>& rows) {
  QList<Workspace> models;
  models.reserve(qsizetype(rows.size()));
  for (const WorkspaceRow& row : rows)
    models.append(WorkspacesDao::toModel(row));
  return models;
}

QString notDeleted() {
  return WorkspacesTable::quoted(&WorkspaceRow::isDeleted) + u" = 0"_s;
}

void upsert(SqlConnection& connection, const Workspace& workspace) {
  const WorkspacesCompanion values = WorkspacesDao::toCompanion(workspace);
  WorkspacesTable::insert(connection, values.columnValues(), values.presentMask());
}

}  // namespace

Workspace WorkspacesDao::toModel(const WorkspaceRow& r) {
  // The values are positional and must follow the member order of Workspace; swapping lastOpenedAt
  // and archivedAt would still compile. An unknown role such as "admin" reads as owner, and
  // putting that record back stores "owner".
  return Workspace{r.id,           r.name,        r.color,
                   r.iconName,     r.ownerId,     WorkspaceRoleX::fromWire(r.role),
                   r.isPersonal,   r.memberCount, r.sortOrder,
                   r.lastOpenedAt, r.archivedAt,  r.isDeleted,
                   r.createdAt,    r.updatedAt};
}

WorkspacesCompanion WorkspacesDao::toCompanion(const Workspace& w) {
  return WorkspacesCompanion::allOf(WorkspaceRow{
      w.id, w.name, w.color, w.iconName, w.ownerId, WorkspaceRoleX::name(w.role), w.isPersonal, w.memberCount,
      w.sortOrder, w.lastOpenedAt, w.archivedAt, w.isDeleted, w.createdAt, w.updatedAt});
}

QCoro::Task<Result<QList<Workspace>>> WorkspacesDao::getAll() {
  return database_.run([](DbContext& context) {
    return toModels(WorkspacesTable::select(context.connection(), notDeleted()));
  });
}

Stream<QList<Workspace>> WorkspacesDao::watchAll() {
  return database_.watch<QList<Workspace>>({WorkspacesTable::sqlName()}, [](SqlConnection& connection) {
    // SQL promises no order among rows with equal sort orders.
    return toModels(WorkspacesTable::select(
        connection,
        notDeleted() + u" ORDER BY "_s + WorkspacesTable::quoted(&WorkspaceRow::sortOrder) + u" ASC"_s));
  });
}

QCoro::Task<Result<std::optional<Workspace>>> WorkspacesDao::get(QString id) {
  // The job holds its own copy of id, so it does not depend on the lifetime of this call's
  // parameter.
  return database_.run([id](DbContext& context) -> std::optional<Workspace> {
    const auto rows =
        WorkspacesTable::select(context.connection(), whereColumnIs<Workspaces>(&WorkspaceRow::id), {id});
    // A missing row is a success holding none, not a failure.
    if (rows.empty())
      return std::nullopt;
    return toModel(rows.front());
  });
}

QCoro::Task<Result<void>> WorkspacesDao::put(Workspace workspace) {
  return database_.run([workspace](DbContext& context) { upsert(context.connection(), workspace); });
}

QCoro::Task<Result<void>> WorkspacesDao::putAll(QList<Workspace> workspaces) {
  return database_.run([workspaces](DbContext& context) {
    // An empty list succeeds without opening a transaction.
    if (workspaces.isEmpty())
      return;
    context.transaction([&](DbContext& c) {
      for (const Workspace& workspace : workspaces)
        upsert(c.connection(), workspace);
    });
  });
}

// Removes the row itself instead of setting isDeleted, so a later get finds nothing.
QCoro::Task<Result<void>> WorkspacesDao::deleteById(QString id) {
  return database_.run([id](DbContext& context) {
    WorkspacesTable::deleteWhere(context.connection(), whereColumnIs<Workspaces>(&WorkspaceRow::id), {id});
  });
}

}  // namespace quelta

#pragma once

#include "core/database/db_context.h"
#include "core/database/table.h"

#include <QString>

#include <optional>

namespace quelta {

// The upsert of the workspace-scoped data-access objects. `values` holds every column but workspace_id.
// A new row is stamped with `movedTo`, or else with the current workspace id; an existing row takes every
// other column and keeps its workspace, unless `movedTo` is given, which moves it there too.
template <typename Decl>
void putStamped(DbContext& context, const Companion<Decl>& values, const std::optional<QString>& movedTo) {
  const Companion<Decl> insert = values.withWorkspaceId(movedTo ? *movedTo : context.currentWorkspaceId());
  Table<Decl>::insert(context.connection(), insert.columnValues(),
                      movedTo ? insert.presentMask() : values.presentMask());
}

// "\"column\" = ?" for one declared column.
template <typename Decl, typename V>
QString whereColumnIs(V Decl::Row::*member) {
  return Table<Decl>::quoted(member) + QStringLiteral(" = ?");
}

// "\"column\" IN (...)" over the texts of one bound JSON array (see jsonTextArray): one statement, prepared
// once, for any number of keys.
template <typename Decl, typename V>
QString whereColumnInArray(V Decl::Row::*member) {
  return Table<Decl>::quoted(member) + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

}  // namespace quelta

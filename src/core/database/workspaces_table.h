/*
 * Maps the workspaces table to WorkspaceRow. Workspaces gathers the row type, SQL name, columns
 * and key at compile time, and Table and Companion are instantiated with it. The role stays plain
 * text here, so a row can hold a role that the record's enum does not know.
 */
#pragma once

#include "core/database/column_converters.h"
#include "core/database/table.h"
#include "core/time/date_time.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <tuple>

namespace quelta {

// One workspace the account can open. The role is the stored text, read leniently by the record.
struct WorkspaceRow {
  QString id;
  QString name;
  std::optional<qint64> color;
  std::optional<QString> iconName;
  std::optional<QString> ownerId;
  // This default and those of isPersonal, memberCount, sortOrder and isDeleted appear again as
  // column defaults below; change both together, or a row built in code and one inserted without
  // the column would differ.
  QString role = QStringLiteral("owner");
  bool isPersonal = false;
  qint64 memberCount = 1;
  qint64 sortOrder = 0;
  std::optional<DateTime> lastOpenedAt;
  std::optional<DateTime> archivedAt;
  bool isDeleted = false;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;

  bool operator==(const WorkspaceRow&) const = default;
};

struct Workspaces {
  using Row = WorkspaceRow;
  using R = WorkspaceRow;
  static constexpr std::string_view sqlName = "workspaces";
  // Each entry binds a field by member pointer, so memberCount pairs with member_count, and the
  // four dates also name IsoDateTimeConverter.
  static constexpr auto columns = std::make_tuple(
      column<&R::id>("id", "id"), column<&R::name>("name", "name"), column<&R::color>("color", "color"),
      column<&R::iconName>("iconName", "icon_name"), column<&R::ownerId>("ownerId", "owner_id"),
      column<&R::role>("role", "role", defaultText("owner")),
      column<&R::isPersonal>("isPersonal", "is_personal", defaultBool(false)),
      column<&R::memberCount>("memberCount", "member_count", defaultInteger(1)),
      column<&R::sortOrder>("sortOrder", "sort_order", defaultInteger(0)),
      column<&R::lastOpenedAt, IsoDateTimeConverter>("lastOpenedAt", "last_opened_at"),
      column<&R::archivedAt, IsoDateTimeConverter>("archivedAt", "archived_at"),
      column<&R::isDeleted>("isDeleted", "is_deleted", defaultBool(false)),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"),
      column<&R::updatedAt, IsoDateTimeConverter>("updatedAt", "updated_at"));
  static constexpr std::array<std::string_view, 1> primaryKey = {"id"};
};

using WorkspacesTable = Table<Workspaces>;
using WorkspacesCompanion = Companion<Workspaces>;

}  // namespace quelta

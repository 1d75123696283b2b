/*
 * Maps the tags table to TagRow. Tags describes the table at compile time by its row type, SQL
 * name, columns and key, and Table and Companion are instantiated with it. A new stored field
 * needs both a member in the row and an entry in the tuple.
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

// One stored tag; deleted softly, so the deletion is synchronised.
struct TagRow {
  QString id;
  QString workspaceId;
  QString name;
  std::optional<qint64> color;
  std::optional<QString> iconName;
  std::optional<qint64> sortOrder;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  bool isDeleted = false;
  std::optional<qint64> version;

  bool operator==(const TagRow&) const = default;
};

struct Tags {
  using Row = TagRow;
  using R = TagRow;
  static constexpr std::string_view sqlName = "tags";
  // Each entry ties a field to two names, so workspaceId pairs with workspace_id, and the two
  // dates also name IsoDateTimeConverter.
  static constexpr auto columns = std::make_tuple(
      column<&R::id>("id", "id"), column<&R::workspaceId>("workspaceId", "workspace_id", defaultText("")),
      column<&R::name>("name", "name"), column<&R::color>("color", "color"),
      column<&R::iconName>("iconName", "icon_name"), column<&R::sortOrder>("sortOrder", "sort_order"),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"),
      column<&R::updatedAt, IsoDateTimeConverter>("updatedAt", "updated_at"),
      column<&R::isDeleted>("isDeleted", "is_deleted", defaultBool(false)),
      column<&R::version>("version", "version"));
  // The key is id alone, so one tag id cannot occur under two workspaces.
  static constexpr std::array<std::string_view, 1> primaryKey = {"id"};
};

using TagsTable = Table<Tags>;
using TagsCompanion = Companion<Tags>;

}  // namespace quelta

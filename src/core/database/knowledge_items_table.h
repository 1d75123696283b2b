/*
 * Describes the knowledge_items table once for the generic table code. The row struct holds one
 * record in memory, and the column tuple ties each of its members to an SQL name, with a converter
 * or default where one is needed. Table and Companion are built from that description, and the
 * schema steps create or extend the stored table from it.
 */
#pragma once

#include "core/database/column_converters.h"
#include "core/database/table.h"
#include "core/time/date_time.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <tuple>

namespace quelta {

// One stored page of the knowledge base.
struct KnowledgeItemRow {
  QString id;
  QString workspaceId;
  QString title;
  QString content;
  QStringList tags;
  QStringList tagIds;
  // An optional member stands for a column that may be NULL, with nullopt as NULL.
  std::optional<QString> categoryId;
  std::optional<QString> iconName;
  std::optional<qint64> colorValue;
  std::optional<QString> parentId;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<qint64> sortOrder;
  bool isFavorite = false;
  bool isFullWidth = false;
  bool hideFromGraph = false;
  bool isDeleted = false;
  std::optional<qint64> version;

  bool operator==(const KnowledgeItemRow&) const = default;
};

struct KnowledgeItems {
  using Row = KnowledgeItemRow;
  using R = KnowledgeItemRow;
  static constexpr std::string_view sqlName = "knowledge_items";
  // A required column added later to an existing table needs a default: SQLite refuses ADD COLUMN
  // for a NOT NULL column without one. workspace_id, added by a schema step, has one; color_value,
  // also added later, may be NULL and goes without.
  static constexpr auto columns = std::make_tuple(
      column<&R::id>("id", "id"), column<&R::workspaceId>("workspaceId", "workspace_id", defaultText("")),
      column<&R::title>("title", "title"), column<&R::content>("content", "content"),
      column<&R::tags, StringListConverter>("tags", "tags", defaultText("[]")),
      column<&R::tagIds, StringListConverter>("tagIds", "tag_ids", defaultText("[]")),
      column<&R::categoryId>("categoryId", "category_id"), column<&R::iconName>("iconName", "icon_name"),
      column<&R::colorValue>("colorValue", "color_value"), column<&R::parentId>("parentId", "parent_id"),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"),
      column<&R::updatedAt, IsoDateTimeConverter>("updatedAt", "updated_at"),
      column<&R::sortOrder>("sortOrder", "sort_order"),
      column<&R::isFavorite>("isFavorite", "is_favorite", defaultBool(false)),
      column<&R::isFullWidth>("isFullWidth", "is_full_width", defaultBool(false)),
      column<&R::hideFromGraph>("hideFromGraph", "hide_from_graph", defaultBool(false)),
      column<&R::isDeleted>("isDeleted", "is_deleted", defaultBool(false)),
      column<&R::version>("version", "version"));
  static constexpr std::array<std::string_view, 1> primaryKey = {"id"};
};

using KnowledgeItemsTable = Table<KnowledgeItems>;
using KnowledgeItemsCompanion = Companion<KnowledgeItems>;

}  // namespace quelta

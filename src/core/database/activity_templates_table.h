/*
 * Binds the fields of a row struct to the columns of the activity_templates table. The tuple pairs
 * each member pointer with a field name and an SQL name, and the Table and Companion aliases are
 * built from that description.
 */
#pragma once

#include "core/database/column_converters.h"
#include "core/database/table.h"
#include "core/time/date_time.h"

#include <QString>

#include <array>
#include <string_view>
#include <tuple>

namespace quelta {

// One stored activity template; the blueprint is JSON text. Templates are local data, never synchronised.
struct ActivityTemplateRow {
  QString id;
  QString workspaceId;
  QString name;
  qint64 sortOrder = 0;
  QString payload;
  DateTime createdAt;
  DateTime updatedAt;

  bool operator==(const ActivityTemplateRow&) const = default;
};

struct ActivityTemplates {
  using Row = ActivityTemplateRow;
  using R = ActivityTemplateRow;
  static constexpr std::string_view sqlName = "activity_templates";
  // Only workspace_id declares a default; the two timestamps go through a converter.
  static constexpr auto columns = std::make_tuple(
      column<&R::id>("id", "id"), column<&R::workspaceId>("workspaceId", "workspace_id", defaultText("")),
      column<&R::name>("name", "name"), column<&R::sortOrder>("sortOrder", "sort_order"),
      column<&R::payload>("payload", "payload"),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"),
      column<&R::updatedAt, IsoDateTimeConverter>("updatedAt", "updated_at"));
  // The SQL name, not the field name. The workspace is no part of the key, so moving a template to
  // another workspace cannot clash here.
  static constexpr std::array<std::string_view, 1> primaryKey = {"id"};
};

using ActivityTemplatesTable = Table<ActivityTemplates>;
using ActivityTemplatesCompanion = Companion<ActivityTemplates>;

}  // namespace quelta

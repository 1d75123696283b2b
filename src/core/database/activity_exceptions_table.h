/*
 * Maps the rows of activity_exceptions to a C++ struct and describes the columns as compile-time
 * data. ActivityExceptionRow holds one row's values, while ActivityExceptions pairs each member of
 * that row with its SQL name and, where one is named, a converter. Table and Companion are both
 * instantiated from that description, so a new column needs a member in the row and an entry in
 * the tuple.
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

// One stored override of a single occurrence (or, with isDeleted, its tombstone). A NULL override column
// means "not overridden"; a non-NULL list, even an empty one, is an override.
struct ActivityExceptionRow {
  QString id;
  // Has no counterpart in ActivityExceptionModel, so a row built from a model must get it from
  // elsewhere.
  QString workspaceId;
  QString seriesId;
  DateTime originalDate;
  std::optional<DateTime> overrideDueTime;
  std::optional<DateTime> overrideEndTime;
  std::optional<qint64> overrideNotificationMinutesBefore;
  std::optional<QString> overrideTitle;
  std::optional<QString> overrideIconName;
  std::optional<QString> overrideDescription;
  // This and the next two hold raw enum positions, unchecked here;
  // ActivityExceptionModel::toEntity decides whether a number fits its enum.
  std::optional<qint64> overrideType;
  std::optional<qint64> overridePriority;
  std::optional<qint64> overrideStatus;
  std::optional<qint64> overrideColorValue;
  std::optional<QStringList> overrideTagIds;
  std::optional<QStringList> overrideKnowledgeItemIds;
  // The initial value agrees with the column default below, so a row built in code starts out as
  // not deleted too.
  bool isDeleted = false;
  std::optional<qint64> version;
  DateTime createdAt;
  DateTime updatedAt;

  bool operator==(const ActivityExceptionRow&) const = default;
};

struct ActivityExceptions {
  using Row = ActivityExceptionRow;
  using R = ActivityExceptionRow;
  static constexpr std::string_view sqlName = "activity_exceptions";
  // The occurrence times go through WallClockConverter, but createdAt and updatedAt through
  // IsoDateTimeConverter; a new time column has to pick the one that matches its meaning.
  static constexpr auto columns = std::make_tuple(
      column<&R::id>("id", "id"), column<&R::workspaceId>("workspaceId", "workspace_id", defaultText("")),
      column<&R::seriesId>("seriesId", "series_id"),
      column<&R::originalDate, WallClockConverter>("originalDate", "original_date"),
      column<&R::overrideDueTime, WallClockConverter>("overrideDueTime", "override_due_time"),
      column<&R::overrideEndTime, WallClockConverter>("overrideEndTime", "override_end_time"),
      column<&R::overrideNotificationMinutesBefore>("overrideNotificationMinutesBefore",
                                                    "override_notification_minutes_before"),
      column<&R::overrideTitle>("overrideTitle", "override_title"),
      column<&R::overrideIconName>("overrideIconName", "override_icon_name"),
      column<&R::overrideDescription>("overrideDescription", "override_description"),
      column<&R::overrideType>("overrideType", "override_type"),
      column<&R::overridePriority>("overridePriority", "override_priority"),
      column<&R::overrideStatus>("overrideStatus", "override_status"),
      column<&R::overrideColorValue>("overrideColorValue", "override_color_value"),
      column<&R::overrideTagIds, StringListConverter>("overrideTagIds", "override_tag_ids"),
      column<&R::overrideKnowledgeItemIds, StringListConverter>("overrideKnowledgeItemIds",
                                                                "override_knowledge_item_ids"),
      column<&R::isDeleted>("isDeleted", "is_deleted", defaultBool(false)),
      column<&R::version>("version", "version"),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"),
      column<&R::updatedAt, IsoDateTimeConverter>("updatedAt", "updated_at"));
  // Rows are identified by id alone; seriesId and originalDate are no part of the key.
  static constexpr std::array<std::string_view, 1> primaryKey = {"id"};
};

using ActivityExceptionsTable = Table<ActivityExceptions>;
using ActivityExceptionsCompanion = Companion<ActivityExceptions>;

}  // namespace quelta

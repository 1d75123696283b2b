/*
 * Defines how an activity is laid out in the database: a plain struct holds one row in C++ types,
 * and a compile-time description ties each of its fields to a column. The generic Table and
 * Companion templates are instantiated with that description to give the types that ActivitiesDao
 * reads and writes with. Defaults are stated twice, as member initializers and as column defaults,
 * and the two need to stay in step.
 */
#pragma once

#include "core/database/column_converters.h"
#include "core/database/table.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <tuple>

namespace quelta {

// One stored activity, field for column in the table's order. Enum values are raw stored positions:
// clamping into range happens when the row model becomes an Activity.
struct ActivityRow {
  QString id;
  // Kept in the row but not passed on to the model; the DAO reads it from here when a caller asks
  // for the workspace.
  QString workspaceId;
  QString title;
  QString description;
  qint64 type = 0;
  qint64 status = 0;
  qint64 priority = 0;
  qint64 periodicity = 0;
  std::optional<CalendarDate> dueDate;
  // The same C++ type as createdAt but stored through a different converter, WallClockConverter
  // instead of IsoDateTimeConverter. The field type alone doesn't show the stored form.
  std::optional<DateTime> dueTime;
  std::optional<CalendarDate> endDate;
  std::optional<DateTime> endTime;
  std::optional<QString> iconName;
  // The one date field that isn't optional. Its column has no default, so an insert has to supply
  // it.
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<CalendarDate> lastCompletedOn;
  std::optional<qint64> sortOrder;
  // This and the next four lists each live in a single text column whose default is [], so a row
  // inserted without them reads as having empty lists.
  QStringList knowledgeItemIds;
  QStringList tagIds;
  QStringList relatedActivityIds;
  QList<qint64> repeatDays;
  QList<CalendarDate> completedDates;
  std::optional<CalendarDate> repeatEndDate;
  // Starts at 1, not 0, in step with the column's defaultInteger(1).
  qint64 repeatInterval = 1;
  std::optional<qint64> repeatCount;
  std::optional<qint64> monthlyPattern;
  std::optional<qint64> weekOfMonth;
  bool pinnedToTimeline = false;
  bool showOnTimeline = true;
  bool showInList = true;
  bool showInCategories = true;
  std::optional<qint64> colorValue;
  std::optional<qint64> notificationMinutesBefore;
  // Marks a tombstone: the row stays in the table, and the activity reads in ActivitiesDao still
  // return it.
  bool isDeleted = false;
  std::optional<qint64> version;
  std::optional<QString> rootSeriesId;
  std::optional<CalendarDate> originalDueDate;
  std::optional<QString> parentActivityId;

  // Compares every field, workspaceId and updatedAt included, and takes in fields added later
  // without a change here.
  bool operator==(const ActivityRow&) const = default;
};

// Holds only static constants and needs no instance. A new stored field needs a member in
// ActivityRow, an entry in columns at the same position, and a line in both modelOfRow and
// toActivityCompanion.
struct Activities {
  using Row = ActivityRow;
  using R = ActivityRow;
  static constexpr std::string_view sqlName = "activities";
  // Each entry gives the field, its C++ name, its SQL name and, where needed, a converter and a
  // default: workspaceId, for instance, is stored as workspace_id and defaults to empty text.
  static constexpr auto columns = std::make_tuple(
      column<&R::id>("id", "id"), column<&R::workspaceId>("workspaceId", "workspace_id", defaultText("")),
      column<&R::title>("title", "title"), column<&R::description>("description", "description"),
      column<&R::type>("type", "type"), column<&R::status>("status", "status"),
      column<&R::priority>("priority", "priority"), column<&R::periodicity>("periodicity", "periodicity"),
      column<&R::dueDate, CalendarDayConverter>("dueDate", "due_date"),
      column<&R::dueTime, WallClockConverter>("dueTime", "due_time"),
      column<&R::endDate, CalendarDayConverter>("endDate", "end_date"),
      column<&R::endTime, WallClockConverter>("endTime", "end_time"),
      column<&R::iconName>("iconName", "icon_name"),
      column<&R::createdAt, IsoDateTimeConverter>("createdAt", "created_at"),
      column<&R::updatedAt, IsoDateTimeConverter>("updatedAt", "updated_at"),
      column<&R::lastCompletedOn, CalendarDayConverter>("lastCompletedOn", "last_completed_on"),
      column<&R::sortOrder>("sortOrder", "sort_order"),
      column<&R::knowledgeItemIds, StringListConverter>("knowledgeItemIds", "knowledge_item_ids",
                                                        defaultText("[]")),
      column<&R::tagIds, StringListConverter>("tagIds", "tag_ids", defaultText("[]")),
      column<&R::relatedActivityIds, StringListConverter>("relatedActivityIds", "related_activity_ids",
                                                          defaultText("[]")),
      column<&R::repeatDays, IntListConverter>("repeatDays", "repeat_days", defaultText("[]")),
      column<&R::completedDates, CalendarDayListConverter>("completedDates", "completed_dates",
                                                           defaultText("[]")),
      column<&R::repeatEndDate, CalendarDayConverter>("repeatEndDate", "repeat_end_date"),
      column<&R::repeatInterval>("repeatInterval", "repeat_interval", defaultInteger(1)),
      column<&R::repeatCount>("repeatCount", "repeat_count"),
      column<&R::monthlyPattern>("monthlyPattern", "monthly_pattern"),
      column<&R::weekOfMonth>("weekOfMonth", "week_of_month"),
      column<&R::pinnedToTimeline>("pinnedToTimeline", "pinned_to_timeline", defaultBool(false)),
      column<&R::showOnTimeline>("showOnTimeline", "show_on_timeline", defaultBool(true)),
      column<&R::showInList>("showInList", "show_in_list", defaultBool(true)),
      column<&R::showInCategories>("showInCategories", "show_in_categories", defaultBool(true)),
      column<&R::colorValue>("colorValue", "color_value"),
      column<&R::notificationMinutesBefore>("notificationMinutesBefore", "notification_minutes_before"),
      column<&R::isDeleted>("isDeleted", "is_deleted", defaultBool(false)),
      column<&R::version>("version", "version"), column<&R::rootSeriesId>("rootSeriesId", "root_series_id"),
      column<&R::originalDueDate, CalendarDayConverter>("originalDueDate", "original_due_date"),
      column<&R::parentActivityId>("parentActivityId", "parent_activity_id"));
  // The id alone is the key, without the workspace, so two workspaces can't each hold a row with
  // the same id.
  static constexpr std::array<std::string_view, 1> primaryKey = {"id"};
};

using ActivitiesTable = Table<Activities>;
using ActivitiesCompanion = Companion<Activities>;

}  // namespace quelta

#pragma once

#include "core/domain/activity_enums.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// One task, event or habit: a one-off activity, or a recurring series whose occurrences come from its rule.
// A value: change it by copying and assigning fields.
struct Activity {
  QString id;
  QString title;
  QString description;
  ActivityType type = ActivityType::task;
  // One-off: the activity's state. Recurring: the state of the whole series (completed ends the series).
  ActivityStatus status = ActivityStatus::notStarted;
  ActivityPriority priority = ActivityPriority::medium;
  ActivityPeriodicity periodicity = ActivityPeriodicity::none;
  // One-off: its (first) day; series: the first day of the series. A series without it never occurs.
  std::optional<CalendarDate> dueDate;
  std::optional<CalendarDate> endDate;
  // Wall-clock values; a series uses only the hour and minute, on each occurrence's day.
  std::optional<DateTime> dueTime;
  std::optional<DateTime> endTime;
  std::optional<QString> iconName;
  QStringList tagIds;
  QStringList knowledgeItemIds;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<CalendarDate> lastCompletedOn;
  QList<CalendarDate> completedDates;
  std::optional<qint64> sortOrder;
  // Weekly and custom: weekdays 1 (Monday) to 7; monthly by day of month: days 1 to 31.
  QList<qint64> repeatDays;
  std::optional<CalendarDate> repeatEndDate;
  qint64 repeatInterval = 1;
  // At most this many occurrences; absent or below 1 means no limit.
  std::optional<qint64> repeatCount;
  std::optional<MonthlyPattern> monthlyPattern;
  // With MonthlyPattern::weekOfMonth: 1 to 5, or -1 for the last week.
  std::optional<qint64> weekOfMonth;
  bool pinnedToTimeline = false;
  bool showOnTimeline = true;
  bool showInList = true;
  bool showInCategories = true;
  std::optional<qint64> colorValue;  // 32-bit ARGB
  std::optional<qint64> notificationMinutesBefore;
  // Set on a record stored on its own that belongs to another record's series.
  std::optional<QString> rootSeriesId;
  std::optional<CalendarDate> originalDueDate;
  std::optional<QString> parentActivityId;
  QStringList relatedActivityIds;
  bool isDeleted = false;
  std::optional<qint64> version;

  bool operator==(const Activity&) const = default;

  // Exception rows, removed occurrences and series edits are keyed by this; completed days by `id`.
  QString seriesId() const { return rootSeriesId ? *rootSeriesId : id; }
  bool isRecurring() const { return periodicity != ActivityPeriodicity::none; }
  bool isPartOfSeries() const { return isRecurring() || rootSeriesId.has_value(); }
};

namespace ActivityStatusQueries {
// True unless the activity is completed or cancelled.
inline bool isActive(const Activity& activity) {
  return activity.status != ActivityStatus::completed && activity.status != ActivityStatus::cancelled;
}
}  // namespace ActivityStatusQueries

}  // namespace quelta

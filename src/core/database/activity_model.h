#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The stored form of one activities row, every column but workspace_id, with enum values as raw
// positions (a position out of range is kept here and clamped by toEntity).
struct ActivityModel {
  QString id;
  QString title;
  QString description;
  qint64 type = 0;
  qint64 status = 0;
  qint64 priority = 0;
  qint64 periodicity = 0;
  std::optional<CalendarDate> dueDate;
  std::optional<DateTime> dueTime;
  std::optional<QString> iconName;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::optional<CalendarDate> endDate;
  std::optional<DateTime> endTime;
  QStringList knowledgeItemIds;
  std::optional<CalendarDate> lastCompletedOn;
  std::optional<qint64> sortOrder;
  QStringList tagIds;
  QList<qint64> repeatDays;
  std::optional<CalendarDate> repeatEndDate;
  qint64 repeatInterval = 1;
  bool pinnedToTimeline = false;
  bool showOnTimeline = true;
  bool showInList = true;
  bool showInCategories = true;
  QList<CalendarDate> completedDates;
  bool isDeleted = false;
  std::optional<qint64> colorValue;
  std::optional<qint64> notificationMinutesBefore;
  std::optional<qint64> repeatCount;
  std::optional<qint64> monthlyPattern;
  std::optional<qint64> weekOfMonth;
  std::optional<qint64> version;
  std::optional<QString> rootSeriesId;
  std::optional<CalendarDate> originalDueDate;
  std::optional<QString> parentActivityId;
  QStringList relatedActivityIds;

  bool operator==(const ActivityModel&) const = default;

  // Never fails: each enum position is clamped into its enum's range. A row that holds only its last
  // completed day reads as completed on that one day.
  Activity toEntity() const;
  static ActivityModel fromEntity(const Activity& activity);

  // The named values of copyWith; a value left as none keeps the field (this copy cannot clear one).
  struct Changes {
    std::optional<QList<CalendarDate>> completedDates = std::nullopt;
    std::optional<bool> isDeleted = std::nullopt;
    std::optional<CalendarDate> lastCompletedOn = std::nullopt;
    std::optional<qint64> monthlyPattern = std::nullopt;
    std::optional<CalendarDate> originalDueDate = std::nullopt;
    std::optional<qint64> periodicity = std::nullopt;
    std::optional<qint64> repeatCount = std::nullopt;
    std::optional<QString> rootSeriesId = std::nullopt;
    std::optional<qint64> sortOrder = std::nullopt;
    std::optional<DateTime> updatedAt = std::nullopt;
    std::optional<qint64> version = std::nullopt;
    std::optional<qint64> weekOfMonth = std::nullopt;
  };
  ActivityModel copyWith(const Changes& changes) const;
};

}  // namespace quelta

#pragma once

#include "core/domain/activity_enums.h"
#include "core/time/date_time.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// What differs on one occurrence of a series: an override row for one series and one original day, or,
// with `isDeleted`, a tombstone that removes the occurrence. An absent override keeps the series' value.
struct ActivityException {
  QString id;
  QString seriesId;
  // Only the year, month and day of this wall-clock value are used.
  DateTime originalDate;
  std::optional<DateTime> overrideDueTime;
  std::optional<DateTime> overrideEndTime;
  std::optional<qint64> overrideNotificationMinutesBefore;
  std::optional<QString> overrideTitle;
  std::optional<QString> overrideIconName;
  std::optional<QString> overrideDescription;
  std::optional<ActivityType> overrideType;
  std::optional<ActivityPriority> overridePriority;
  std::optional<ActivityStatus> overrideStatus;
  std::optional<qint64> overrideColorValue;
  // An empty list is an override too: the occurrence has no tags.
  std::optional<QStringList> overrideTagIds;
  std::optional<QStringList> overrideKnowledgeItemIds;
  bool isDeleted = false;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<qint64> version;

  bool operator==(const ActivityException&) const = default;

  // A row that removes nothing and overrides nothing: what clearing an exception leaves behind, so the
  // clearing travels to other devices as an ordinary newer write. It reads as no row at all.
  bool isCleared() const {
    return !isDeleted && !overrideDueTime && !overrideEndTime && !overrideNotificationMinutesBefore &&
           !overrideTitle && !overrideIconName && !overrideDescription && !overrideType &&
           !overridePriority && !overrideStatus && !overrideColorValue && !overrideTagIds &&
           !overrideKnowledgeItemIds;
  }
};

}  // namespace quelta

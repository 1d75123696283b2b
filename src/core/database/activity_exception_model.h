#pragma once

#include "core/domain/activity_exception.h"
#include "core/time/date_time.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The stored form of one activity_exceptions row, every column but workspace_id; override enum values
// are raw positions.
struct ActivityExceptionModel {
  QString id;
  QString seriesId;
  DateTime originalDate;
  std::optional<DateTime> overrideDueTime;
  std::optional<DateTime> overrideEndTime;
  std::optional<qint64> overrideNotificationMinutesBefore;
  std::optional<QString> overrideTitle;
  std::optional<QString> overrideIconName;
  bool isDeleted = false;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<QString> overrideDescription;
  std::optional<qint64> overrideType;
  std::optional<qint64> overridePriority;
  std::optional<qint64> overrideStatus;
  std::optional<qint64> overrideColorValue;
  std::optional<QStringList> overrideTagIds;
  std::optional<QStringList> overrideKnowledgeItemIds;
  std::optional<qint64> version;

  bool operator==(const ActivityExceptionModel&) const = default;

  // An override position outside its enum (such rows arrive by sync) reads as no override and is logged,
  // so one bad row cannot fail a whole list of exceptions.
  ActivityException toEntity() const;
  static ActivityExceptionModel fromEntity(const ActivityException& exception);
};

}  // namespace quelta

/*
 * Converts an exception to an activity series between its stored form and its domain form, copying
 * plain fields as they are and translating three enum overrides. On reading, toEntity passes each
 * raw position through overrideValue, which gives an enum value or none; on writing, fromEntity
 * passes each enum through position, which gives the number back. The trip can lose data: a
 * position that toEntity drops comes back from fromEntity as none, not as the old number.
 */
#include "core/database/activity_exception_model.h"

#include "core/domain/activity_enums.h"
#include "core/logging/logger.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// A missing position returns before the enum lookup, so a field that was never overridden logs
// nothing. The id and field serve only the warning, to point to the row and column concerned.
template <typename E>
std::optional<E> overrideValue(const std::optional<qint64>& position, const QString& id,
                               const QString& field) {
  if (!position)
    return std::nullopt;
  const std::optional<E> value = enumFromPosition<E>(*position);
  if (!value) {
    static const Logger logger(u"ActivityExceptionModel"_s);
    logger.warning(u"Ignored out-of-range "_s + field + u" "_s + QString::number(*position) +
                   u" of activity exception "_s + id);
  }
  return value;
}

// Inverse of overrideValue for values inside the enum; none stays none, so no override is made up
// from a default.
template <typename E>
std::optional<qint64> position(const std::optional<E>& value) {
  return value ? std::optional<qint64>(enumPosition(*value)) : std::nullopt;
}

}  // namespace

ActivityException ActivityExceptionModel::toEntity() const {
  ActivityException e;
  e.id = id;
  e.seriesId = seriesId;
  e.originalDate = originalDate;
  e.overrideDueTime = overrideDueTime;
  e.overrideEndTime = overrideEndTime;
  e.overrideNotificationMinutesBefore = overrideNotificationMinutesBefore;
  e.overrideTitle = overrideTitle;
  e.overrideIconName = overrideIconName;
  e.overrideDescription = overrideDescription;
  e.overrideType = overrideValue<ActivityType>(overrideType, id, u"override_type"_s);
  e.overridePriority = overrideValue<ActivityPriority>(overridePriority, id, u"override_priority"_s);
  e.overrideStatus = overrideValue<ActivityStatus>(overrideStatus, id, u"override_status"_s);
  e.overrideColorValue = overrideColorValue;
  e.overrideTagIds = overrideTagIds;
  e.overrideKnowledgeItemIds = overrideKnowledgeItemIds;
  e.isDeleted = isDeleted;
  e.createdAt = createdAt;
  e.updatedAt = updatedAt;
  e.version = version;
  return e;
}

ActivityExceptionModel ActivityExceptionModel::fromEntity(const ActivityException& e) {
  ActivityExceptionModel m;
  m.id = e.id;
  m.seriesId = e.seriesId;
  m.originalDate = e.originalDate;
  m.overrideDueTime = e.overrideDueTime;
  m.overrideEndTime = e.overrideEndTime;
  m.overrideNotificationMinutesBefore = e.overrideNotificationMinutesBefore;
  m.overrideTitle = e.overrideTitle;
  m.overrideIconName = e.overrideIconName;
  m.isDeleted = e.isDeleted;
  m.createdAt = e.createdAt;
  m.updatedAt = e.updatedAt;
  m.overrideDescription = e.overrideDescription;
  m.overrideType = position(e.overrideType);
  m.overridePriority = position(e.overridePriority);
  m.overrideStatus = position(e.overrideStatus);
  m.overrideColorValue = e.overrideColorValue;
  m.overrideTagIds = e.overrideTagIds;
  m.overrideKnowledgeItemIds = e.overrideKnowledgeItemIds;
  m.version = e.version;
  return m;
}

}  // namespace quelta

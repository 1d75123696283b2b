#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/wall_clock.h"
#include "shared/theme/icon_catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// How the series being edited ends; read back from the record's repeat count and end date.
enum class ActivityDetailEndMode { never, byDate, afterCount };
// The unit the recurrence controls count a custom interval in.
enum class ActivityDetailCustomUnit { days, weeks, months };

// Everything of the open activity detail form except the title and the description, which live in the
// form's two text inputs. Equality runs over every field, lists element by element, so a setter that
// changes nothing publishes nothing.
struct ActivityDetailFormState {
  ActivityType selectedType = ActivityType::task;
  // For an occurrence of a series: the status of that one occurrence.
  ActivityStatus selectedStatus = ActivityStatus::notStarted;
  ActivityPriority selectedPriority = ActivityPriority::medium;
  ActivityPeriodicity selectedPeriodicity = ActivityPeriodicity::none;
  QList<qint64> repeatDays;
  qint64 repeatInterval = 1;
  std::optional<CalendarDate> repeatEndDate;
  std::optional<qint64> repeatCount;
  std::optional<MonthlyPattern> monthlyPattern;
  std::optional<qint64> weekOfMonth;
  ActivityDetailCustomUnit customUnit = ActivityDetailCustomUnit::weeks;
  ActivityDetailEndMode endMode = ActivityDetailEndMode::never;
  // The start of a series, the due day of a one-off activity.
  std::optional<CalendarDate> selectedDueDate;
  std::optional<CalendarDate> selectedEndDate;
  std::optional<TimeOfDay> selectedDueTime;
  std::optional<TimeOfDay> selectedEndTime;
  QStringList selectedTagIds;
  QStringList selectedKnowledgeItemIds;
  std::optional<QString> parentActivityId;
  QStringList relatedActivityIds;
  std::optional<IconData> selectedIcon;
  std::optional<qint64> selectedColorValue;
  bool pinnedToTimeline = false;
  bool showOnTimeline = true;
  bool showInList = true;
  bool showInCategories = true;
  std::optional<qint64> notificationMinutesBefore;

  bool operator==(const ActivityDetailFormState&) const = default;

  // A field of `copyWith` that can be cleared: not given (the outer none) keeps the value; given as an
  // empty optional, e.g. `.selectedDueTime = std::optional<TimeOfDay>()`, clears it.
  template <typename T>
  using Clearable = std::optional<std::optional<T>>;

  // Fields left out keep their values; the fields that cannot be none are kept when given none.
  struct Changes {
    std::optional<ActivityType> selectedType = std::nullopt;
    std::optional<ActivityStatus> selectedStatus = std::nullopt;
    std::optional<ActivityPriority> selectedPriority = std::nullopt;
    std::optional<ActivityPeriodicity> selectedPeriodicity = std::nullopt;
    std::optional<QList<qint64>> repeatDays = std::nullopt;
    std::optional<qint64> repeatInterval = std::nullopt;
    Clearable<CalendarDate> repeatEndDate = std::nullopt;
    Clearable<qint64> repeatCount = std::nullopt;
    Clearable<MonthlyPattern> monthlyPattern = std::nullopt;
    Clearable<qint64> weekOfMonth = std::nullopt;
    std::optional<ActivityDetailCustomUnit> customUnit = std::nullopt;
    std::optional<ActivityDetailEndMode> endMode = std::nullopt;
    Clearable<CalendarDate> selectedDueDate = std::nullopt;
    Clearable<CalendarDate> selectedEndDate = std::nullopt;
    Clearable<TimeOfDay> selectedDueTime = std::nullopt;
    Clearable<TimeOfDay> selectedEndTime = std::nullopt;
    std::optional<QStringList> selectedTagIds = std::nullopt;
    std::optional<QStringList> selectedKnowledgeItemIds = std::nullopt;
    Clearable<QString> parentActivityId = std::nullopt;
    std::optional<QStringList> relatedActivityIds = std::nullopt;
    Clearable<IconData> selectedIcon = std::nullopt;
    Clearable<qint64> selectedColorValue = std::nullopt;
    std::optional<bool> pinnedToTimeline = std::nullopt;
    std::optional<bool> showOnTimeline = std::nullopt;
    std::optional<bool> showInList = std::nullopt;
    std::optional<bool> showInCategories = std::nullopt;
    Clearable<qint64> notificationMinutesBefore = std::nullopt;
  };
  ActivityDetailFormState copyWith(const Changes& changes) const;

  // afterCount when a repeat count is set (an end date beside it included), else byDate when an end
  // date is, else never.
  static ActivityDetailEndMode endModeOf(const Activity& activity);
};

}  // namespace quelta

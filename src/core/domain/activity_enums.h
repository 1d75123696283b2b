#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

namespace quelta {

// Every enum of the activity record is stored by position, so the order of the values is part of the
// storage format: append new values at the end, never reorder.
enum class ActivityType { habit, task, event };
enum class ActivityStatus { notStarted, inProgress, completed, cancelled };
enum class ActivityPriority { low, medium, high, critical };
enum class ActivityPeriodicity { none, daily, weekdays, weekends, weekly, monthly, yearly, custom };
enum class MonthlyPattern { dayOfMonth, weekOfMonth, lastDayOfMonth };

// Answers of the prompts shown before editing or deleting one occurrence of a series; never stored.
enum class ActivitySeriesEditChoice { thisOnly, thisAndFuture };
enum class ActivityRecurringDeleteChoice { thisOnly, thisAndFuture };

// The names of each enum and of its values, in stored order.
template <typename E>
struct EnumNames;

template <>
struct EnumNames<ActivityType> {
  static constexpr std::string_view type = "ActivityType";
  static constexpr std::array<std::string_view, 3> values = {"habit", "task", "event"};
};
template <>
struct EnumNames<ActivityStatus> {
  static constexpr std::string_view type = "ActivityStatus";
  static constexpr std::array<std::string_view, 4> values = {"notStarted", "inProgress", "completed",
                                                             "cancelled"};
};
template <>
struct EnumNames<ActivityPriority> {
  static constexpr std::string_view type = "ActivityPriority";
  static constexpr std::array<std::string_view, 4> values = {"low", "medium", "high", "critical"};
};
template <>
struct EnumNames<ActivityPeriodicity> {
  static constexpr std::string_view type = "ActivityPeriodicity";
  static constexpr std::array<std::string_view, 8> values = {"none",   "daily",   "weekdays", "weekends",
                                                             "weekly", "monthly", "yearly",   "custom"};
};
template <>
struct EnumNames<MonthlyPattern> {
  static constexpr std::string_view type = "MonthlyPattern";
  static constexpr std::array<std::string_view, 3> values = {"dayOfMonth", "weekOfMonth", "lastDayOfMonth"};
};
template <>
struct EnumNames<ActivitySeriesEditChoice> {
  static constexpr std::string_view type = "ActivitySeriesEditChoice";
  static constexpr std::array<std::string_view, 2> values = {"thisOnly", "thisAndFuture"};
};
template <>
struct EnumNames<ActivityRecurringDeleteChoice> {
  static constexpr std::string_view type = "ActivityRecurringDeleteChoice";
  static constexpr std::array<std::string_view, 2> values = {"thisOnly", "thisAndFuture"};
};

template <typename E>
constexpr int enumCount() {
  return int(EnumNames<E>::values.size());
}

// The stored position of a value.
template <typename E>
constexpr int enumPosition(E value) {
  return static_cast<int>(value);
}

// The value at a stored position; none outside the enum's range (a negative position included).
template <typename E>
constexpr std::optional<E> enumFromPosition(qint64 position) {
  if (position < 0 || position >= enumCount<E>())
    return std::nullopt;
  return static_cast<E>(position);
}

// The value at a stored position, with a position outside the range moved to the nearest end.
template <typename E>
constexpr E enumFromPositionClamped(qint64 position) {
  if (position < 0)
    return static_cast<E>(0);
  if (position >= enumCount<E>())
    return static_cast<E>(enumCount<E>() - 1);
  return static_cast<E>(position);
}

// "completed"
template <typename E>
QString enumName(E value) {
  const std::string_view name = EnumNames<E>::values[size_t(enumPosition(value))];
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// "ActivityStatus.completed"
template <typename E>
QString enumText(E value) {
  const std::string_view type = EnumNames<E>::type;
  return QString::fromLatin1(type.data(), qsizetype(type.size())) + QLatin1Char('.') + enumName(value);
}

// The value with that name ("completed"); none for any other text.
template <typename E>
std::optional<E> enumFromName(QStringView name) {
  for (int i = 0; i < enumCount<E>(); ++i) {
    const std::string_view candidate = EnumNames<E>::values[size_t(i)];
    if (name == QLatin1String(candidate.data(), qsizetype(candidate.size())))
      return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace quelta

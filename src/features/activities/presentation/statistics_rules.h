#pragma once

#include "core/domain/activity.h"
#include "core/state/cubit.h"
#include "core/time/calendar_date.h"
#include "features/activities/domain/activity_stats_index.h"
#include "shared/theme/app_colors.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <optional>

namespace quelta {

// The day the statistics screen shows in detail.
struct StatisticsState {
  CalendarDate selectedDay;
  bool operator==(const StatisticsState&) const = default;
};

class StatisticsCubit final : public Cubit<StatisticsState> {
 public:
  // On the calendar day of `day`, or of `now` without one.
  StatisticsCubit(const std::optional<DateTime>& day, const DateTime& now);
  // Keeps only the calendar day; the time of day is dropped.
  void selectDay(const DateTime& day);
};

// The days of the year heat map: from the Monday on or before the day 363 days before today, through today.
struct HeatmapRange {
  CalendarDate first;
  int dayCount = 0;
  bool operator==(const HeatmapRange&) const = default;
};

namespace StatisticsRules {

inline constexpr double kBarAreaHeight = 104;
inline constexpr double kBarMinHeight = 6;
inline constexpr double kBarWidth = 12;
inline constexpr double kHeatCell = 12;
inline constexpr double kHeatStep = 15;
inline constexpr double kHeatHeight = 102;
inline constexpr double kTwoColumnWidth = 840;

HeatmapRange heatmapRange(const CalendarDate& today);

// The seven days of the bars end on the selected day.
CalendarDate weekStart(const CalendarDate& selected);

// None when nothing was planned; otherwise the done share of the bar area, never below a visible stub.
std::optional<double> barHeight(int completed, int planned);
bool barIsComplete(int completed, int planned);

// The track colour when nothing was planned, the success colour when all was done, else the accent
// blended in by how much was done.
QColor heatmapColor(const DayStats& day, const AppColors& colors);
// Weeks × 15 − 3: the last column has no gap after it.
double heatmapWidth(int dayCount);
// Day i sits in week column i / 7 and weekday row i % 7.
QPointF heatmapCell(int index);

// Two columns (Streaks alone on the right) only on expanded windows and only when there are streaks.
bool twoColumns(double width, bool hasStreaks);

}  // namespace StatisticsRules

}  // namespace quelta

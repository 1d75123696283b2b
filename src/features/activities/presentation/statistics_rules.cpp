/*
 * Turns days and completion counts into the ranges, sizes, positions and colours of the statistics
 * screen, and holds the selected day as a local date.
 */
#include "features/activities/presentation/statistics_rules.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace quelta {

StatisticsCubit::StatisticsCubit(const std::optional<DateTime>& day, const DateTime& now)
    : Cubit<StatisticsState>({CalendarDate(day ? day->toLocal() : now.toLocal())}) {}

void StatisticsCubit::selectDay(const DateTime& day) {
  emit({CalendarDate(day.toLocal())});
}

namespace StatisticsRules {

// Goes back 363 days, then to that week's Monday, so the range has 364 to 370 days: a Sunday gives
// 364, a Wednesday 367.
HeatmapRange heatmapRange(const CalendarDate& today) {
  const CalendarDate back = today.addDays(-363);
  const CalendarDate first = back.addDays(-(back.weekday() - 1));
  // Counted by stepping days, so a clock change inside the year neither adds nor loses one.
  int count = 1;
  for (CalendarDate day = first; day.isBefore(today); day = day.addDays(1))
    ++count;
  return {first, count};
}

CalendarDate weekStart(const CalendarDate& selected) {
  return selected.addDays(-6);
}

std::optional<double> barHeight(int completed, int planned) {
  if (planned <= 0)
    return std::nullopt;
  // Extra completions stay at full height, and a day with none completed still gets the minimum
  // bar.
  return std::clamp(double(completed) / planned * kBarAreaHeight, kBarMinHeight, kBarAreaHeight);
}

bool barIsComplete(int completed, int planned) {
  return planned > 0 && completed >= planned;
}

QColor heatmapColor(const DayStats& day, const AppColors& colors) {
  const auto color = colors.completionColor(int(day.completed.size()), int(day.planned.size()));
  return color ? *color : colors.subtleFill;
}

double heatmapWidth(int dayCount) {
  const int weeks = (dayCount + 6) / 7;
  return weeks * kHeatStep - 3;
}

QPointF heatmapCell(int index) {
  // The integer division comes first: index 10 is column 1, row 3. Rows are weekdays because the
  // range starts on a Monday.
  return {index / 7 * kHeatStep, index % 7 * kHeatStep};
}

bool twoColumns(double width, bool hasStreaks) {
  return hasStreaks && width >= kTwoColumnWidth;
}

}  // namespace StatisticsRules

}  // namespace quelta

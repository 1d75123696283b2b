/*
 * Computes what a horizontal timeline draws for given scroll offsets: grid lines, hour and day
 * labels, the time axis and the current-time line. Content positions count from the strip's start,
 * where day offset −daysBefore begins, and most results subtract h or v to reach viewport
 * coordinates. The per-day builders first narrow the strip with visibleDays or take such a range,
 * then fill a caller's buffer after clearing it. Day headers stay in strip coordinates and can be
 * pinned in a second pass.
 */
#include "shared/timeline/timeline_layers.h"

#include "shared/timeline/timeline_metrics.h"
#include "shared/widgets/hairline.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelta {

namespace {
constexpr double kDay = TimelineMetrics::dayWidth;
constexpr double kHour = TimelineMetrics::hourWidth;
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

DayWindow visibleDays(double h, double width, int daysBefore, int daysAfter, double margin) {
  // With h 1200, width 1000, two days before and no margin, first is 0 − 2 = −2 and last is
  // floor(2200 / 1200) − 2 = −1. The day that ends exactly at the left edge is included.
  const double left = h - margin;
  const double right = h + std::max(width, 0.0) + margin;
  // A column [s, s + 1200] touches the window unless it ends before its left or starts after its right.
  const int first = static_cast<int>(std::ceil((left - kDay) / kDay)) - daysBefore;
  const int last = static_cast<int>(std::floor(right / kDay)) - daysBefore;
  return {std::max(first, -daysBefore), std::min(last, daysAfter)};
}

bool drawsAlikeAt(double from, double to, double width, int daysBefore, int daysAfter) {
  const double days = std::round((to - from) / kDay);
  // A shift a hair away from whole days (rounding of the offsets) moves nothing by a device pixel.
  if (std::abs(to - from - days * kDay) > 1e-6)
    return false;
  const DayWindow a = visibleDays(from, width, daysBefore, daysAfter, kDay);
  const DayWindow b = visibleDays(to, width, daysBefore, daysAfter, kDay);
  // Clipping at a strip end keeps that end of the window from moving with the shift, so for a
  // nonzero shift the comparison fails there and the picture counts as different.
  return a.count() > 0 && b.first == a.first + int(days) && b.last == a.last + int(days);
}

void verticalLines(VerticalLines& out, double h, int daysBefore, int daysAfter, QSizeF size, double pr) {
  out.dayLines.clear();
  out.dots.clear();
  const double w = hairlineWidth(pr);
  const double dot = hairlineDotSize(pr);
  out.dotSize = dot;
  const DayWindow days = visibleDays(h, size.width(), daysBefore, daysAfter);
  for (int offset = days.first; offset <= days.last; ++offset) {
    const double m = (daysBefore + offset) * kDay - h;
    for (int k = 0; k < 24; ++k) {
      double x = m + k * kHour;
      // Culled before snapping; the margin of one line width on the left keeps a line that still
      // reaches into the viewport.
      if (x < -w || x > size.width())
        continue;
      x = snapToPixel(x, pr);
      if (k == 0) {
        out.dayLines.emplace_back(x, 0, w, size.height());
        continue;
      }
      // Both ends keep one spacing free: a height of 12 gives dots at y 4 and 8. The top left
      // corner is snapped first and half the dot added after, so the dot's edges stay on the pixel
      // grid.
      for (double y = kTimelineDotSpacing; y <= size.height() - kTimelineDotSpacing; y += kTimelineDotSpacing)
        out.dots.emplace_back(x + dot / 2, snapToPixel(y, pr) + dot / 2);
    }
  }
}

void visibleHourLabels(std::vector<HourLabelSlot>& out, double h, double width, int daysBefore,
                       int daysAfter) {
  out.clear();
  const DayWindow days = visibleDays(h, width, daysBefore, daysAfter, kHour);
  for (int offset = days.first; offset <= days.last; ++offset) {
    for (int j = 0; j < 24; ++j) {
      const double x = (daysBefore + offset) * kDay - h + j * kHour;
      if (x < -kHour || x > width + kHour)
        continue;
      out.push_back({j, x});
    }
  }
}

QString pinnedHourLabel(int hour) {
  return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

double axisSeparatorY(double v, double pr) {
  // Before snapping, v 5 gives 15 + 50 = 65; from v 20 on the first term is 0 and the line rests
  // at 50.
  return snapToPixel(clampToLower(kTimelineBandTop - v, 0, kTimelineBandTop) + kTimelineBandHeight, pr);
}

double pinnedAxisOpacity(double v) {
  return clampToLower((v - kTimelineBandTop) / kTimelineBandHeight, 0, 1);
}

GridLinesFrame gridLinesFrame(double h, double v, double contentHeight, double totalHeight,
                              double viewportHeight, double pr, int daysBefore,
                              std::optional<int> highlightedDay) {
  GridLinesFrame f;
  f.top = axisSeparatorY(v, pr);
  // The lines end at the content's bottom or the viewport's, whichever comes first, and have no
  // height once the content's bottom has scrolled above the separator.
  f.lineHeight = std::min(clampToLower(contentHeight - v - f.top, 0, kInf),
                          clampToLower(viewportHeight - f.top, 0, kInf));
  // Rounding down keeps the whole hairline inside the content: at pr 2 a content bottom of 300.7
  // becomes 300.5, and the line's top is 300.
  const double bottom = std::floor((contentHeight - v) * pr) / pr;
  f.bottomY = bottom - 1 / pr;
  f.bottomShown = contentHeight - v > f.top && f.bottomY >= 0 && bottom <= totalHeight;
  if (highlightedDay && f.lineHeight > 0) {
    f.highlightShown = true;
    f.highlightX = snapToPixel((daysBefore + *highlightedDay) * kDay - h, pr);
  }
  return f;
}

NowLinePlacement scrollingNowLine(double nowX, double h, double v, double contentHeight,
                                  double viewportWidth) {
  // This test and the one in pinnedNowLine are complementary, v 70 belonging here, so the two
  // lines are not shown together. Change both limits at once.
  if (v > kTimelineBandTop + kTimelineBandHeight)
    return {};
  const double left = nowX - h;
  if (viewportWidth >= 0 && (left < 0 || left > viewportWidth))
    return {};
  // Top and height add up to contentHeight − v, so the line ends at the content's bottom wherever
  // it is scrolled.
  return {true, left - 5, 64 - v, contentHeight - 64};
}

NowLinePlacement pinnedNowLine(double nowX, double h, double v, double contentHeight) {
  if (v <= kTimelineBandTop + kTimelineBandHeight)
    return {};
  // The 6 makes up for the top at 44 rather than 50, so this line too ends at contentHeight − v.
  const double height = clampToLower(contentHeight - v - kTimelineBandHeight + 6, 0, kInf);
  if (height == 0)
    return {};
  return {true, nowX - h - 5, 44, height};
}

double nowPulseAt(qint64 ms) {
  // A triangle wave: 2500 ms lies past the peak, so up is 4000 − 2500 = 1500 and the glow 0.75.
  const qint64 into = std::max<qint64>(ms, 0) % (2 * kNowPulseHalfCycleMs);
  const qint64 up = into <= kNowPulseHalfCycleMs ? into : 2 * kNowPulseHalfCycleMs - into;
  return double(up) / double(kNowPulseHalfCycleMs);
}

void dayHeaderLabels(std::vector<DayHeaderLabel>& out, const CalendarDate& anchorDay,
                     const CalendarDate& today, int daysBefore, DayWindow days,
                     std::optional<int> highlightedDay, const QString& localeName) {
  out.clear();
  const bool russian = localeName.startsWith(u"ru");
  const QString todayText = russian ? QStringLiteral("Сегодня") : QStringLiteral("Today");
  const QLocale locale(localeName);
  for (int i = days.first; i <= days.last; ++i) {
    const CalendarDate day = anchorDay.addDays(i);
    const bool isToday = day == today;
    const bool highlighted = highlightedDay && *highlightedDay == i;
    const QString label = locale.toString(QDate(day.year(), day.month(), day.day()), QStringLiteral("d MMM"));
    const double start = (daysBefore + i) * kDay;
    // The box is centred on the day's start. When today is highlighted, its plate carries the word
    // for today and this label shows the date, so the word does not appear twice.
    out.push_back({i, false, isToday, start - kDayHeaderWidth / 2,
                   isToday && !highlighted ? todayText : label, QStringLiteral("day_header_%1").arg(i)});
    if (highlighted)
      out.push_back({i, true, isToday, start + kDay / 2 - kDayHeaderWidth / 2, isToday ? todayText : label,
                     QStringLiteral("day_plate_header_%1").arg(i)});
  }
}

// Overwrites x in place, and a label already at or right of h is skipped, so pass freshly built
// labels for each h; reused ones would stay where an earlier, larger h put them.
void pinDayHeaders(std::vector<DayHeaderLabel>& labels, int daysBefore, double h) {
  for (DayHeaderLabel& l : labels) {
    const double start = (daysBefore + l.offset) * kDay;
    if (l.plate || l.x >= h || start + kDay <= h)
      continue;
    // The next day's boundary label begins at its start − 60: this one ends there at the latest.
    l.x = std::min(h, start + kDay - kDayHeaderWidth / 2 - kDayHeaderWidth);
  }
}

}  // namespace quelta

#pragma once

#include "core/time/calendar_date.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace quelta {

// The vertical bands of a horizontal timeline, in content coordinates before any vertical scroll.
inline constexpr double kTimelineLabelRowHeight = 20.0;
inline constexpr double kTimelineBandTop = 20.0;
inline constexpr double kTimelineBandHeight = 50.0;
inline constexpr double kTimelineRowsTop = 71.25;
inline constexpr double kTimelineRowHeight = 38.0;
inline constexpr double kTimelineLineAlpha = 0.52;
inline constexpr double kTimelineDotSpacing = 4.0;

// The day columns that touch a viewport [h, h + width), as day offsets from the anchor, clipped to the
// strip; `margin` widens the window on both sides (labels that hang over a day boundary). Empty when
// last < first. Everything drawn per day walks only this range, so the cost follows the viewport.
struct DayWindow {
  int first = 0;
  int last = -1;
  int count() const { return last >= first ? last - first + 1 : 0; }
  bool operator==(const DayWindow&) const = default;
};
DayWindow visibleDays(double h, double width, int daysBefore, int daysAfter, double margin = 0);

// Whether a layer that draws every day alike (the day and hour lines, the hour labels) draws the same
// picture at offsets `from` and `to` of a box `width` wide: they lie whole days apart and every day either
// offset reaches (a day more on each side than any of them draws) lies inside the strip.
bool drawsAlikeAt(double from, double to, double width, int daysBefore, int daysAfter);

// The day and hour lines of the viewport: solid day boundaries (one device pixel wide rectangles) and the
// centres of the dots of the dotted hour lines, every 4 px from y 4. Buffers are reused by the caller.
struct VerticalLines {
  std::vector<QRectF> dayLines;
  std::vector<QPointF> dots;
  double dotSize = 1;
};
void verticalLines(VerticalLines& out, double h, int daysBefore, int daysAfter, QSizeF size, double pr);

// The hour labels whose centres lie within 50 px of a viewport of the given width: hour and viewport x.
struct HourLabelSlot {
  int hour = 0;
  double x = 0;
  bool operator==(const HourLabelSlot&) const = default;
};
void visibleHourLabels(std::vector<HourLabelSlot>& out, double h, double width, int daysBefore,
                       int daysAfter);
// Hours 0, 3, 6, … are major labels (bold, in the major colour).
inline bool isMajorHour(int hour) {
  return hour % 3 == 0;
}
// Two-digit hour followed by ":00", whatever the user's time format (the pinned axis reads this).
QString pinnedHourLabel(int hour);

// Where the grid lines overlay draws in the viewport for horizontal offset h and vertical offset v.
struct GridLinesFrame {
  double top = 70;
  double lineHeight = 0;
  bool bottomShown = false;
  double bottomY = 0;  // top of the one-device-pixel bottom hairline
  bool highlightShown = false;
  double highlightX = 0;
};
GridLinesFrame gridLinesFrame(double h, double v, double contentHeight, double totalHeight,
                              double viewportHeight, double pr, int daysBefore,
                              std::optional<int> highlightedDay);
// The hairline under the time axis: y 70 at rest, following the band up to 50, where it stays.
double axisSeparatorY(double v, double pr);
// The pinned axis fades in while the content scrolls from 20 to 70.
double pinnedAxisOpacity(double v);

// The current-time line: the scrolling one while v ≤ 70, the pinned one (dot on the pinned axis) beyond.
struct NowLinePlacement {
  bool shown = false;
  double x = 0;  // left of the 12 px wide line
  double y = 0;
  double height = 0;
  bool operator==(const NowLinePlacement&) const = default;
};
inline constexpr double kNowLineWidth = 12.0;
// viewportWidth < 0 means the viewport is not laid out yet (the line is not culled then).
NowLinePlacement scrollingNowLine(double nowX, double h, double v, double contentHeight,
                                  double viewportWidth);
NowLinePlacement pinnedNowLine(double nowX, double h, double v, double contentHeight);

// The glow of a now dot, 0..1: up over two seconds and down over two, linearly, `ms` after the dot's pulse
// began (a time before it counts as its start).
inline constexpr qint64 kNowPulseHalfCycleMs = 2000;
// Between two steps of the pulse: at most 15 a second, since each step redraws the window and the glow's
// change over one step is too small to see.
inline constexpr int kNowPulseStepMs = 67;
double nowPulseAt(qint64 ms);

// One day label above the band: the boundary label at the day's start, and for the highlighted day a
// plate label centred on the day.
struct DayHeaderLabel {
  int offset = 0;
  bool plate = false;
  bool today = false;
  double x = 0;  // strip x of the 120 px wide box
  QString text;
  QString key;
};
inline constexpr double kDayHeaderWidth = 120.0;
void dayHeaderLabels(std::vector<DayHeaderLabel>& out, const CalendarDate& anchorDay,
                     const CalendarDate& today, int daysBefore, DayWindow days,
                     std::optional<int> highlightedDay, const QString& localeName);
// Keeps a date over the days in view when no day starts inside the viewport: the boundary label of the
// day under the viewport's left edge (strip x `h`) rests at that edge until the next day's label pushes
// it out. Plate labels stay where they are.
void pinDayHeaders(std::vector<DayHeaderLabel>& labels, int daysBefore, double h);

}  // namespace quelta

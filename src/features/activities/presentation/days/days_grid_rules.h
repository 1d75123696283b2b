#pragma once

#include "core/domain/activity.h"
#include "core/settings/settings.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// The geometry and arithmetic of the days grid: day columns side by side, 80 px an hour, and the
// conversions between pointer positions and times that its taps, moves and resizes use.
namespace DaysGridRules {

inline constexpr double axisWidth = 40;
inline constexpr double hourHeight = 80;
inline constexpr double gridHeight = 24 * hourHeight;
inline constexpr double sidePadding = 20;
inline constexpr double headerGap = 20;
inline constexpr double minBlockHeight = 56;

// `count` consecutive calendar days from `first`'s date, each at its local midnight.
QList<CalendarDate> shownDays(const DateTime& first, int count);

// The width of one day column for the grid's full width `maxWidth`: a given visible column count divides
// the width and ignores every minimum; otherwise the columns share the width but never get narrower than
// the minimum or the width the blocks need.
double columnWidth(double maxWidth, int dayCount, double minimum, double required,
                   std::optional<int> visibleColumns);
double gridTopInsetFor(double textScale);

// The hour axis' 24 labels as every activity view writes times: in the user's time format (none while
// the settings are not loaded: 24-hour form) and the app's language, never the system's locale.
QStringList hourLabels(std::optional<TimeFormat> format, bool russian);

struct TapTime {
  int column = 0;
  int hour = 0;
  int minute = 0;
  bool operator==(const TapTime&) const = default;
};
// A tap on empty grid space at (x, y) of the column stack, snapped to the quarter hour. A tap in the last
// quarter hour of the day gives 23:45 (never the next day, never an hour back).
TapTime tapTime(double x, double y, double columnWidth, int dayCount);
DateTime clockOnDay(const CalendarDate& day, int hour, int minute);

// Hours 3, 6 ... 21 carry the axis's larger labels.
bool isMajorHour(int hour);

// How much text a block's card shows.
struct BlockLabel {
  int titleLines = 1;
  bool showTime = false;
  bool showParent = false;
  bool inlineTime = false;
  bool operator==(const BlockLabel&) const = default;
};
// Heights and widths are those inside the card's padding; fonts are scaled already.
BlockLabel resolveLabel(bool parentCandidate, double availableHeight, double availableWidth, double textScale,
                        double timeFont, double titleFont);

struct BlockSizes {
  double titleFont = 14;
  double timeFont = 12;
  double padLeft = 8;
  double padTop = 8;
  double padRight = 20;
  double padBottom = 8;
};
BlockSizes blockSizes(bool compact);

// "09:05–10:30", always in 24-hour form; the start alone when there is no end, and nothing on the later
// days of a one-off that runs on with no end time.
QString blockTimeText(const Activity& occurrence, const DateTime& day);

// The block's top while it is dragged: it follows the pointer and the scrolled content, inside the day.
double movedTop(double originTop, double pointerDeltaY, double scrollDelta, double startHeight);
// Columns moved sideways (a real number), kept inside the shown days.
double columnOffset(double pointerDeltaX, double columnWidth, int startColumn, int dayCount);

struct NewTimes {
  DateTime start;
  std::optional<DateTime> end;
  bool operator==(const NewTimes&) const = default;
};
// The times a long-press move dropped at `currentTop` (after `offset` columns) gives. The start snaps to
// 15 minutes on the day the rounded offset reaches; the duration is kept. On a later day of a multi-day
// one-off, whose block starts at midnight, start and end move by the distance dragged instead, so the first
// day is kept.
NewTimes droppedTimes(const Activity& occurrence, const CalendarDate& blockDay, double originTop,
                      double currentTop, double offset, int dayCount);
// The block's height while its bottom is dragged: at least the smallest block, at most to the day's end.
double resizedHeight(double startHeight, double pointerDeltaY, double top);
// The times a resize to `height` gives: the end snapped on the block's day (midnight of the next day at
// the bottom); the start is the due time on the block's day, or kept on a later day of a multi-day one-off.
NewTimes resizedTimes(const Activity& occurrence, const CalendarDate& blockDay, double startHour,
                      double height);

// Whether the day is a later day of a one-off that spans several days.
bool isLaterDayOfMultiDay(const Activity& occurrence, const DateTime& day);

}  // namespace DaysGridRules

}  // namespace quelta

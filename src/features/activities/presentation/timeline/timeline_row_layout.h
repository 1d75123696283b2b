#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quelta {

// Where one block of the desktop timeline's rows area goes, with its companions: which side its title
// runs out to, the parent toggle, the overdue hint, the click area over a spilled title and the outer grips
// of a narrow block. Coordinates are those of the rows area (x along the strip, y from the first row).
struct TimelineBlockPlacement {
  QString key;
  Activity activity;
  int dayOffset = 0;
  CalendarDate day;
  int row = 0;
  double left = 0;
  double width = 0;
  bool dragged = false;
  bool selected = false;
  // A follower of a group drag: moves with the group's shift.
  bool followsGroup = false;
  bool alignEnd = false;
  // None: unbounded.
  std::optional<double> maxContentWidth;
  // The title does not fit and the pill shows it as a tooltip.
  bool cut = false;
  double contentStart = 0;
  double contentEnd = 0;
  int childCount = 0;
  bool expanded = false;
  std::optional<double> toggleX;
  std::optional<double> hintX;
  // The spilled title's click area: its left and width.
  std::optional<double> overflowX;
  double overflowWidth = 0;
  // Grips outside the edges of a block too narrow for inside ones.
  bool outerGrips = false;

  double y() const { return row * 38.0; }
  double right() const { return left + width; }
  // The stretch the block and everything it draws cover, for the window of items kept alive.
  double extentLeft() const;
  double extentRight() const;
  bool operator==(const TimelineBlockPlacement&) const = default;
};

struct TimelineRowLayoutInput {
  QMap<int, QList<Activity>> visibleByDay;
  QMap<int, QList<Activity>> allByDay;
  QList<Activity> activities;
  CalendarDate anchorDay;
  int daysBefore = 7;
  std::optional<QString> draggedId;
  std::optional<int> draggedDayOffset;
  QSet<QString> selectedKeys;
  bool isGroupDrag = false;
  // The occurrence that ended last before this moment gets the hint.
  DateTime now;
  std::function<double(const QString&)> measureTitleWidth;
  std::function<bool(const QString& parentId, int dayOffset)> isParentExpanded;
};

namespace TimelineRowLayout {

inline constexpr double titleGap = 8;
inline constexpr double slotWidth = 24;
inline constexpr double slotGap = 4;
inline constexpr double gripWidth = 10;
inline constexpr double insideGripMinWidth = 36;

// One placement per visible occurrence, days ascending and rows in order.
QList<TimelineBlockPlacement> layout(const TimelineRowLayoutInput& input);
// The key of the occurrence that gets the overdue hint, if any.
std::optional<QString> hintTarget(const QMap<int, QList<Activity>>& visibleByDay,
                                  const CalendarDate& anchorDay, const DateTime& now);

}  // namespace TimelineRowLayout

}  // namespace quelta

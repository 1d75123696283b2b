#pragma once

#include "core/domain/activity.h"
#include "core/time/calendar_date.h"
#include "core/time/date_time.h"
#include "features/activities/presentation/activity_ref.h"
#include "features/activities/presentation/timeline/timeline_day_rows.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quelta {

// One occurrence of a day's list shared with the grouping. A layout of 2,000 blocks is made again on every
// drag step, so a placement points into the day list instead of copying the whole activity.
using TimelineOccurrenceRef = ActivityRef;

// Where one block of the desktop timeline's rows area goes, with its companions: which side its title
// runs out to, the parent toggle, the overdue hint, the click area over a spilled title and the outer grips
// of a narrow block. Coordinates are those of the rows area (x along the strip, y from the first row).
struct TimelineBlockPlacement {
  TimelineOccurrenceRef activity;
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

  // The block's key (`TimelineBlockGeometry::blockKey`), made when asked: a layout makes thousands of
  // placements and reads the keys of a few.
  QString key() const;
  double y() const { return row * 38.0; }
  double bottom() const { return (row + 1) * 38.0; }
  double right() const { return left + width; }
  // The stretch the block and everything it draws cover, for the window of items kept alive.
  double extentLeft() const;
  double extentRight() const;
  bool operator==(const TimelineBlockPlacement&) const = default;
};

// Open children by parent id, in stored order.
using TimelineOpenChildren = QHash<QString, QStringList>;

struct TimelineRowLayoutInput {
  TimelineDayMap visibleByDay;
  TimelineDayMap allByDay;
  // From `TimelineRowLayout::openChildrenByParent` over every stored activity; it follows the data alone,
  // so a view works it out once per data revision and not on every drag step.
  TimelineOpenChildren openChildren;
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

// The walk over every block that a placement depends on: each block's span, the lanes of each row across
// the days (a block's room reaches into other days) and the hint, picked over all days. A view keeps it
// for one input and places only the rows near its window, then other rows when the window moves there or
// when one block is asked for, without walking every block again.
class TimelineRowLayoutPlan {
 public:
  explicit TimelineRowLayoutPlan(TimelineRowLayoutInput input);
  ~TimelineRowLayoutPlan();
  TimelineRowLayoutPlan(const TimelineRowLayoutPlan&) = delete;
  TimelineRowLayoutPlan& operator=(const TimelineRowLayoutPlan&) = delete;

  // Every visible occurrence, placed or not.
  qsizetype blockCount() const;
  // The placements of rows `firstRow` to `lastRow` (both included) of every day, and of the dragged block
  // wherever it is, into `out` (its storage kept when not shared): days ascending, rows in order. Each is
  // the placement a whole layout makes for that block.
  void placeRows(int firstRow, int lastRow, QList<TimelineBlockPlacement>& out) const;
  // The placement of the first block with that activity id on that day, if any.
  std::optional<TimelineBlockPlacement> placementOf(const QString& activityId, int dayOffset) const;

 private:
  struct Walk;
  std::unique_ptr<Walk> walk_;
};

namespace TimelineRowLayout {

inline constexpr double titleGap = 8;
inline constexpr double slotWidth = 24;
inline constexpr double slotGap = 4;
inline constexpr double gripWidth = 10;
inline constexpr double insideGripMinWidth = 36;

// The stored activities that are open (not deleted, not completed or cancelled) and have a parent.
TimelineOpenChildren openChildrenByParent(const QList<Activity>& activities);
// One placement per visible occurrence, days ascending and rows in order.
QList<TimelineBlockPlacement> layout(const TimelineRowLayoutInput& input);
// The same into `out`, whose storage is kept when it is not shared: a view that lays out again on every
// drag step keeps writing into the same memory instead of taking and touching fresh pages each time.
void layoutInto(const TimelineRowLayoutInput& input, QList<TimelineBlockPlacement>& out);
// The key of the occurrence that gets the overdue hint, if any.
std::optional<QString> hintTarget(const TimelineDayMap& visibleByDay, const CalendarDate& anchorDay,
                                  const DateTime& now);

}  // namespace TimelineRowLayout

}  // namespace quelta

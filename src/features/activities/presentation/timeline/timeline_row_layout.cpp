#include "features/activities/presentation/timeline/timeline_row_layout.h"

#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/timeline/timeline_grouping.h"
#include "shared/timeline/pill_card.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace quelta {

double TimelineBlockPlacement::extentLeft() const {
  double l = std::min(left, contentStart);
  if (toggleX)
    l = std::min(l, *toggleX);
  if (hintX)
    l = std::min(l, *hintX);
  if (outerGrips)
    l = std::min(l, left - TimelineRowLayout::gripWidth);
  return l;
}

double TimelineBlockPlacement::extentRight() const {
  double r = std::max(right(), contentEnd);
  if (toggleX)
    r = std::max(r, *toggleX + TimelineRowLayout::slotWidth);
  if (hintX)
    r = std::max(r, *hintX + TimelineRowLayout::slotWidth);
  if (outerGrips)
    r = std::max(r, right() + TimelineRowLayout::gripWidth);
  return r;
}

namespace TimelineRowLayout {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The blocks of one row index across every day, sorted once by left, so a block finds its neighbours by
// a binary search instead of scanning the lane.
struct Lane {
  std::vector<double> lefts;
  // Largest right among the ranges up to and including index i.
  std::vector<double> prefixMaxRight;

  void finish(std::vector<std::pair<double, double>>& ranges) {
    std::sort(ranges.begin(), ranges.end());
    lefts.reserve(ranges.size());
    prefixMaxRight.reserve(ranges.size());
    double best = -infinity;
    for (const auto& [l, r] : ranges) {
      lefts.push_back(l);
      best = std::max(best, r);
      prefixMaxRight.push_back(best);
    }
  }
  std::optional<double> nextLeft(double left) const {
    const auto it = std::upper_bound(lefts.begin(), lefts.end(), left);
    return it == lefts.end() ? std::nullopt : std::optional(*it);
  }
  std::optional<double> prevRight(double left) const {
    const auto it = std::lower_bound(lefts.begin(), lefts.end(), left);
    if (it == lefts.begin())
      return std::nullopt;
    return prefixMaxRight[size_t(it - lefts.begin()) - 1];
  }
};

}  // namespace

std::optional<QString> hintTarget(const QMap<int, QList<Activity>>& visibleByDay,
                                  const CalendarDate& anchorDay, const DateTime& now) {
  std::optional<QString> target;
  std::optional<DateTime> latest;
  for (auto day = visibleByDay.cbegin(); day != visibleByDay.cend(); ++day) {
    const CalendarDate date = anchorDay.addDays(day.key());
    for (const Activity& a : day.value()) {
      const std::optional<DateTime> end = ActivityDateRange::occurrenceEndOn(a, date);
      if (!end || end->isAfter(now))
        continue;
      if (a.isRecurring()) {
        if (a.status == ActivityStatus::completed || ActivityCompletion::isCompletedOnDay(a, date))
          continue;
      } else if (a.status == ActivityStatus::completed) {
        continue;
      }
      if (!latest || end->isAfter(*latest)) {
        latest = end;
        target = TimelineBlockGeometry::blockKey(a.id, day.key());
      }
    }
  }
  return target;
}

QList<TimelineBlockPlacement> layout(const TimelineRowLayoutInput& input) {
  // Open children by parent id.
  QHash<QString, QList<QString>> childrenOf;
  for (const Activity& a : input.activities) {
    if (a.isDeleted || !ActivityStatusQueries::isActive(a) || !a.parentActivityId ||
        a.parentActivityId->isEmpty())
      continue;
    childrenOf[*a.parentActivityId].append(a.id);
  }

  const std::optional<QString> hint = hintTarget(input.visibleByDay, input.anchorDay, input.now);

  // Every block's left and width, worked out once, in the order the blocks are laid out.
  std::vector<std::pair<double, double>> spans;
  std::vector<Lane> lanes;
  {
    std::vector<std::vector<std::pair<double, double>>> ranges;
    for (auto day = input.visibleByDay.cbegin(); day != input.visibleByDay.cend(); ++day) {
      const QList<Activity>& rows = day.value();
      if (ranges.size() < size_t(rows.size()))
        ranges.resize(size_t(rows.size()));
      for (qsizetype j = 0; j < rows.size(); ++j) {
        const double left = TimelineBlockGeometry::leftFor(rows[j], day.key(), input.daysBefore);
        const double width = TimelineBlockGeometry::widthFor(rows[j]);
        spans.emplace_back(left, width);
        ranges[size_t(j)].emplace_back(left, left + width);
      }
    }
    lanes.resize(ranges.size());
    for (size_t j = 0; j < ranges.size(); ++j)
      lanes[j].finish(ranges[j]);
  }
  size_t next = 0;

  QList<TimelineBlockPlacement> result;
  for (auto day = input.visibleByDay.cbegin(); day != input.visibleByDay.cend(); ++day) {
    const int offset = day.key();
    const CalendarDate date = input.anchorDay.addDays(offset);
    const QList<Activity>& rows = day.value();
    // Only parents need the day's ids, so they are collected on the first parent of the day.
    QSet<QString> idsOfDay;
    bool idsCollected = false;
    for (qsizetype j = 0; j < rows.size(); ++j) {
      const Activity& a = rows[j];
      TimelineBlockPlacement p;
      p.activity = a;
      p.dayOffset = offset;
      p.day = date;
      p.row = int(j);
      p.key = TimelineBlockGeometry::blockKey(a.id, offset);
      std::tie(p.left, p.width) = spans[next++];
      const double right = p.right();
      p.dragged = input.draggedId == a.id && input.draggedDayOffset == offset;

      if (const auto children = childrenOf.constFind(a.id); children != childrenOf.constEnd()) {
        if (!idsCollected) {
          for (const Activity& any : input.allByDay.value(offset))
            idsOfDay.insert(any.id);
          idsCollected = true;
        }
        for (const QString& child : *children) {
          if (idsOfDay.contains(child))
            ++p.childCount;
        }
      }

      const Lane& lane = lanes[size_t(j)];
      const std::optional<double> nextLeft = lane.nextLeft(p.left);
      const std::optional<double> prevRight = lane.prevRight(p.left);
      const double inner = p.width - 2 * titleGap;
      const double roomRight =
          nextLeft ? std::max(*nextLeft - titleGap - (p.left + titleGap), inner) : infinity;
      const double roomLeft =
          prevRight ? std::max((right - titleGap) - (*prevRight + titleGap), inner) : infinity;

      const double titleWidth = input.measureTitleWidth ? input.measureTitleWidth(a.title) : 0.0;
      const double t = std::min(titleWidth, TimelinePill::maxTitleWidth);
      const double needed = TimelinePill::iconBox + (t > 0 ? t + TimelinePill::gap : 0);
      p.alignEnd = needed > roomRight && (needed <= roomLeft || roomLeft > roomRight);
      const double room = p.alignEnd ? roomLeft : roomRight;
      if (room != infinity)
        p.maxContentWidth = room;
      const double s = std::min(TimelinePill::titleWidthFor(p.maxContentWidth), titleWidth);
      const double shown = TimelinePill::iconBox + (s > 0 ? s + TimelinePill::gap : 0);
      p.cut = titleWidth > 0 && shown < titleWidth + 32;
      if (p.alignEnd) {
        p.contentStart = right - titleGap - shown;
        p.contentEnd = right - titleGap;
      } else {
        p.contentStart = p.left + titleGap;
        p.contentEnd = p.left + titleGap + shown;
      }

      const QString key = p.key;
      p.selected = input.selectedKeys.contains(key);
      p.followsGroup = input.isGroupDrag && p.selected && !p.dragged;

      const double leftSlot = p.left - slotGap - slotWidth;
      const double rightSlot = right + slotGap;
      if (p.childCount > 0 && !p.dragged) {
        double x = 0;
        if (p.alignEnd) {
          const double lowerBound = prevRight ? *prevRight + titleGap : 0.0;
          if (p.contentStart - slotGap - slotWidth >= lowerBound)
            x = p.contentStart - slotGap - slotWidth;
          else if (!nextLeft || rightSlot + slotWidth <= *nextLeft - titleGap)
            x = rightSlot;
          else
            x = lowerBound;
        } else {
          x = std::max(right, p.contentEnd) + slotGap;
          if (nextLeft && x + slotWidth > *nextLeft - titleGap)
            x = leftSlot;
        }
        p.toggleX = x;
        p.expanded = input.isParentExpanded && input.isParentExpanded(a.id, offset);
      }

      if (hint == key && !p.dragged) {
        double x = p.alignEnd ? rightSlot : leftSlot;
        if (p.toggleX && x < *p.toggleX + slotWidth && *p.toggleX < x + slotWidth)
          x = p.alignEnd ? *p.toggleX + slotWidth + slotGap : *p.toggleX - slotGap - slotWidth;
        const bool fits = p.alignEnd ? (!nextLeft || x + slotWidth <= *nextLeft - titleGap)
                                     : (x >= 0 && (!prevRight || x >= *prevRight + titleGap));
        if (fits)
          p.hintX = x;
      }

      if (!p.dragged) {
        const double overflow = p.alignEnd ? p.left - p.contentStart : p.contentEnd - right;
        if (overflow > 0) {
          p.overflowX = p.alignEnd ? p.contentStart : right;
          p.overflowWidth = overflow;
        }
      }
      p.outerGrips = p.width < insideGripMinWidth;
      result.append(std::move(p));
    }
  }
  return result;
}

}  // namespace TimelineRowLayout

}  // namespace quelta

#include "features/activities/presentation/timeline/timeline_row_layout.h"

#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/timeline/timeline_grouping.h"
#include "shared/timeline/pill_card.h"
#include "shared/timeline/timeline_metrics.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <limits>
#include <tuple>
#include <vector>

namespace quelta {

QString TimelineBlockPlacement::key() const {
  return TimelineBlockGeometry::blockKey(activity->id, dayOffset);
}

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

// The blocks of each row index across every day, each lane sorted once by left, so a block finds its
// neighbours by a binary search instead of scanning the lane. All lanes share two flat arrays: a day with
// many rows makes many short lanes.
class Lanes {
 public:
  // `rowCounts`: the number of rows of each day, in the order the blocks are then added.
  explicit Lanes(const std::vector<qsizetype>& rowCounts) {
    qsizetype most = 0;
    for (const qsizetype n : rowCounts)
      most = std::max(most, n);
    starts_.assign(size_t(most) + 1, 0);
    for (const qsizetype n : rowCounts) {
      for (qsizetype j = 0; j < n; ++j)
        ++starts_[size_t(j) + 1];
    }
    for (size_t j = 1; j < starts_.size(); ++j)
      starts_[j] += starts_[j - 1];
    ranges_.resize(starts_.back());
    fill_.assign(starts_.begin(), starts_.end() - 1);
  }

  size_t blockCount() const { return ranges_.size(); }
  void add(qsizetype row, double left, double right) { ranges_[fill_[size_t(row)]++] = {left, right}; }

  void finish() {
    lefts_.resize(ranges_.size());
    prefixMaxRight_.resize(ranges_.size());
    for (size_t j = 0; j + 1 < starts_.size(); ++j) {
      const auto begin = ranges_.begin() + qsizetype(starts_[j]);
      const auto end = ranges_.begin() + qsizetype(starts_[j + 1]);
      std::sort(begin, end);
      double best = -infinity;
      for (size_t i = starts_[j]; i < starts_[j + 1]; ++i) {
        lefts_[i] = ranges_[i].first;
        best = std::max(best, ranges_[i].second);
        prefixMaxRight_[i] = best;
      }
    }
  }

  std::optional<double> nextLeft(qsizetype row, double left) const {
    const auto [begin, end] = lane(row);
    const auto it = std::upper_bound(begin, end, left);
    return it == end ? std::nullopt : std::optional(*it);
  }
  // Largest right among the blocks of the lane that start before `left`.
  std::optional<double> prevRight(qsizetype row, double left) const {
    const auto [begin, end] = lane(row);
    const auto it = std::lower_bound(begin, end, left);
    if (it == begin)
      return std::nullopt;
    return prefixMaxRight_[size_t(it - lefts_.begin()) - 1];
  }

 private:
  std::pair<std::vector<double>::const_iterator, std::vector<double>::const_iterator> lane(
      qsizetype row) const {
    return {lefts_.begin() + qsizetype(starts_[size_t(row)]),
            lefts_.begin() + qsizetype(starts_[size_t(row) + 1])};
  }

  std::vector<size_t> starts_;
  std::vector<size_t> fill_;
  std::vector<std::pair<double, double>> ranges_;
  std::vector<double> lefts_;
  // Largest right among the ranges of the lane up to and including index i.
  std::vector<double> prefixMaxRight_;
};

// Picks the occurrence that ended last at or before `now` among open ones, the first of equal ends.
class HintPicker {
 public:
  explicit HintPicker(const DateTime& now) : now_(now) {}

  void beginDay(const CalendarDate& date, int offset) {
    date_ = date;
    offset_ = offset;
    // On a day of exactly 24 hours the clock time of a series lands at the day's midnight plus that time,
    // which spares a local-time conversion per occurrence (no zone moves its clocks twice within a day).
    // Days with a clock change take the domain's own path.
    plainDay_ = date.addDays(1).value().difference(date.value()) == std::chrono::hours(24);
  }

  // `dueFields`: the fields of the occurrence's due time when the caller has read them already.
  void offer(const Activity& a, const DateFields* dueFields) {
    if (!ActivityDateRange::hasSpan(a))
      return;
    DateTime end = *a.endTime;
    if (a.isRecurring()) {
      if (plainDay_) {
        const DateFields f = dueFields ? *dueFields : a.dueTime->fields();
        end = date_.value()
                  .add(std::chrono::minutes(f.hour * 60 + f.minute))
                  .add(a.endTime->difference(*a.dueTime));
      } else {
        end = *ActivityDateRange::occurrenceEndOn(a, date_);
      }
    }
    // Only a strictly later end replaces the one kept, so the order of these tests changes nothing; the
    // completion tests, the dearest, come last.
    if (end.isAfter(now_) || (latest_ && !end.isAfter(*latest_)))
      return;
    if (a.status == ActivityStatus::completed)
      return;
    if (a.isRecurring() && ActivityCompletion::isCompletedOnDay(a, date_))
      return;
    latest_ = end;
    target_ = &a;
    targetOffset_ = offset_;
  }

  std::optional<QString> key() const {
    if (!target_)
      return std::nullopt;
    return TimelineBlockGeometry::blockKey(target_->id, targetOffset_);
  }
  bool picked(const Activity& a, int offset) const { return target_ == &a && targetOffset_ == offset; }

 private:
  DateTime now_;
  CalendarDate date_;
  int offset_ = 0;
  bool plainDay_ = false;
  std::optional<DateTime> latest_;
  const Activity* target_ = nullptr;
  int targetOffset_ = 0;
};

}  // namespace

TimelineOpenChildren openChildrenByParent(const QList<Activity>& activities) {
  TimelineOpenChildren childrenOf;
  for (const Activity& a : activities) {
    if (a.isDeleted || !ActivityStatusQueries::isActive(a) || !a.parentActivityId ||
        a.parentActivityId->isEmpty())
      continue;
    childrenOf[*a.parentActivityId].append(a.id);
  }
  return childrenOf;
}

std::optional<QString> hintTarget(const TimelineDayMap& visibleByDay, const CalendarDate& anchorDay,
                                  const DateTime& now) {
  HintPicker picker(now);
  for (auto day = visibleByDay.cbegin(); day != visibleByDay.cend(); ++day) {
    picker.beginDay(anchorDay.addDays(day.key()), day.key());
    for (const Activity& a : day.value())
      picker.offer(a, nullptr);
  }
  return picker.key();
}

QList<TimelineBlockPlacement> layout(const TimelineRowLayoutInput& input) {
  QList<TimelineBlockPlacement> result;
  layoutInto(input, result);
  return result;
}

void layoutInto(const TimelineRowLayoutInput& input, QList<TimelineBlockPlacement>& result) {
  TimelineRowLayoutPlan(input).placeRows(0, std::numeric_limits<int>::max(), result);
}

}  // namespace TimelineRowLayout

struct TimelineRowLayoutPlan::Walk {
  struct Day {
    int offset = 0;
    CalendarDate date;
    const TimelineDayRows* rows = nullptr;
    // Where the day's spans start in `spans`.
    size_t firstSpan = 0;
  };

  // The ids of the day's entries that have a parent, collected when a parent of the day is first placed:
  // an occurrence keeps its record's parent, so only those can be children.
  struct DayIds {
    QSet<QString> ids;
    bool collected = false;
  };

  explicit Walk(TimelineRowLayoutInput in)
      : input(std::move(in)), lanes(rowCountsOf(input.visibleByDay)), hint(input.now) {
    // Every block's left and width, worked out once, in the order the blocks are laid out; the hint is
    // picked in the same walk, from the same reading of each due time.
    spans.reserve(lanes.blockCount());
    days.reserve(size_t(input.visibleByDay.size()));
    // A series' occurrence is its record on every day it shows, so a due time is read once per record,
    // not once per day: reading a date-time's fields is a local-time conversion.
    QHash<const Activity*, DateFields> dueFields;
    const auto fieldsOf = [&dueFields](const Activity& a) {
      auto found = dueFields.find(&a);
      if (found == dueFields.end())
        found = dueFields.insert(&a, a.dueTime->fields());
      return *found;
    };
    for (auto day = input.visibleByDay.cbegin(); day != input.visibleByDay.cend(); ++day) {
      const TimelineDayRows& rows = day.value();
      days.push_back({day.key(), input.anchorDay.addDays(day.key()), &rows, spans.size()});
      hint.beginDay(days.back().date, day.key());
      for (qsizetype j = 0; j < rows.size(); ++j) {
        const Activity& a = rows[j];
        std::optional<DateFields> due;
        if (a.dueTime)
          due = fieldsOf(a);
        const double left = TimelineBlockGeometry::leftForHours(
            due ? TimelineMetrics::hoursIntoDay(*due) : 0.0, day.key(), input.daysBefore);
        const double width = TimelineBlockGeometry::widthFor(a);
        spans.emplace_back(left, width);
        lanes.add(j, left, left + width);
        hint.offer(a, due ? &*due : nullptr);
      }
    }
    lanes.finish();
    // The selected keys by activity id, so a block is looked up without making its key. Only a key that
    // a block would make can match one.
    for (const QString& key : input.selectedKeys) {
      const auto parsed = TimelineBlockGeometry::parseBlockKey(key);
      if (parsed && TimelineBlockGeometry::blockKey(parsed->first, parsed->second) == key)
        selectedOffsets[parsed->first].append(parsed->second);
    }
  }

  static std::vector<qsizetype> rowCountsOf(const TimelineDayMap& byDay) {
    std::vector<qsizetype> counts;
    counts.reserve(size_t(byDay.size()));
    for (const TimelineDayRows& rows : byDay)
      counts.push_back(rows.size());
    return counts;
  }

  bool isDragged(const Activity& a, int offset) const {
    return input.draggedId == a.id && input.draggedDayOffset == offset;
  }

  // `p` starts as the day's blank placement.
  void place(TimelineBlockPlacement& p, const Day& day, qsizetype j, DayIds& dayIds) const {
    using namespace TimelineRowLayout;
    const TimelineOpenChildren& childrenOf = input.openChildren;
    const TimelineDayRows& rows = *day.rows;
    const int offset = day.offset;
    const Activity& a = rows[j];
    p.activity = rows.refAt(j);
    p.row = int(j);
    std::tie(p.left, p.width) = spans[day.firstSpan + size_t(j)];
    const double right = p.right();
    p.dragged = isDragged(a, offset);

    if (!childrenOf.isEmpty()) {
      if (const auto children = childrenOf.constFind(a.id); children != childrenOf.constEnd()) {
        if (!dayIds.collected) {
          const TimelineDayRows all = input.allByDay.value(offset);
          for (const Activity& any : all) {
            if (any.parentActivityId && !any.parentActivityId->isEmpty())
              dayIds.ids.insert(any.id);
          }
          dayIds.collected = true;
        }
        for (const QString& child : *children) {
          if (dayIds.ids.contains(child))
            ++p.childCount;
        }
      }
    }

    const std::optional<double> nextLeft = lanes.nextLeft(j, p.left);
    const std::optional<double> prevRight = lanes.prevRight(j, p.left);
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

    if (!selectedOffsets.isEmpty()) {
      const auto offsets = selectedOffsets.constFind(a.id);
      p.selected = offsets != selectedOffsets.constEnd() && offsets->contains(offset);
    }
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

    if (hint.picked(a, offset) && !p.dragged) {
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
  }

  static TimelineBlockPlacement blankOf(const Day& day) {
    // Each block starts from a copy of this one: a default CalendarDate would convert a local time for
    // every block.
    TimelineBlockPlacement blank;
    blank.dayOffset = day.offset;
    blank.day = day.date;
    return blank;
  }

  TimelineRowLayoutInput input;
  std::vector<Day> days;
  std::vector<std::pair<double, double>> spans;
  TimelineRowLayout::Lanes lanes;
  TimelineRowLayout::HintPicker hint;
  QHash<QString, QList<int>> selectedOffsets;
};

TimelineRowLayoutPlan::TimelineRowLayoutPlan(TimelineRowLayoutInput input)
    : walk_(std::make_unique<Walk>(std::move(input))) {}

TimelineRowLayoutPlan::~TimelineRowLayoutPlan() = default;

qsizetype TimelineRowLayoutPlan::blockCount() const {
  return qsizetype(walk_->spans.size());
}

void TimelineRowLayoutPlan::placeRows(int firstRow, int lastRow, QList<TimelineBlockPlacement>& out) const {
  const Walk& w = *walk_;
  const qsizetype first = std::max(firstRow, 0);
  qsizetype expected = 0;
  for (const Walk::Day& day : w.days)
    expected += std::max<qsizetype>(0, std::min<qsizetype>(day.rows->size() - 1, lastRow) - first + 1);
  out.clear();
  out.reserve(expected);
  std::vector<qsizetype> rows;
  for (const Walk::Day& day : w.days) {
    const TimelineDayRows& dayRows = *day.rows;
    const qsizetype last = std::min<qsizetype>(dayRows.size() - 1, lastRow);
    // The dragged block stays placed wherever the pointer takes it, in its row's order.
    rows.clear();
    const bool dragDay = w.input.draggedId && w.input.draggedDayOffset == day.offset;
    for (qsizetype j = 0; dragDay && j < std::min(first, dayRows.size()); ++j) {
      if (w.isDragged(dayRows[j], day.offset))
        rows.push_back(j);
    }
    for (qsizetype j = first; j <= last; ++j)
      rows.push_back(j);
    for (qsizetype j = std::max(first, last + 1); dragDay && j < dayRows.size(); ++j) {
      if (w.isDragged(dayRows[j], day.offset))
        rows.push_back(j);
    }
    if (rows.empty())
      continue;
    const TimelineBlockPlacement blank = Walk::blankOf(day);
    Walk::DayIds ids;
    for (const qsizetype j : rows) {
      out.append(blank);
      w.place(out.last(), day, j, ids);
    }
  }
}

std::optional<TimelineBlockPlacement> TimelineRowLayoutPlan::placementOf(const QString& activityId,
                                                                         int dayOffset) const {
  const Walk& w = *walk_;
  const auto day = std::find_if(w.days.cbegin(), w.days.cend(),
                                [dayOffset](const Walk::Day& d) { return d.offset == dayOffset; });
  if (day == w.days.cend())
    return std::nullopt;
  const TimelineDayRows& rows = *day->rows;
  for (qsizetype j = 0; j < rows.size(); ++j) {
    if (rows[j].id != activityId)
      continue;
    TimelineBlockPlacement p = Walk::blankOf(*day);
    Walk::DayIds ids;
    w.place(p, *day, j, ids);
    return p;
  }
  return std::nullopt;
}

}  // namespace quelta
